#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/dates.h"
#include "engine/core/eb_status.h"
#include "engine/core/eb_types.h"
#include "engine/store/transactions/account_status.h"

namespace zentor {

class AppIO;
class BankTransList;
class ZEBBank;

// Reads one card statement from its text file (docs/formats.md), and stores it.
class ZacStatementFileReader {
 public:
  // `account_number` is what the file must name.
  ZacStatementFileReader(AcctRef account, std::string_view account_number);
  ~ZacStatementFileReader();

  // Stores nothing. Fails with kCardFileCannotOpen, kCardFileMalformed or kCardFileWrongAccount. A line that
  // breaks its rule, a date that is no date and an amount or count that is not a whole number are
  // kCardFileMalformed, and DamagedLine then says where.
  [[nodiscard]] EBStatus ReadZacStatementFile(std::string_view path);

  // The same for a file that is open.
  [[nodiscard]] EBStatus Read(AppIO& file);

  // These two are for after a successful read.
  ONLINE_DATE_TYPE GetClosingDate() const { return m_header.closing_date; }
  // After kCardFileMalformed: the number of the line, counted from 1 with the comments, or 0 when the file
  // ended too soon.
  size_t DamagedLine() const { return m_damaged_line; }
  // kCardFileAccountClosed also means that all of it was stored.
  [[nodiscard]] EBStatus StoreStatement();

 private:
  struct Header {
    EBAccountStatus status = EBAccountStatus::kOpen;
    ONLINE_DATE_TYPE closing_date{};
    ONLINE_DATE_TYPE next_closing_date{};
    ONLINE_DATE_TYPE payment_due_date{};
    ONLINE_DATE_TYPE next_cycle_date{};
    int64_t closing_balance = 0;  // In cents, negative when the user owes it.
    int64_t minimum_payment = 0;
    uint16_t transaction_count = 0;
    std::string bank_name;
    std::array<std::string, 4> bank_address;
  };

  std::optional<std::string> NextLine(AppIO& file);
  EBStatus Damaged(bool at_line);
  EBStatus ReadHeader(AppIO& file);
  bool ReadHeaderLine(int position, std::string_view line);
  void ReadBankAddress(std::string_view line);
  bool AddTransaction(std::string_view line, uint16_t sequence_number);
  bool StoreInterval(ZEBBank& store) const;
  bool StoreClosing(ZEBBank& store) const;

  AcctRef m_account;
  std::string m_account_number;
  Header m_header;
  std::unique_ptr<BankTransList> m_transactions;
  size_t m_lines_read = 0;
  size_t m_damaged_line = 0;
};

}  // namespace zentor
