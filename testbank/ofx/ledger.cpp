/*
 * Keeps one customer's accounts in memory and answers account lists, statements, closings and
 * transfers from them. The constructor fills the first three accounts from a fixed history dated
 * back from today, and later movements go through Post as well, so an account's entries are the
 * one source of its balances and statement lines. Statement, Closing and Transfer look up the
 * accounts that the request names, give an error code when one is not found, and otherwise write
 * into the response. Amounts are whole cents until Money turns them into OFX amounts.
 */
#include "testbank/ofx/ledger.h"

#include <algorithm>

#include <fmt/format.h>

#include "testbank/journal.h"

namespace zentor::testbank {
namespace {

using enum OETagID;

// Longer than the 40 days of the built-in history, so the period stated for a list without a valid
// start date takes in all of it.
constexpr int kHistoryDays = 60;
constexpr int kDaysSinceClosing = 15;
constexpr int kCycleDays = 30;

struct PastEntry {
  // An index into m_accounts as the constructor fills it: 0 is checking, 1 savings, 2 the card.
  size_t account;
  int days_ago;
  // Negative when money goes out. A card purchase is negative too, so what is owed on the card is
  // a negative balance.
  int64_t cents;
  std::string_view name;
};

constexpr PastEntry kHistory[] = {
    {0, 40, 500'000, "Opening deposit"},
    {0, 26, -125'000, "Maple Court Rent"},
    {0, 18, -8'412, "Green Basket Market"},
    {0, 12, 231'550, "Payroll"},
    {0, 5, -475, "Café Olé"},
    {0, 0, -6'000, "Cash machine"},
    {1, 40, 1'200'000, "Opening deposit"},
    {1, 10, 1'250, "Interest"},
    {2, 30, -4'999, "Pages & Spines"},
    {2, 20, -12'000, "Northern Rail"},
    {2, 8, 10'000, "Payment, thank you"},
};

OEPrecisionInteger Money(int64_t cents) {
  return {cents, kCentDecimals};
}

}  // namespace

// No balance is stored; it is added up anew each time, and entries later than the date are left
// out. The built-in checking history gives 5000.00 - 1250.00 - 84.12 = 3665.88 as of 15 days ago.
int64_t Ledger::Account::BalanceAt(const OEDateTime& date) const {
  int64_t cents = 0;
  for (const Entry& entry : entries) cents += entry.posted <= date ? entry.cents : 0;
  return cents;
}

void Ledger::Account::AddTo(OEDataObj& parent, std::string_view routing) const {
  OEDataObj& account = parent.AddChild(IsCard() ? kCcAcctFrom : kBankAcctFrom).Set(kAcctId, number);
  if (!IsCard()) account.Set(kBankId, routing).Set(kAcctType, type);
}

// Only a reference to `today` is kept, so that date must outlive the ledger. When it moves on,
// later answers use the new date, while the entries posted here keep theirs.
Ledger::Ledger(int customer, const OEDateTime& today, const Journal::Book& journal,
               const std::optional<Numbers>& numbers)
    : m_today(today),
      m_journal(journal),
      m_routing(numbers ? numbers->routing : kRoutingNumber),
      m_accounts{{"CHECKING", numbers ? numbers->checking : fmt::format("{}000001", customer)},
                 {"SAVINGS", numbers ? numbers->savings : fmt::format("{}000002", customer)},
                 {"", fmt::format("400000000{}000003", customer)}} {
  for (const PastEntry& past : kHistory) {
    Post(m_accounts[past.account].number, today.PlusDays(-past.days_ago), past.cents, past.name);
  }
}

bool Ledger::AddAccount(OEDataObj& parent, std::string_view number) const {
  const auto account = std::ranges::find(m_accounts, number, &Account::number);
  if (account == m_accounts.end()) return false;
  account->AddTo(parent, m_routing);
  return true;
}

void Ledger::Open(int count) {
  constexpr int kFirstNumber = 10'000'000;
  // Counting from the number of accounts keeps the numbers distinct over several calls: with three
  // accounts, Open(2) gives 10000003 and 10000004, and the next call starts at 10000005.
  const int first = kFirstNumber + static_cast<int>(m_accounts.size());
  for (int i = 0; i < count; ++i) m_accounts.push_back({"SAVINGS", std::to_string(first + i)});
}

bool Ledger::Post(std::string_view number, const OEDateTime& date, int64_t cents, std::string_view name) {
  for (Account& account : m_accounts) {
    if (account.number != number) continue;
    // Added at the end whatever its date. Statement makes its ids from the positions, so entries
    // must not be sorted, inserted or removed.
    account.entries.push_back({date, cents, std::string(name)});
    return true;
  }
  return false;
}

OfxCode Ledger::AccountInfo(const OEDataObj& /*request*/, OEDataObj& response) {
  response.Set(kDtAcctUp, m_today);
  for (const Account& account : m_accounts) {
    OEDataObj& info = response.AddChild(kAcctInfo).Set(kDesc, account.IsCard() ? "CARD" : account.type);
    OEDataObj& service = info.AddChild(account.IsCard() ? kCcAcctInfo : kBankAcctInfo);
    account.AddTo(service.Set(kSupTxDl, "Y").Set(kXferSrc, "Y").Set(kXferDest, "Y").Set(kSvcStatus, "ACTIVE"),
                  m_routing);
    if (account.number == CheckingNumber()) {
      account.AddTo(info.AddChild(kBpAcctInfo).Set(kSvcStatus, "ACTIVE"), m_routing);
    }
  }
  return OfxCode::kSuccess;
}

OfxCode Ledger::Statement(const OEDataObj& request, OEDataObj& response) {
  const Account* const account = Find(request);
  if (account == nullptr) return OfxCode::kAccountNotFound;
  account->AddTo(response.Set(kCurDef, "USD"), m_routing);
  response.AddChild(kLedgerBal).Set(kBalAmt, Money(account->BalanceAt(m_today))).Set(kDtAsOf, m_today);

  const OEDataObj* const wanted = request.ChildOf(kIncTran);
  if (wanted == nullptr || !wanted->FlagOf(kInclude)) return OfxCode::kSuccess;
  // Whole days are sent, so consecutive statements overlap, as those of real banks do.
  const OEDateTime asked = wanted->DateOf(kDtStart);
  const OEDateTime start(asked.Year(), asked.Month(), asked.Day());
  OEDataObj& list = response.AddChild(kBankTranList);
  list.Set(kDtStart, start.IsValidDate() ? start : m_today.PlusDays(-kHistoryDays)).Set(kDtEnd, m_today);
  // The id comes from the position in the whole list, not among the lines sent, so an entry has
  // the same id in each statement, whatever start was asked for. The fifth entry is T1005 even
  // when it is the first one sent.
  for (size_t i = 0; i < account->entries.size(); ++i) {
    const Entry& entry = account->entries[i];
    if (entry.posted < start) continue;
    OEDataObj& line = list.AddChild(kStmtTrn).Set(kTrnType, entry.cents < 0 ? "DEBIT" : "CREDIT");
    line.Set(kDtPosted, entry.posted)
        .Set(kTrnAmt, Money(entry.cents))
        .Set(kFitId, fmt::format("T{}", 1001 + i))
        .Set(kName, entry.name);
  }
  return OfxCode::kSuccess;
}

OfxCode Ledger::Closing(const OEDataObj& request, OEDataObj& response) {
  const Account* const account = Find(request);
  if (account == nullptr) return OfxCode::kAccountNotFound;
  account->AddTo(response.Set(kCurDef, "USD"), m_routing);

  // Counted from today, the period runs from day -45 to day -15, the next closing is day 15 and a
  // card payment is due on day 10. The built-in history begins on day -40, so without older posts
  // the opening balance is zero.
  const OEDateTime closed = m_today.PlusDays(-kDaysSinceClosing);
  const OEDateTime opened = closed.PlusDays(-kCycleDays);
  OEDataObj& closing =
      response.AddChild(account->IsCard() ? kCcClosing : kClosing).Set(kFitId, "C" + closed.GetDateString());
  closing.Set(kDtOpen, opened).Set(kDtClose, closed).Set(kDtNext, closed.PlusDays(kCycleDays));
  closing.Set(kDtPostStart, opened).Set(kDtPostEnd, closed);
  closing.Set(kBalOpen, Money(account->BalanceAt(opened))).Set(kBalClose, Money(account->BalanceAt(closed)));
  if (account->IsCard()) {
    closing.Set(kDtPmtDue, closed.PlusDays(kCycleDays - 5))
        .Set(kMinPmtDue, "25.00")
        .Set(kCreditLimit, "5000.00");
  }
  return OfxCode::kSuccess;
}

OfxCode Ledger::Transfer(const OEDataObj& request, OEDataObj& response) {
  const OEDataObj* const info = request.ChildOf(kXferInfo);
  if (info == nullptr) return OfxCode::kGeneralError;
  const Account* const from = Find(*info);
  const Account* const to = Find(*info, kBankAcctTo, kCcAcctTo);
  // An amount that gives no cents counts as 0, and is refused below as invalid.
  const int64_t cents = info->AmountOf(kTrnAmt).Cents().value_or(0);
  if (from == nullptr) return OfxCode::kSourceNotFound;
  if (to == nullptr || to == from) return OfxCode::kDestinationNotFound;
  if (cents <= 0) return OfxCode::kInvalidAmount;
  // Only a bank account must cover the amount; a card may go further below zero.
  if (!from->IsCard() && cents > from->BalanceAt(m_today)) return OfxCode::kInsufficientFunds;

  // The number is taken after the last check, so a refused transfer uses none up. `from` and `to`
  // stay valid through both posts, because Post adds to an account's entries and not to
  // m_accounts.
  const std::string id = fmt::format("X{}", ++m_transfers);
  Post(from->number, m_today, -cents, "Transfer out");
  Post(to->number, m_today, cents, "Transfer in");
  m_journal.NoteTransfer(id, from->number, to->number, Money(cents).ToString(), "posted");
  CopyChild(request, kXferInfo, response.Set(kCurDef, "USD").Set(kSrvrTid, id).Set(kDtPosted, m_today));
  response.AddChild(kXferPrcSts).Set(kXferPrcCode, "POSTEDON").Set(kDtXferPrc, m_today);
  return OfxCode::kSuccess;
}

// The kind of each account decides which of the two tags is read for it. A bank account must match
// the routing number as well, so the right account number under another BANKID finds nothing.
Ledger::Account* Ledger::Find(const OEDataObj& parent, OETagID bank_tag, OETagID card_tag) {
  for (Account& account : m_accounts) {
    const OEDataObj* const named = parent.ChildOf(account.IsCard() ? card_tag : bank_tag);
    if (named != nullptr && named->TextOf(kAcctId) == account.number &&
        (account.IsCard() || named->TextOf(kBankId) == m_routing)) {
      return &account;
    }
  }
  return nullptr;
}

}  // namespace zentor::testbank
