/*
 * Decodes a card server's replies field by field into cycle dates, a statement closing, a
 * mini-statement and a list of charges, all held in memory. Each parser walks one ZacFieldReader
 * from front to back, so the order of the reads is the message format and cannot be changed alone.
 * Headers and mini-statements first match the card number, then read their own fields, then hand
 * the reader to ParseTransactions; the closing or mini-statement is kept after that succeeds. One
 * object serves a whole exchange: the charges, dates and sequence texts of earlier replies decide
 * what a later reply may add.
 */
#include "engine/protocol/zac/zac_reply_reader.h"

#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "engine/core/dates.h"
#include "engine/host/app_class.h"
#include "engine/host/globals.h"
#include "engine/protocol/hub_text.h"
#include "engine/protocol/zac/zac_amounts.h"
#include "engine/protocol/zac/zac_codec.h"
#include "engine/protocol/zac/zac_log.h"
#include "engine/queue/answer_checks.h"
#include "engine/store/accounts/zeb_bank.h"
#include "engine/store/transactions/cc_statement_closing.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

using enum EBStatus;

// The limit on a text as it arrives, padding included. The narrower limits below are held against
// the text after trimming.
constexpr size_t kMaxTextField = 128;
constexpr size_t kMaxAccountNumber = 16;
constexpr size_t kMaxMerchant = 80;
constexpr size_t kMaxSequenceText = 17;
// Used to bound a count by the bytes left before memory is taken for it: with 260 bytes left, a
// count of 11 is refused.
constexpr size_t kSmallestTransaction = 26;  // Four numbers and two empty texts.

// Marks the one kind of entry that has no sequence text.
constexpr int32_t kUnsequencedSicCode = -900;

// The clock's first and last second, which no charge was made on: a field that holds one is no date.
constexpr int32_t kNoDateBefore = 0;
constexpr int32_t kNoDateAfter = std::numeric_limits<int32_t>::max();

}  // namespace

// One charge as the server gave it, in plain values, so that a whole reply can be checked before
// the first charge goes into the list.
struct ZacReplyReader::Transaction {
  int32_t date = 0;
  int32_t posting_date = 0;
  std::string merchant;
  int32_t amount = 0;
  int32_t sic_code = 0;
  std::string sequence;
};

