/*
 * Writes a small card-statement file with CRLF line ends from default fields, so that a test can
 * change one and keep the rest.
 */
#pragma once

#include <string>

#include <fmt/core.h>

namespace zentor {

// The text of a card-statement file with 100.00 owed.
struct CardStatement {
  std::string Text() const {
    return fmt::format(
        "{}\r\n01.00\r\n02.10\r\nx\r\nx\r\n{}\r\nO\r\n{}\r\n{}\r\nx\r\n10000\r\n{}\r\n{}\r\n{}\r\n"
        "Test Card Services\r\nPO Box 12/Portland, ME\r\n{}\r\n}}\r\n{}",
        magic, account, closing_date, next_closing_date, minimum_payment, due_date, count, next_cycle_date,
        transactions);
  }

  std::string magic = "RV";
  std::string account = "371449635398431";
  std::string closing_date = "022825";
  std::string next_closing_date = "032825";
  std::string minimum_payment = "2500";
  std::string due_date = "032525";
  // Agrees with the three entries in transactions, where the # line is not counted; a test that
  // adds or removes an entry has to change both to keep them consistent.
  std::string count = "3";
  std::string next_cycle_date = "032825";
  std::string transactions =
      "020325O'BRIEN'S  CAFE #2~1250~05812\r\n"
      "# A comment.\r\n"
      "020325REFUND~-1250~\r\n"
      "021025YACHT~9999999999~05551\r\n";
};

}  // namespace zentor
