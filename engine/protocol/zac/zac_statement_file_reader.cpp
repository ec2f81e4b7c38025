/*
 * Loads one card statement from a line-based text file, checks it, and writes it to the store in a
 * separate step. Read takes a header with one line for each HeaderLine position, then as many
 * transaction lines as the header counted. Both fill m_header and m_transactions, which
 * StoreStatement later turns into stored transactions, an interval and a closing, so it needs a
 * successful read before it. All lines come through NextLine, whose running count lets Damaged say
 * where a read stopped.
 */
#include "engine/protocol/zac/zac_statement_file_reader.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/core/conversions.h"
#include "engine/core/text_lines.h"
#include "engine/host/app_class.h"
#include "engine/host/app_io.h"
#include "engine/host/app_util.h"
#include "engine/host/globals.h"
#include "engine/protocol/zac/zac_amounts.h"
#include "engine/queue/answer_checks.h"
#include "engine/store/accounts/zeb_bank.h"
#include "engine/store/transactions/bank_statement_interval.h"
#include "engine/store/transactions/bank_trans_list.h"
#include "engine/store/transactions/cc_statement_closing.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

using enum EBStatus;

// The lines of the header, in their order.
enum class HeaderLine {
  // The values are positions counted from 0, and ReadHeader steps through them by number. A new
  // line must go in at its place in the file, and kEnd must stay last because it ends the loop.
  kMagic,
  kFormatVersion,
  kSecondVersion,
  kUnused1,
  kUnused2,
  kAccountNumber,
  kAccountStatus,
  kClosingDate,
  kNextClosingDate,
  kUnused3,
  kClosingBalance,
  kMinimumPayment,
  kPaymentDueDate,
  kTransactionCount,
  kBankName,
  kBankAddress,
  kNextCycleDate,
  kEnd,
};

constexpr size_t kLineLimit = 80;
constexpr std::string_view kVersion2Prefix = "#2:";  // Older readers take such a line for a comment.
constexpr size_t kAccountNumberWidth = 20;
constexpr size_t kAmountDigits = 10;
// Also the place where the description starts in a transaction line, as no mark divides the two.
constexpr size_t kDateWidth = 6;
constexpr size_t kDescriptionWidth = 60;
constexpr size_t kCategoryWidth = 5;
constexpr char kFieldEnd = '~';

// "MMDDYY" at the start of the line, of a day that the calendar has.
std::optional<ONLINE_DATE_TYPE> ReadDate(std::string_view line) {
  // The digits are tested before they are converted, and the calendar after. "031599" is 15 March
  // of the year that ExpandYear makes of 99; "023005" has six digits but names 30 February, and
  // gives nothing. Text after the sixth character is not looked at.
  const std::string_view digits = txtln_str(line, 0, kDateWidth);
  if (digits.size() != kDateWidth || !IsAllDigits(digits)) return std::nullopt;
  const int year = ExpandYear(txtln_int(digits, 4, 2));
  const int month = txtln_int(digits, 0, 2);
  const int day = txtln_int(digits, 2, 2);
  if (!OEDateTime(year, month, day).IsValidDate()) return std::nullopt;
  return PackDate(year, month, day);
}

// Whole cents: a sign, and as many digits for a credit as for a charge. Ten of them can be more than 32 bits
// hold.
std::optional<int64_t> ReadCents(std::string_view text) {
  // The sign is taken off before the digits are counted, so it does not use up one of the ten.
  // "-0000012345" gives -12345, while "123.45" gives nothing because of its point.
  std::string_view field = Trim(text);
  const bool negative = field.starts_with('-');
  if (negative || field.starts_with('+')) field.remove_prefix(1);
  if (field.size() > kAmountDigits || !IsAllDigits(field)) return std::nullopt;
  const int64_t cents = ParseNumber(field).value_or(0);
  return negative ? -cents : cents;
}

// An apostrophe counts as part of the word, so "BAKER'S SHOP" becomes "Baker's Shop" and not
// "Baker'S Shop". Other marks and digits end a word, and the next letter is a capital.
std::string InTitleCase(std::string_view text) {
  std::string title(text);
  bool in_word = false;
  for (char& c : title) {
    c = in_word ? ToLower(c) : ToUpper(c);
    in_word = IsLetter(c) || c == '\'';
  }
  return title;
}

}  // namespace