namespace {

using Transaction = ZacReplyReader::Transaction;

// All that tells one charge from another under the same sequence text.
std::string Particulars(const Transaction& entry) {
  // The merchant stands last because it is the one free text: its blanks cannot be taken for the
  // gap between two numbers. Times 100 and 200, amount 2500, code 5411 and merchant SHOP give "100
  // 200 2500 5411 SHOP".
  return fmt::format("{} {} {} {} {}", entry.date, entry.posting_date, entry.amount, entry.sic_code,
                     entry.merchant);
}

// Does not report a failed read. Callers ask fields.Failed() once they have read the values that a
// decision rests on.
int32_t ReadNumber(ZacFieldReader& fields) {
  int32_t number = 0;
  fields.GetZacField(number);
  return number;
}

// A 0 on the wire means that no date was given. It becomes an empty date, where FromTimeT would
// make it the first second of the clock.
OEDateTime ToDate(int32_t time) {
  return time != 0 ? OEDateTime::FromTimeT(time) : OEDateTime();
}

// These two are false for a text that is too long.
bool ReadText(ZacFieldReader& fields, std::string& text) {
  // The length is looked at before the field is consumed, so an overlong text is refused without
  // being read.
  if (fields.PeekTextLength() > kMaxTextField) return false;
  fields.GetZacField(text, kMaxTextField);
  return true;
}

// The length is tested twice: raw against kMaxTextField, then trimmed against max_length. An
// account number of 16 digits padded to 20 characters passes a limit of 16; 17 digits do not.
bool ReadTrimmedText(ZacFieldReader& fields, size_t max_length, std::string& text) {
  if (!ReadText(fields, text)) return false;
  text = std::string(Trim(text));
  return text.size() <= max_length;
}

// A text for the user to read, as the hub's texts on its other road are.
bool ReadShownText(ZacFieldReader& fields, size_t max_length, std::string& text) {
  // The limit applies to the trimmed text before HubText converts it.
  if (!ReadTrimmedText(fields, max_length, text)) return false;
  text = HubText(text);
  return true;
}

// Nothing for a number that is too long.
std::optional<std::string> ReadAccountNumber(ZacFieldReader& fields, const char* format) {
  // The format must have one %s for the number. What goes to the log is masked, while the caller
  // gets the full number.
  std::string number;
  if (!ReadTrimmedText(fields, kMaxAccountNumber, number)) return std::nullopt;
  ZacLogPrintf(format, MaskAllButLastFour(number));
  return number;
}

// Each read is a statement of its own where order matters, since the fields carry no names. The
// payment due date follows the three amounts, so the log lines wait until all are read.
void ReadDatesAndBalances(ZacFieldReader& fields, CCStatementClosing& closing) {
  closing.SetDateTimeClose(ToDate(ReadNumber(fields)));
  closing.SetDateTimeNext(ToDate(ReadNumber(fields)));
  // Held in 64 bits so that the negation below cannot overflow, even for the lowest 32-bit value.
  const int64_t opening_balance = ReadNumber(fields);
  const int64_t closing_balance = ReadNumber(fields);
  const int64_t minimum_payment = ReadNumber(fields);
  // The server gives a debt as a positive number and the closing holds it as a negative one: 12345
  // is stored as -12345 cents. The minimum payment keeps its sign.
  closing.SetBalanceOpen(ZacAmount(-opening_balance));
  closing.SetBalanceClose(ZacAmount(-closing_balance));
  closing.SetMinimumPaymentDue(ZacAmount(minimum_payment));
  closing.SetDateTimePaymentDue(ToDate(ReadNumber(fields)));

  ZacLogPrintf("Opening balance: %ld", opening_balance);
  ZacLogPrintf("Ending  balance: %ld", closing_balance);
  ZacLogPrintf("Min payment due : %ld", minimum_payment);
  ZacLogPrintf("Payment due date: %s", closing.GetDateTimePaymentDue().GetDateString());
  ZacLogPrintf("Next expect date: %s", closing.GetDateTimeNext().GetDateString());
}

// Reads the name and then as many lines as BankAddrInfo has. On a failure the earlier ones stay
// filled in, which does no harm because the caller drops the closing they belong to.
EBStatus ReadBankAddress(ZacFieldReader& fields, BankAddrInfo& bank) {
  if (!ReadShownText(fields, BankAddrInfo::kMaxNameLength, bank.name)) return kCardBankNameTooLong;
  for (std::string& line : bank.lines) {
    if (!ReadShownText(fields, BankAddrInfo::kMaxLineLength, line)) return kCardAddressTooLong;
  }
  return kOk;
}

// A long merchant name is cut, because it is for reading. A long sequence text is refused, because
// it is a key, and two keys cut to the same start would be taken for one charge.
EBStatus ReadTransaction(ZacFieldReader& fields, Transaction& entry) {
  fields.GetZacField(entry.date);
  fields.GetZacField(entry.posting_date);
  // Filled in before WhyUnreadable looks at the dates, so a missing posting date does not condemn
  // the entry.
  if (entry.posting_date == 0) entry.posting_date = entry.date;
  if (!ReadText(fields, entry.merchant)) return kCardMerchantTooLong;
  entry.merchant = std::string(Cut(HubText(entry.merchant), kMaxMerchant));
  fields.GetZacField(entry.amount);
  fields.GetZacField(entry.sic_code);
  if (!ReadTrimmedText(fields, kMaxSequenceText, entry.sequence)) return kCardSequenceTooLong;
  return fields.Failed() ? kHubBadMessage : kOk;
}

// Both limits are themselves excluded, and negative times fail with 0: the lowest time accepted is
// 1.
bool IsDate(int32_t time) {
  return time > kNoDateBefore && time < kNoDateAfter;
}

// Without a sequence text a repeated charge could not be told from a new one, so it may be absent
// for the one exempt code alone.
bool LacksReference(const Transaction& entry) {
  return entry.sequence.empty() && entry.sic_code != kUnsequencedSicCode;
}

// What is wrong with an entry that cannot be stored as it stands, named so that the user can find it; nothing
// when it can be. A posting date of 0 is the transaction's own.
std::optional<std::string> WhyUnreadable(const Transaction& entry) {
  // Both reasons open with this name. An entry without a sequence text is known to the user by its
  // merchant only.
  const std::string named =
      entry.sequence.empty() ? fmt::format("\"{}\"", entry.merchant)
                             : fmt::format("\"{}\" under the reference {}", entry.merchant, entry.sequence);
  // Tested before the dates, so an entry that lacks both is reported for its reference.
  if (LacksReference(entry)) return named + ", which has no reference";
  if (!IsDate(entry.date) || !IsDate(entry.posting_date))
    return named + ", whose date is none that a day has";
  return std::nullopt;
}

// NewTransaction opens the entry that the SetCurr calls fill, and PutCurrTrans closes it, so
// nothing else may start an entry in between.
bool AddTransaction(const Transaction& entry, ZACBankTransList& list, ZEB* store) {
  const BankTrans* transaction = list.NewTransaction();
  if (transaction == nullptr) return false;
  list.SetCurrSeqStr(entry.sequence);
  list.SetCurrCrDbField(ZacDebitCode(entry.amount));
  list.SetCurrTransType(EBStmtTransactionType::kGeneric);
  list.SetCurrName(entry.merchant);
  list.SetCurrTransDate(OEDateTime::FromTimeT(entry.date));
  list.SetCurrPostingDate(OEDateTime::FromTimeT(entry.posting_date));
  list.SetCurrAmount(ZacAmount(entry.amount));
  list.SetCurrSicCode(std::to_string(entry.sic_code));

  ZacLogPrintf(" %s %s   %08ld   %05ld    %s   %s", TimeToShortString(entry.date),
               TimeToShortString(entry.posting_date), entry.amount, entry.sic_code, entry.sequence,
               entry.merchant);
  // A charge that the store has already is marked in the log but still goes into the list. Without
  // a store the mark is left out.
  if (store != nullptr && list.IsFITIDStored(*store, *transaction)) ZacLogLine(" *****DUP*****");
  return list.PutCurrTrans();
}

}  // namespace

