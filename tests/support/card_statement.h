#pragma once

#include <string>

#include <fmt/core.h>

namespace zentor {

// The text of a card-statement file with 100.00 owed.
struct CardStatement {
  std::string Text() const {
    return fmt::format(
        "{}\r\n01.00\r\n02.10\r\nx\r\nx\r\n{}\r\nO\r\n{}\r\n032825\r\nx\r\n10000\r\n2500\r\n032525\r\n{}"
        "\r\n"
        "Test Card Services\r\nPO Box 12/Portland, ME\r\n032825\r\n}}\r\n{}",
        magic, account, closing_date, count, transactions);
  }

  std::string magic = "RV";
  std::string account = "371449635398431";
  std::string closing_date = "022825";
  std::string count = "3";
  std::string transactions =
      "020325O'BRIEN'S  CAFE #2~1250~05812\r\n"
      "# A comment.\r\n"
      "020325REFUND~-1250~\r\n"
      "021025YACHT~9999999999~05551\r\n";
};

}  // namespace zentor