// One reader serves one file: the list and the line count start here and no read resets them.
ZacStatementFileReader::ZacStatementFileReader(AcctRef account, std::string_view account_number)
    : m_account(account),
      m_account_number(RemoveDashesFromAccountNumber(account_number)),
      m_transactions(TheAppClass().NewBankTransList(account)) {}

// Defined here because the header only declares BankTransList, and destroying the unique_ptr needs
// the whole type.
ZacStatementFileReader::~ZacStatementFileReader() = default;

EBStatus ZacStatementFileReader::ReadZacStatementFile(std::string_view path) {
  const std::unique_ptr<AppIO> file = TheAppClass().NewAppIO(path, "rb", /*in_exe_dir=*/false);
  return file ? Read(*file) : kCardFileCannotOpen;
}

// The header comes first because it holds the count. Lines after the last counted transaction are
// not read. A failed read can leave some transactions in the list, so the list is of use only
// after kOk.
EBStatus ZacStatementFileReader::Read(AppIO& file) {
  if (const EBStatus status = ReadHeader(file); status != kOk) return status;
  for (uint16_t number = 0; number < m_header.transaction_count; ++number) {
    const std::optional<std::string> line = NextLine(file);
    if (!line) return Damaged(/*at_line=*/false);
    if (!AddTransaction(*line, number)) return Damaged(/*at_line=*/true);
  }
  return kOk;
}

// Comments are skipped but still counted in m_lines_read, so a reported line number agrees with
// what an editor shows. Nothing is returned once the file has no more lines.
std::optional<std::string> ZacStatementFileReader::NextLine(AppIO& file) {
  std::string line;
  while (GetTxtline(file, line, kLineLimit, &m_lines_read)) {
    // Tested before the plain '#', which would match it too and lose the line. "#2:010131" is
    // handed on as "010131".
    if (line.starts_with(kVersion2Prefix)) return line.substr(kVersion2Prefix.size());
    if (!line.starts_with('#')) return line;
  }
  return std::nullopt;
}

// Works for the line that NextLine gave last, so it must be called before another one is read. It
// returns the status so that a caller can record and leave in one step.
EBStatus ZacStatementFileReader::Damaged(bool at_line) {
  m_damaged_line = at_line ? m_lines_read : 0;
  return kCardFileMalformed;
}

EBStatus ZacStatementFileReader::ReadHeader(AppIO& file) {
  for (int position = 0; position <= ToNumber(HeaderLine::kEnd); ++position) {
    const std::optional<std::string> line = NextLine(file);
    if (!line) return Damaged(/*at_line=*/false);
    // Compared here and not in ReadHeaderLine, which can only say that a line is malformed.
    // Because it comes before the lines after it, a file of another card is reported as such
    // whatever those hold. With kNarrow it is enough that one number begins with the other.
    if (HeaderLine{position} == HeaderLine::kAccountNumber &&
        !NamesSameAccount(txtln_str(*line, 0, kAccountNumberWidth), m_account_number,
                          AccountNumberField::kNarrow)) {
      return kCardFileWrongAccount;
    }
    if (!ReadHeaderLine(position, *line)) return Damaged(/*at_line=*/true);
  }
  return kOk;
}