ZacReplyReader::ZacReplyReader(AcctRef account) : m_account(account), m_transactions(account) {}

// Defined here because the header only declares CCStatementClosing, and destroying the unique_ptr
// needs the whole type.
ZacReplyReader::~ZacReplyReader() = default;

EBStatus ZacReplyReader::ParseCycleDates(ByteSpan reply) {
  ZacFieldReader fields(reply);
  const int32_t count = ReadNumber(fields);
  ZacLogLine("\r\nReceived a list of cycle dates");
  ZacLogLine("------------------------------\r\n");
  ZacLogPrintf("Number of dates   : %ld", count);
  // Each date takes four bytes, so 12 bytes left allow a count of at most 3. Bytes beyond the last
  // date are ignored.
  if (fields.Failed() || count > static_cast<int64_t>(fields.BytesLeft() / sizeof(int32_t))) {
    return kHubBadMessage;
  }

  for (int32_t i = 0; i < count; ++i) AddCycleDate(ReadNumber(fields));
  return kOk;
}

// The set tells whether a date is new and the vector keeps the order, so the two must grow
// together. Both outlive a reply, so a date repeated by a later reply is dropped too.
void ZacReplyReader::AddCycleDate(TimeValue date) {
  if (m_known_dates.insert(date).second) m_cycle_dates.push_back(date);
}

EBStatus ZacReplyReader::ParseCycleHeader(ByteSpan reply) {
  ZacLogLine("\r\nReceived a cycle header");
  ZacLogLine("-----------------------\r\n");
  ZacFieldReader fields(reply);
  if (const EBStatus status = ReadOwnAccount(fields, "Account number:  %s"); status != kOk) return status;

  // Built apart from m_closing, so that a reply that fails halfway leaves the closing of an
  // earlier one as it was.
  auto closing = std::make_unique<CCStatementClosing>(m_account);
  ReadDatesAndBalances(fields, *closing);
  if (const EBStatus status = ReadBankAddress(fields, closing->GetBankAddrInfo()); status != kOk) {
    return status;
  }
  const int32_t next_cycle = ReadNumber(fields);
  closing->SetDateTimeNextCycle(ToDate(next_cycle));
  ZacLogPrintf("Next Cycle Due : %s", TimeToShortString(next_cycle));
  closing->SetAccountStatus(EBAccountStatus{ReadNumber(fields)});
  const int32_t count = ReadNumber(fields);
  closing->SetTxCount(static_cast<int16_t>(count));
  if (const EBStatus status = ParseTransactions(fields, count); status != kOk) return status;

  // Were a cycle that closes after today kept as the last statement, every later exchange would start there
  // and find nothing. Its charges are kept all the same.
  if (OEDateTimeToTime(closing->GetDateTimeClose()).value_or(0) > LatestDownloadStart()) {
    ZacLogPrintf("Cycle closes on %s, which has not come; it is not kept as the last statement",
                 closing->GetDateTimeClose().GetDateString());
    return kOk;
  }
  // The server may list its cycles in any order.
  if (!m_closing || closing->GetDateTimeClose() >= m_closing->GetDateTimeClose()) {
    // For equal closing dates the later reply wins. Cycles that arrive as March, January, February
    // leave March here.
    m_closing = std::move(closing);
  }
  return kOk;
}