// False when the line breaks its rule.
bool ZacStatementFileReader::ReadHeaderLine(int position, std::string_view line) {
  // These helpers return whether the line keeps its rule, and set the field in either case: to
  // kNoDate or 0 when it does not.
  const auto take_date = [line](ONLINE_DATE_TYPE& date) {
    const std::optional<ONLINE_DATE_TYPE> read = ReadDate(line);
    date = read.value_or(kNoDate);
    return read.has_value();
  };
  // A card with nothing owed may leave these empty, or give a date of zeros.
  const bool empty = Trim(line).empty();
  const auto take_date_if_any = [&](ONLINE_DATE_TYPE& date) {
    // "000000" is taken as no date, but "000001" goes to take_date and fails, as it has a month of
    // 0.
    if (!empty && !std::ranges::all_of(Trim(line), [](char c) { return c == '0'; })) return take_date(date);
    date = kNoDate;
    return true;
  };
  const auto take_cents = [line](int64_t& cents, int sign) {
    const std::optional<int64_t> read = ReadCents(line);
    cents = sign * read.value_or(0);
    return read.has_value();
  };

  switch (HeaderLine{position}) {
    case HeaderLine::kMagic: return line == "RV";
    case HeaderLine::kFormatVersion: return line == "01.00";
    case HeaderLine::kSecondVersion: return line.starts_with("02.");
    case HeaderLine::kAccountStatus:
      m_header.status = line.starts_with('C') ? EBAccountStatus::kClosed : EBAccountStatus::kOpen;
      return line.starts_with('C') || line.starts_with('O');
    case HeaderLine::kClosingDate: return take_date(m_header.closing_date);
    case HeaderLine::kNextClosingDate: return take_date_if_any(m_header.next_closing_date);
    // The file gives a debt as a positive number and the header holds it as a negative one:
    // "12345" becomes -12345.
    case HeaderLine::kClosingBalance: return take_cents(m_header.closing_balance, -1);
    // An empty line leaves the 0 that the header starts with.
    case HeaderLine::kMinimumPayment: return empty || take_cents(m_header.minimum_payment, 1);
    case HeaderLine::kPaymentDueDate: return take_date_if_any(m_header.payment_due_date);
    case HeaderLine::kTransactionCount: {
      const std::optional<int64_t> count = IsAllDigits(Trim(line)) ? ParseNumber(Trim(line)) : std::nullopt;
      // The cast keeps 16 bits, and the comparison after it finds a count that did not fit: 65537
      // becomes 1, which is not 65537, so the line is refused.
      m_header.transaction_count = static_cast<uint16_t>(count.value_or(0));
      return count && m_header.transaction_count == *count;
    }
    // A long name is cut and not refused, unlike the numbers and dates, since nothing is worked
    // out from it.
    case HeaderLine::kBankName: m_header.bank_name = Cut(line, BankAddrInfo::kMaxNameLength); return true;
    case HeaderLine::kBankAddress: ReadBankAddress(line); return true;
    case HeaderLine::kNextCycleDate: return take_date_if_any(m_header.next_cycle_date);
    case HeaderLine::kEnd: return line.starts_with('}');
    // ReadHeader has compared the account number before this call. The unused lines must be there
    // to keep the positions right, but may hold anything.
    case HeaderLine::kAccountNumber:
    case HeaderLine::kUnused1:
    case HeaderLine::kUnused2:
    case HeaderLine::kUnused3: return true;
  }
  return true;
}

// "PO Box 1/Town" fills the first two lines and leaves the others empty. Parts beyond the fourth
// are dropped.
void ZacStatementFileReader::ReadBankAddress(std::string_view line) {
  const std::vector<std::string_view> parts = Split(line, '/');
  for (size_t i = 0; i < std::min(parts.size(), m_header.bank_address.size()); ++i) {
    m_header.bank_address[i] = Cut(parts[i], BankAddrInfo::kMaxLineLength);
  }
}

// A line is a date of six characters, a description ended by '~', an amount, and perhaps another
// '~' with a category: "031599BOOKSHOP~2500~05411". All of it is checked before NewTransaction, so
// a bad line starts no entry in the list.
bool ZacStatementFileReader::AddTransaction(std::string_view line, uint16_t sequence_number) {
  const DelimitedField description = txtln_str_delim(line, kDateWidth, kDescriptionWidth, kFieldEnd);
  if (description.next == 0) return false;
  // One more for a sign.
  const DelimitedField amount = txtln_str_delim(line, description.next, kAmountDigits + 1, kFieldEnd);
  // The amount must stop at a '~' or at the end of the line. Anything else there means that the
  // field was longer than the eleven characters read, and its first part would pass for a smaller
  // amount.
  const size_t amount_end = description.next + amount.text.size();
  const std::optional<int64_t> cents = ReadCents(amount.text);
  const std::optional<ONLINE_DATE_TYPE> day = ReadDate(line);
  if (!cents || !day || (amount_end < line.size() && line[amount_end] != kFieldEnd)) return false;
  if (!m_transactions || m_transactions->NewTransaction() == nullptr) return false;

  const OEDateTime date = ONLINE_DATE_TYPEToOEDateTime(*day);
  BankTransList& list = *m_transactions;
  list.SetCurrName(InTitleCase(description.text));
  list.SetCurrCrDbField(ZacDebitCode(*cents));
  list.SetCurrAmount(ZacAmount(*cents));
  // An amount that runs to the end of the line has no category after it.
  list.SetCurrSicCode(amount.next != 0 ? txtln_str(line, amount.next, kCategoryWidth) : "");
  // The line has one date, which serves as both the transaction's and the posting date.
  list.SetCurrTransDate(date);
  list.SetCurrPostingDate(date);
  list.SetCurrTransType(EBStmtTransactionType::kGeneric);
  // The place in the file, from 0, is the number that the entry carries.
  list.SetCurrSeqNbr(sequence_number);
  return list.PutCurrTrans();
}

EBStatus ZacStatementFileReader::StoreStatement() {
  const std::unique_ptr<ZEBBank> store = TheAppClass().NewZEBBank();
  if (!store || !m_transactions) return kOutOfResources;

  // The closing comes last: once it is stored, the statement counts as received.
  const CachedTransactions together;
  m_transactions->AddToStorage(*store);
  // The tests run from left to right and stop at the first failure, so the closing is not written
  // after a failed transaction or interval.
  if (m_transactions->HasStoreFailed() || !StoreInterval(*store) || !StoreClosing(*store)) {
    return kCannotStore;
  }
  // Told only after everything was written, so that the last statement of a closed card is kept
  // too.
  return m_header.status == EBAccountStatus::kClosed ? kCardFileAccountClosed : kOk;
}

bool ZacStatementFileReader::StoreInterval(ZEBBank& store) const {
  const std::unique_ptr<BankStatementInterval> interval = TheAppClass().NewBankStatementInterval(m_account);
  if (!interval) return false;
  const OEDateTime closing_date = ONLINE_DATE_TYPEToOEDateTime(m_header.closing_date);
  // Fetched before the new interval is stored, to carry the ledger balance from before this
  // statement into it. An account without stored data gives the default one.
  const ZEBAcctData previous = store.GetAcctInfo(m_account).value_or(ZEBAcctData{});
  interval->SetLastAccessedDate(closing_date);
  interval->SetLedgerBalanceDate(closing_date);
  interval->SetNextOnlineDate(ONLINE_DATE_TYPEToOEDateTime(m_header.next_cycle_date));
  interval->SetLedgerBalance(ZacAmount(m_header.closing_balance));
  // The file has no line for finance charges.
  interval->SetFinanceCharges(ZacAmount(0));
  interval->SetLastNumTx(m_header.transaction_count);
  // Adds to the total that the interval came with, whereas SetLastNumTx above replaces its value.
  interval->SetTotalNumTx(interval->GetTotalNumTx() + m_header.transaction_count);
  interval->SetAccountStatus(m_header.status);
  interval->SetAmountTag7(OEPrecisionInteger(previous.ledger_balance, 0));
  return interval->Store(store);
}

// Starts from the stored closing, so that what the file does not give, such as the opening
// balance, keeps its earlier value.
bool ZacStatementFileReader::StoreClosing(ZEBBank& store) const {
  CCStatementClosing closing(m_account);
  std::ignore = store.GetCreditCardClosing(m_account, closing);  // The first statement finds none.
  closing.SetDateTimeNextCycle(ONLINE_DATE_TYPEToOEDateTime(m_header.next_cycle_date));
  closing.SetDateTimeClose(ONLINE_DATE_TYPEToOEDateTime(m_header.closing_date));
  closing.SetDateTimeNext(ONLINE_DATE_TYPEToOEDateTime(m_header.next_closing_date));
  closing.SetDateTimePaymentDue(ONLINE_DATE_TYPEToOEDateTime(m_header.payment_due_date));
  // A new statement starts as unpaid, whatever was recorded for the one before.
  closing.SetPaymentMade(false);
  closing.SetBalanceClose(ZacAmount(m_header.closing_balance));
  closing.SetMinimumPaymentDue(ZacAmount(m_header.minimum_payment));
  closing.GetBankAddrInfo() = {m_header.bank_name, m_header.bank_address};
  closing.SetAccountStatus(m_header.status);
  closing.SetTxDups(static_cast<int16_t>(m_header.transaction_count));
  return store.WriteCreditCardClosing(closing);
}

}  // namespace zentor