// Every reply that names a card passes here before anything of it is kept. An account that
// NamesAccount cannot look up counts as another card as well.
EBStatus ZacReplyReader::ReadOwnAccount(ZacFieldReader& fields, const char* format) {
  const std::optional<std::string> number = ReadAccountNumber(fields, format);
  if (!number) return kCardAccountNumberTooLong;
  if (NamesAccount(m_account, *number)) return kOk;
  ZacLogLine("The reply is for another card, and is not used");
  m_answered_account = *number;
  return kAnswerForAnotherAccount;
}

EBStatus ZacReplyReader::ParseMiniStatement(ByteSpan reply) {
  ZacLogLine("\r\nReceived a mini-statement");
  ZacLogLine("-------------------------\r\n");
  ZacFieldReader fields(reply);
  if (const EBStatus status = ReadOwnAccount(fields, "Account number : %s"); status != kOk) return status;

  // Initializers in braces run from left to right, so the balance is read before the finance
  // charges. Swapping the members of MiniStatement would change what is read into them.
  const MiniStatement statement{.balance = ReadNumber(fields), .finance_charges = ReadNumber(fields)};
  ZacLogPrintf("Current balance: %ld", statement.balance);
  ZacLogPrintf("Finance charges: %ld", statement.finance_charges);
  const EBStatus status = ParseTransactions(fields, ReadNumber(fields));
  if (status == kOk) m_mini_statement = statement;
  return status;
}

// Works in three passes: read and judge every entry, compare the sequence texts, then add. The
// first two touch neither the list nor m_charges, so a reply refused there leaves no charge
// behind.
EBStatus ZacReplyReader::ParseTransactions(ZacFieldReader& fields, int32_t count) {
  // Must come before the vector is sized, or a damaged count would decide how much memory is
  // taken.
  if (fields.Failed() || count < 0 ||
      static_cast<size_t>(count) > fields.BytesLeft() / kSmallestTransaction) {
    return kHubBadMessage;
  }
  ZacLogPrintf("\r\n%d downloaded transactions", count);
  ZacLogLine("\r\n TransDate PostDate   Amount   SicCode     Sequence            Merchant\r\n");

  // A reply is taken whole or not at all.
  std::vector<Transaction> entries(static_cast<size_t>(count));
  for (Transaction& entry : entries) {
    if (const EBStatus status = ReadTransaction(fields, entry); status != kOk) return status;
    // Were it passed over, what it told would be lost for good: the next exchange starts after it.
    if (std::optional<std::string> why = WhyUnreadable(entry)) {
      if (LacksReference(entry)) ZacLogPrintf("Sequence # of 0 is not legal. Merchant: %s", entry.merchant);
      ZacLogPrintf("The entry %s cannot be read; the reply is not used", *why);
      m_unreadable_entry = std::move(*why);
      return kCardEntryUnreadable;
    }
  }
  if (const EBStatus status = CheckSequences(entries); status != kOk) return status;

  // Used only to mark charges in the log that are stored already.
  const std::unique_ptr<ZEBBank> store = TheAppClass().NewZEBBank();
  // The emplace in the loop both asks and records: it fails for a sequence text already taken, and
  // CheckSequences has shown that such a charge has the same particulars. Entries without a
  // sequence text skip the test and are all added.
  for (const Transaction& entry : entries) {
    // The very same charge again, in this reply or an earlier one, is the one charge.
    if (!entry.sequence.empty() && !m_charges.emplace(entry.sequence, Particulars(entry)).second) continue;
    if (!AddTransaction(entry, m_transactions, store.get())) return kCannotStore;
  }
  return kOk;
}

// Compares each entry with the earlier replies in m_charges and with this reply's own entries in
// the local map. Sequence 77 given twice, for 500 and then 700 cents, fails at the second.
EBStatus ZacReplyReader::CheckSequences(std::span<const Transaction> entries) {
  std::unordered_map<std::string, std::string> charges;
  for (const Transaction& entry : entries) {
    if (entry.sequence.empty()) continue;
    const std::string particulars = Particulars(entry);
    const auto earlier = m_charges.find(entry.sequence);
    // A sequence text seen before keeps its first particulars, and in_reply points at those. A new
    // one points at its own and so compares equal.
    const auto [in_reply, is_new] = charges.emplace(entry.sequence, particulars);
    if ((earlier == m_charges.end() || earlier->second == particulars) && in_reply->second == particulars) {
      continue;
    }
    ZacLogPrintf("Two different transactions have the sequence %s; the reply is not used", entry.sequence);
    m_reused_sequence = entry.sequence;
    return kSequenceReused;
  }
  return kOk;
}

}  // namespace zentor
