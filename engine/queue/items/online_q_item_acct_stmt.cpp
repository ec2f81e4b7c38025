#include "engine/queue/items/online_q_item_acct_stmt.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

#include <fmt/format.h>

#include "engine/core/account_fields.h"
#include "engine/core/conversions.h"
#include "engine/directory/today.h"
#include "engine/host/app_class.h"
#include "engine/host/app_date.h"
#include "engine/host/app_file_class.h"
#include "engine/host/app_ui.h"
#include "engine/host/app_util.h"
#include "engine/host/conn_log.h"
#include "engine/host/globals.h"
#include "engine/host/host_library.h"
#include "engine/host/host_text.h"
#include "engine/protocol/ofx/ofx_accounts.h"
#include "engine/protocol/rpx/rpx_recv_buff.h"
#include "engine/protocol/send_buff.h"
#include "engine/queue/answer_checks.h"
#include "engine/queue/items/summary_text.h"
#include "engine/queue/online_q.h"
#include "engine/queue/online_summary.h"
#include "engine/session/error_text.h"
#include "engine/session/status_text.h"
#include "engine/store/accounts/zeb_bank.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/transactions/bank_statement_interval.h"
#include "engine/store/transactions/bank_trans_list.h"
#include "engine/store/transactions/cc_statement_closing.h"
#include "platform/ofx/objects/oe_statements.h"
#include "platform/ofx/oe_utility.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

constexpr std::string_view kHomeCurrency = "USD";
// Of an RPX answer's progress, the share that storing its records takes.
constexpr int kStoringPercent = 90;
constexpr int kWholePercent = 100;
constexpr TimeValue kSecondsPerDay = 24 * 60 * 60;
// A longer number on an untyped transaction is some other reference.
constexpr size_t kMaxUntypedCheckDigits = 4;

// As transactions are listed.
std::string DayText(ONLINE_DATE_TYPE day) {
  return fmt::format("{:04}-{:02}-{:02}", YearOf(day), MonthOf(day), DayOf(day));
}

std::string DayText(const OEDateTime& day) {
  return fmt::format("{:04}-{:02}-{:02}", day.Year(), day.Month(), day.Day());
}

OEPrecisionInteger FromHundredths(int64_t hundredths) {
  return {hundredths, kCentDecimals};
}

EBStatus StatusOfHeader(char letter) {
  switch (letter) {
    case 'C': return EBStatus::kRpxStatementAccountClosed;
    case 'F': return EBStatus::kRpxStatementAccountNotFound;
    case 'N': return EBStatus::kRpxStatementNothingNew;
    case 'Z': return EBStatus::kRpxStatementUnavailable;
    default: return EBStatus::kOk;
  }
}

bool IsCheckNumber(std::string_view number, EBStmtTransactionType type) {
  return !number.empty() &&
         (type == EBStmtTransactionType::kCheck ||
          (type == EBStmtTransactionType::kOther && number.size() <= kMaxUntypedCheckDigits));
}

void CopyCardFields(const RPX_STMTTRL_RESP& trailer, CCStatementClosing& closing) {
  closing.SetPaymentMade(false);
  closing.SetBalanceClose(FromHundredths(-int64_t{trailer.balance}));
  closing.SetMinimumPaymentDue(FromHundredths(trailer.minimum_payment_due));
  closing.SetDateTimePaymentDue(ONLINE_DATE_TYPEToOEDateTime(trailer.payment_due_date));
  closing.SetDateTimeClose(ONLINE_DATE_TYPEToOEDateTime(trailer.closing_date));
  closing.SetMPRPurchase(FromHundredths(trailer.mpr_purchase));
  closing.SetNominalAPRPurchase(FromHundredths(trailer.nominal_apr_purchase));
  closing.SetAPRPurchase(FromHundredths(trailer.apr_purchase));
  closing.SetPurchases(FromHundredths(trailer.purchases));
  closing.SetCashAdvance(FromHundredths(trailer.cash_advance));
  closing.SetFinanceCharge(FromHundredths(trailer.finance_charge));
  closing.SetPaymentAndCredit(FromHundredths(trailer.payments_and_credits));
  closing.SetDateTimeNext(ONLINE_DATE_TYPEToOEDateTime(trailer.next_cycle_date));
  closing.SetDateTimeNextCycle(closing.GetDateTimeNext());
}

__extension__ using Wide = __int128;  // Not in the standard, but in both compilers.

// An amount in another currency at that rate, to the cent. Nothing for a rate that is not a price, or for a
// result beyond what an amount can hold. Both factors have at most 18 decimals and 64 bits, so their product
// and every power of ten that it is scaled by are exact in 128.
std::optional<OEPrecisionInteger> Converted(const OEPrecisionInteger& amount,
                                            const OEPrecisionInteger& rate) {
  if (rate.IsNegative() || rate.IsZero()) return std::nullopt;
  Wide units = Wide{amount.Units()} * rate.Units();
  int decimals = amount.Decimals() + rate.Decimals();
  for (; decimals < kCentDecimals; ++decimals) units *= 10;
  Wide factor = 1;
  for (; decimals > kCentDecimals; --decimals) factor *= 10;
  // Halves away from zero, as amounts are rounded everywhere else.
  const Wide rest = units % factor;
  Wide cents = units / factor;
  if ((rest < 0 ? -rest : rest) >= factor - factor / 2) cents += rest < 0 ? -1 : 1;
  if (cents > std::numeric_limits<int64_t>::max() || cents < std::numeric_limits<int64_t>::min()) {
    return std::nullopt;
  }
  return OEPrecisionInteger(static_cast<int64_t>(cents), kCentDecimals);
}

bool IsWholeCents(const OEPrecisionInteger& amount) {
  OEPrecisionInteger cents = amount;
  cents.Decimal(kCentDecimals);
  return cents == amount;
}

OEPrecisionInteger AmountOf(const OEBalance& balance) {
  OEPrecisionInteger amount = balance.GetBalanceAmount();
  amount.Decimal(kCentDecimals);
  return amount;
}

void CopyBalances(const OEGenericStatementRs& statement, BankStatementInterval& interval) {
  const OEBalance* ledger = statement.GetLedgerBalance();
  if (ledger != nullptr) {
    interval.SetLedgerBalance(AmountOf(*ledger));
    interval.SetLedgerBalanceDate(ledger->GetDateTimeAsOf());
  }
  const OEBalance* available = statement.GetAvailableBalance();
  if (available == nullptr) available = ledger;
  if (available != nullptr) {
    interval.SetAvailBalance(AmountOf(*available));
    interval.SetAvailBalanceDate(available->GetDateTimeAsOf());
  }
}

// A statement without a ledger balance, or with one that cannot be read, says nothing of it: the stored one
// stays.
void KeepStoredBalances(const OEGenericStatementRs& statement, ZEBBank& store,
                        BankStatementInterval& interval, AcctRef account) {
  if (statement.GetLedgerBalance() != nullptr) return;
  const std::unique_ptr<BankStatementInterval> stored = TheAppClass().NewBankStatementInterval(account);
  if (!stored || !stored->Restore(store)) return;
  interval.SetLedgerBalance(stored->GetLedgerBalance());
  interval.SetLedgerBalanceDate(stored->GetLedgerBalanceDate());
  if (statement.GetAvailableBalance() != nullptr) return;
  interval.SetAvailBalance(stored->GetAvailBalance());
  interval.SetAvailBalanceDate(stored->GetAvailBalanceDate());
}

// What the bank wrote for a value of the object that could not be read; nullopt for one that could, or that
// is not there.
std::optional<std::string> UnreadableText(const OEDataObj& object, OETagID tag) {
  if (object.ValidateTag(tag)) return std::nullopt;
  const auto& plain = object.PlainElements();
  const auto found = std::ranges::find(plain, OEUtility::TagToString(tag), &OEPlainElement::name);
  return found != plain.end() ? std::optional(found->text.Str()) : std::nullopt;
}

// The texts of the statement's balances that give an amount that cannot be read, empty where a balance gives
// none.
std::vector<std::string> UnreadableBalances(const OEGenericStatementRs& statement) {
  std::vector<std::string> texts;
  for (const OETagID tag : {OETagID::kLedgerBal, OETagID::kAvailBal}) {
    const auto* balance = statement.ChildOf<OEBalance>(tag);
    if (balance == nullptr || balance->ValidateTag(OETagID::kBalAmt)) continue;
    texts.push_back(UnreadableText(*balance, OETagID::kBalAmt).value_or(""));
  }
  return texts;
}

BID BankOfStatement() {
  const BID context = EBCache::GetBIDcontextForProcessingOFX();
  if (context != kNoBID || !EBCache::IsVelmoraMode()) return context;
  return static_cast<BID>(OlReadAppParameter(kVelmoraLastBIDParameter).value_or(0));
}

// Where the next download of the account starts, after a statement that ends at `end`.
OEDateTime NextRequestDate(const OEDateTime& end, AcctRef account) {
  const TimeValue latest = LatestDownloadStart(OnlineQItem::GetHostTime());
  const TimeValue claimed = OEDateTimeToTime(end).value_or(0);
  if (claimed <= latest) return end;
  const OEDateTime start = OEDateTime::FromTimeT(latest);
  // Clocks that differ by hours are common, and cost only a longer overlap with the next statement.
  if (claimed - latest > kSecondsPerDay) {
    TheAppUtil().ConnLogPrintf(
        LogLevel::kError, {},
        "The statement of account %d ends on %s, which has not come; the next download "
        "starts on %s instead.",
        account, end.GetDateString().c_str(), start.GetDateString().c_str());
  }
  return start;
}

void ShowStoring(int percent, AcctRef account) {
  TheAppUI().SetProgressPercent(percent);
  TheAppUI().SetProgressTextByID(TextId::kProgressStoringTransactions, account);
}

int StoringShare(int transactions, const RpxRecvBuff& reader) {
  const int current = TheAppUI().GetProgressPercent();
  const int records = reader.GetPaymentRecordCount() + reader.GetDetailRecordCount();
  return records == 0 ? current : std::min(current, transactions * kStoringPercent / records);
}

}  // namespace

struct OnlineQItemAcctStmt::RpxStatement {
  std::unique_ptr<BankStatementInterval> interval;
  std::unique_ptr<BankTransList> transactions;
  std::optional<CCStatementClosing> card_closing;  // Once a trailer has brought the card fields.
  std::map<uint16_t, RPX_STMTDTL_RESP> details;    // Of the statement so far, by sequence number.
  bool from_lowest = false;                        // No number was kept, so the run starts at the lowest.
  std::optional<uint16_t> lowest;                  // Of the details so far, once from_lowest.
};

OnlineQItemAcctStmt::OnlineQItemAcctStmt(AcctRef account)
    : OnlineQItemStmt(OLQUEUE_ITEM_TYPE::kAccountStatement) {
  if (account != kNoAccount) {
    InitializeAccountInfo(account);
    m_download_interval_hours =
        EBCache::GetBankIntervalByHandle(EBCache::MapBankNameToHandle(GetBankName())).value_or(0);
  }
  const bool ofx_card = EBCache::IsAcctCreditCard(account) && EBCache::IsBankOFX(GetBankName());
  OnlineQItem::SetMsgID(ofx_card ? OETagID::kCcStmtRq : OETagID::kStmtRq);
}

void OnlineQItemAcctStmt::InitializeAccountInfo(AcctRef account) {
  m_account = account;
  const std::optional<AcctInfoListItem> item = EBCache::AcctRefToAcctItem(account);
  if (!item || (!item->bank_online && !item->invest_online)) return;
  SetBankName(item->bank_name);
  SetAccountInfo(item->account_number, item->routing_number, item->account_type);
}

void OnlineQItemAcctStmt::SetAccountInfo(std::string_view number, std::string_view routing,
                                         EBAccountType type) {
  // RPX sends numbers back without their dashes.
  const std::optional<std::string> bank = EBCache::BankNameFromInfo(routing, number);
  m_number = bank && !EBCache::IsBankOFX(*bank) ? CleanAccountNumber(number) : std::string(number);
  m_routing = routing;
  m_type = type;
}

void OnlineQItemAcctStmt::SetAccountInfo(const OEAccount* account, BID bid) {
  InitializeAccountInfo(AcctRefFromOEAccount(account, bid));
}

bool OnlineQItemAcctStmt::MatchesSSN(std::string_view user_id) const {
  return IsSameUser(user_id, EBCache::SSNFromAcctRef(m_account));
}

bool OnlineQItemAcctStmt::WantsResponse(const RPX_STMTHDR_RESP_TAG& header) const {
  return header.account_type == m_type && NamesSameAccount(m_number, header.account_number);
}

bool OnlineQItemAcctStmt::operator==(const OnlineQItem& other) const {
  return OnlineQItem::operator==(other) && m_account == other.GetAcctRef();
}

void OnlineQItemAcctStmt::AppendRelatedItems(OnlineQ& queue) {
  if (std::exchange(m_closing_appended, true)) return;
  queue.AddClosingStmtItem(m_account);
}

bool OnlineQItemAcctStmt::IsValidItem() {
  return IsDownloadDue(m_account);
}

UserSkipItemRetCode OnlineQItemAcctStmt::UserSkipItem() {
  return TheAppUI().ConfirmStatementDownload(m_account);
}

void OnlineQItemAcctStmt::NotifyClients() const {
  TheAppUI().NotifyStatementReceived(m_account, GetDownloadStatus());
}

OEDateTime OnlineQItemAcctStmt::GetStartDateTime() const {
  const std::unique_ptr<ZEBBank> store = TheAppClass().NewZEBBank();
  return OEDateTime::FromTimeT(store ? store->GetNextRequestDate(m_account).value_or(0) : 0);
}

EBStatus OnlineQItemAcctStmt::PrepareSendData(SendBuff& writer) {
  return NoteWritten(writer.AddStatementRequest(*this));
}

EBStatus OnlineQItemAcctStmt::ProcessResponse(OEDataObj& response) {
  const EBStatus status = MapStatusOf(response);
  auto* statement = response.ChildOfClass<OEGenericStatementRs>();
  // Only this item is wrong then; the rest of the answer may be sound.
  if (status == EBStatus::kOk && statement != nullptr && RefusesAnotherAccount(statement->GetAccountFrom())) {
    return EBStatus::kOk;
  }
  return FinishWith(status != EBStatus::kOk ? status : TakeStatement(statement));
}

EBStatus OnlineQItemAcctStmt::TakeStatement(OEGenericStatementRs* statement) {
  if (statement == nullptr) return EBStatus::kUnexpectedResponse;
  const BID bid = BankOfStatement();
  // Currency codes are read without regard to case, as some banks write them in small letters.
  statement->SetCurrencyDefault(ToUpper(statement->GetCurrencyDefault().View()));
  if (statement->GetCurrencyDefault().IsEmpty()) TakeCurrency(*statement, bid);
  if (statement->GetCurrencyDefault() != kHomeCurrency && !TheAppUtil().IsVelmoraOnly()) {
    return EBStatus::kUnsupportedCurrency;
  }
  if (!ValidateAccount(statement->GetAccountFrom(), bid)) return EBStatus::kStatementAccountUnknown;
  if (m_account == kNoAccount) SetAccountInfo(statement->GetAccountFrom(), bid);
  // Only this statement is wrong, and the user must learn which value of it.
  m_unreadable = OEUtility::FindUnreadableValue(*statement);
  if (m_unreadable) return EBStatus::kParseBadValue;
  if (const std::optional<OEMissingElement> missing = OEUtility::FindMissingElement(*statement)) {
    m_missing = OEUtility::TagToString(missing->tag);
    return EBStatus::kMissingElements;
  }
  const OEBankTransactionList* list = statement->GetBankTransactionList();
  if (list != nullptr && BankTransList::HoldsTooMany(*list)) return EBStatus::kStatementTooLong;
  return StoreStatement(*statement);
}

// Some banks leave the currency empty. An account that is downloaded is in the home currency, as every
// statement of it has been; the store keeps no currency for an imported one, so the transactions' own
// currency is taken where they all name the same.
void OnlineQItemAcctStmt::TakeCurrency(OEGenericStatementRs& statement, BID bid) {
  if (statement.GetAccountFrom() == nullptr) return;
  const AcctRef account =
      m_account != kNoAccount ? m_account : AcctRefFromOEAccount(statement.GetAccountFrom(), bid);
  const std::optional<AcctInfoListItem> item = EBCache::AcctRefToAcctItem(account);
  std::string currency(kHomeCurrency);
  const OEBankTransactionList* list = statement.GetBankTransactionList();
  if ((!item || item->connection_type != CONNECTION_TYPE::kDirect) && list != nullptr) {
    std::set<std::string> named;
    for (const OEBankStatementTx* transaction : list->Transactions()) {
      const OECurrency* own = transaction->GetCurrency();
      named.insert(own != nullptr ? ToUpper(own->GetCurrencySymbol().View()) : "");
    }
    if (named.size() == 1 && !named.begin()->empty()) currency = *named.begin();
  }
  statement.SetCurrencyDefault(currency);
  m_notes.push_back(FillText(TextId::kStatementCurrencyTaken, GetBankAccountName(account), currency));
}

EBStatus OnlineQItemAcctStmt::StoreStatement(const OEGenericStatementRs& statement) {
  const std::unique_ptr<BankStatementInterval> interval = TheAppClass().NewBankStatementInterval(m_account);
  const std::unique_ptr<BankTransList> transactions = TheAppClass().NewBankTransList(m_account);
  const std::unique_ptr<ZEBBank> store = TheAppClass().NewZEBBank();
  if (!interval || !transactions || !store) return EBStatus::kOutOfResources;

  CopyBalances(statement, *interval);
  KeepStoredBalances(statement, *store, *interval, m_account);
  for (const std::string& text : UnreadableBalances(statement)) {
    m_notes.push_back(
        text.empty() ? FillText(TextId::kStatementBalanceMissing, GetBankAccountName(m_account))
                     : FillText(TextId::kStatementBalanceUnreadable, GetBankAccountName(m_account), text));
  }
  OEBankTransactionList* list = statement.GetBankTransactionList();
  if (list == nullptr) return RecordInterval(*store, *interval, GetStartDateTime());

  if (const EBStatus prepared = PrepareAmounts(*list, statement.GetCurrencyDefault());
      prepared != EBStatus::kOk) {
    return prepared;
  }
  transactions->UseList(list);
  transactions->SetTxSource(GetDataSrc());
  if (transactions->GetNumTrans() > 0) {
    ShowStoring(kWholePercent, m_account);
    TheAppUI().SetProgressCount(transactions->GetNumTrans());
  }
  if (!StoreTransactions(*store, *transactions)) return EBStatus::kCannotApplyResponse;
  if (m_num_new > 0 && EBCache::IsVelmoraMode()) EBCache::AddToAcctRefsToBeRefreshed(m_account);
  return RecordInterval(*store, *interval, list->GetDtEnd());
}

// A transaction with a currency of its own is in that currency, at the rate that converts it into the
// statement's. The store keeps cents, so a finer amount is rounded, and the user told.
EBStatus OnlineQItemAcctStmt::PrepareAmounts(OEBankTransactionList& list,
                                             std::string_view statement_currency) {
  int rounded = 0;
  for (OEBankStatementTx* transaction : list.Transactions()) {
    const OECurrency* currency = transaction->GetCurrency();
    if (currency == nullptr || EqualsIgnoreCase(currency->GetCurrencySymbol().View(), statement_currency)) {
      rounded += IsWholeCents(transaction->GetTransactionAmount()) ? 0 : 1;
      continue;
    }
    const std::optional<OEPrecisionInteger> amount =
        Converted(transaction->GetTransactionAmount(), currency->GetCurrencyRate());
    if (!amount) {
      // As the bank wrote it: a rate that cannot be read is none.
      m_unusable_rate =
          UnreadableText(*currency, OETagID::kCurRate).value_or(currency->GetCurrencyRate().ToString());
      return EBStatus::kParseBadValue;
    }
    transaction->SetTransactionAmount(*amount);
  }
  if (rounded == 1)
    m_notes.push_back(FillText(TextId::kStatementAmountRounded, GetBankAccountName(m_account)));
  if (rounded > 1) {
    m_notes.push_back(
        FillText(TextId::kStatementAmountsRounded, GetBankAccountName(m_account), std::to_string(rounded)));
  }
  return EBStatus::kOk;
}

// After a failure the interval must stay as it is, so that the next download brings them again.
bool OnlineQItemAcctStmt::StoreTransactions(ZEBBank& store, BankTransList& transactions) {
  m_num_new = transactions.AddToStorage(store);
  m_num_duplicates = transactions.GetFindings().duplicates;
  m_num_replaced = transactions.GetFindings().replaced;
  m_num_deleted = transactions.GetFindings().deleted;
  NoteFindings(transactions);
  return !transactions.HasStoreFailed();
}

void OnlineQItemAcctStmt::NoteFindings(const BankTransList& transactions) {
  const BankTransList::Findings& found = transactions.GetFindings();
  const std::string name = GetBankAccountName(m_account);
  for (const auto& [fitid, posted, amount] : found.fitid_conflicts) {
    m_notes.push_back(
        FillText(TextId::kStatementFitidConflict, name, fitid, DayText(posted), amount.ToString()));
  }
  for (const std::string& fitid : found.unknown_deletions) {
    m_notes.push_back(FillText(TextId::kStatementDeletionUnknown, name, fitid));
  }
  for (const auto& [fitid, earlier, later] : found.fitids_on_two_days) {
    m_notes.push_back(
        FillText(TextId::kStatementFitidOnTwoDays, name, fitid, DayText(earlier), DayText(later)));
  }
  for (const auto& [fitid, posted, amount] : found.corrected_fitids_again) {
    m_notes.push_back(
        FillText(TextId::kStatementCorrectedFitidAgain, name, fitid, DayText(posted), amount.ToString()));
  }
  for (const auto& [fitid, posted, amount] : found.fitids_with_other_amounts) {
    m_notes.push_back(
        FillText(TextId::kStatementFitidOtherAmount, name, fitid, DayText(posted), amount.ToString()));
  }
}

EBStatus OnlineQItemAcctStmt::RecordInterval(ZEBBank& store, BankStatementInterval& interval,
                                             const std::optional<OEDateTime>& end_date) const {
  const ONLINE_DATE_TYPE next_online =
      NextOnlineDate(TimeToONLINE_DATE_TYPE(GetHostTime()), m_download_interval_hours, m_account);
  interval.SetLastAccessedDate(TodayWithoutTime());
  interval.SetNextOnlineDate(ONLINE_DATE_TYPEToOEDateTime(next_online));
  if (end_date) {
    const OEDateTime start = NextRequestDate(*end_date, m_account);
    interval.SetNextRequestDate(start);
    TheAppFileClass().SaveNextDownloadDate(m_account, OEDateTimeToDate(start));
  }

  const std::optional<ZEBAcctData> before = store.GetAcctInfo(m_account);
  interval.SetLastNumTx(m_num_new);
  interval.SetTotalNumTx(static_cast<uint32_t>(m_num_new) + (before ? before->total_num_tx : 0));
  return interval.Store(store) ? EBStatus::kOk : EBStatus::kCannotApplyResponse;
}

EBStatus OnlineQItemAcctStmt::ProcessResponse(RpxRecvBuff& reader) {
  const std::unique_ptr<ZEBBank> store = TheAppClass().NewZEBBank();
  m_rpx = std::make_shared<RpxStatement>();
  m_rpx->interval = TheAppClass().NewBankStatementInterval(m_account);
  m_rpx->transactions = TheAppClass().NewBankTransList(m_account);

  EBStatus status = EBStatus::kOutOfResources;
  if (store && m_rpx->interval && m_rpx->transactions) {
    std::ignore = m_rpx->interval->Restore(*store);  // There is none before the first statement.
    const uint16_t kept = m_rpx->interval->GetSequenceNumber();
    m_rpx->from_lowest = kept == 0 || kept == BankStatementInterval::kNoSequenceNumber;
    status = reader.ProcessStatement(*this);
  }
  if (status == EBStatus::kOk) status = RecordData(*store, reader);
  m_rpx.reset();
  SetDownloadStatus(status);
  return status;
}

EBStatus OnlineQItemAcctStmt::HandleStmtHeader(const RPX_STMTHDR_RESP_TAG& header) {
  const EBStatus status = StatusOfHeader(header.status);
  if (status == EBStatus::kRpxStatementAccountClosed && m_rpx) {
    m_rpx->interval->SetAccountStatus(EBAccountStatus::kClosed);
  }
  SetDownloadStatus(status);
  return status;
}

EBStatus OnlineQItemAcctStmt::HandleStmtDetail(const RPX_STMTDTL_RESP& detail) {
  if (!m_rpx || m_rpx->transactions->NewTransaction() == nullptr) return EBStatus::kCannotApplyResponse;
  // Either of two transactions under one number could be the bank's, and the next download starts after it.
  if (const auto [earlier, is_first] = m_rpx->details.try_emplace(detail.sequence_number, detail);
      !is_first && earlier->second != detail) {
    ConnLog(LogLevel::kError,
            "Two different transactions have the sequence number {}; the statement is not used",
            detail.sequence_number);
    m_reused_sequence = detail.sequence_number;
    return EBStatus::kSequenceReused;
  }
  SaveLastSequenceNumber(detail.sequence_number);

  const bool debit = detail.debit_credit == RpxDebitCredit::kDebit;
  const bool negative = debit != IsLiability(EBCache::GetAcctType(m_account));
  const auto type = detail.transaction_type == RPX_STMTDTL_RESP::kUnknownType
                        ? EBStmtTransactionType::kGeneric
                        : static_cast<EBStmtTransactionType>(detail.transaction_type);

  BankTransList& list = *m_rpx->transactions;
  list.SetCurrSeqNbr(detail.sequence_number);
  list.SetCurrName(detail.name);
  list.SetCurrMemo(detail.memo);
  list.SetCurrTransDate(ONLINE_DATE_TYPEToOEDateTime(detail.transaction_date));
  list.SetCurrPostingDate(ONLINE_DATE_TYPEToOEDateTime(detail.posting_date));
  list.SetCurrCrDbField(debit ? TxBankCode::kDebit : TxBankCode::kCredit);
  list.SetCurrTransType(type);
  list.SetCurrAmount(FromHundredths(negative ? -int64_t{detail.amount} : detail.amount));
  list.SetCurrSicCode(detail.sic_code);
  if (IsCheckNumber(detail.check_number, type)) list.SetCurrNumField(detail.check_number);
  return list.PutCurrTrans() ? EBStatus::kOk : EBStatus::kCannotApplyResponse;
}

// The next download asks for what follows the last number of the unbroken run after the one that this one
// asked after, in whatever order the details came. So what a jump in the numbers passed over comes then, and
// what followed the jump comes again, to be stored once. A first download asked for all there is, so its run
// starts at the lowest number, which need not be 1.
void OnlineQItemAcctStmt::SaveLastSequenceNumber(uint16_t sequence_number) {
  if (!m_rpx) return;
  m_rpx->details.try_emplace(sequence_number);
  if (std::optional<uint16_t>& lowest = m_rpx->lowest;
      m_rpx->from_lowest && (!lowest || sequence_number < *lowest)) {
    // A number just below the run's start extends the run at its front; any other is a run of one.
    if (!lowest || sequence_number + 1 != *lowest) m_rpx->interval->SetSequenceNumber(sequence_number);
    lowest = sequence_number;
  }
  const uint16_t kept = m_rpx->interval->GetSequenceNumber();
  uint16_t last = kept == BankStatementInterval::kNoSequenceNumber ? 0 : kept;
  while (last + 1 < BankStatementInterval::kNoSequenceNumber && m_rpx->details.contains(last + 1)) {
    ++last;
  }
  if (last != kept && last != 0) m_rpx->interval->SetSequenceNumber(last);
}

EBStatus OnlineQItemAcctStmt::HandleStmtTrailer(const RPX_STMTTRL_RESP& trailer) {
  if (!m_rpx) return EBStatus::kCannotApplyResponse;
  const int64_t ledger = trailer.ledger_balance;
  const OEDateTime balance_date = ONLINE_DATE_TYPEToOEDateTime(trailer.balance_date);

  BankStatementInterval& interval = *m_rpx->interval;
  interval.SetLedgerBalance(FromHundredths(IsLiability(trailer.account_type) ? -ledger : ledger));
  interval.SetLedgerBalanceDate(balance_date);
  interval.SetAvailBalance(FromHundredths(trailer.available_balance));
  interval.SetAvailBalanceDate(balance_date);
  if (trailer.extended) CopyCardFields(trailer, m_rpx->card_closing.emplace(m_account));
  return EBStatus::kOk;
}

EBStatus OnlineQItemAcctStmt::RecordData(ZEBBank& store, const RpxRecvBuff& reader) {
  if (m_type == EBAccountType::kCreditCard && m_rpx->card_closing) {
    if (!store.WriteCreditCardClosing(*m_rpx->card_closing)) return EBStatus::kCannotApplyResponse;
    m_has_card_balance = m_rpx->card_closing->GetBalanceClose().IsNegative();
  }
  if (BankTransList& transactions = *m_rpx->transactions; transactions.GetNumTrans() > 0) {
    ShowStoring(StoringShare(transactions.GetNumTrans(), reader), m_account);
    if (!StoreTransactions(store, transactions)) return EBStatus::kCannotApplyResponse;
  }
  return RecordInterval(store, *m_rpx->interval, std::nullopt);
}

void OnlineQItemAcctStmt::AddToSummary(OnlineSummary& summary) {
  const EBStatus status = GetDownloadStatus();
  if (AddAnotherAccountToSummary(summary)) return;
  for (const std::string& note : m_notes) summary.List(SummaryCategory::kNotices).AddEntry(note);
  if (status != EBStatus::kOk) {
    const bool unknown_account = status == EBStatus::kAccountNotSetUp && m_account == kNoAccount;
    std::string text =
        unknown_account ? StatusTextAbout(status, m_number, kNoBID) : BuildOnlineErrorText(status, m_account);
    if (m_unreadable) {
      text = FillText(TextId::kStatementValueUnreadable, GetAccountDescription(m_account),
                      m_unreadable->element, m_unreadable->text);
    }
    if (m_missing)
      text = FillText(TextId::kStatementValueMissing, GetAccountDescription(m_account), *m_missing);
    if (m_unusable_rate) {
      text = FillText(TextId::kStatementRateUnusable, GetAccountDescription(m_account), *m_unusable_rate);
    }
    if (m_reused_sequence && status == EBStatus::kSequenceReused) {
      text = FillText(TextId::kStatusStatementSequenceReused, std::to_string(ToNumber(status)),
                      GetAccountDescription(m_account), "", "", std::to_string(*m_reused_sequence));
    }
    // Other statements of the answer were stored, so the user must learn which one was not.
    if (const std::string account = GetAccountDescription(m_account);
        !account.empty() && text.find(account) == std::string::npos) {
      text += " " + FillText(TextId::kStatementErrorAccount, account);
    }
    summary.Errors().AddEntry(text);
    if (IsExplainedByBank(status)) {
      AddFIErrorToSummary(summary.Errors(), NameOfBank(EBCache::AcctRefToBPBID(m_account)));
    }
    return;
  }

  SummaryList& statements = summary.List(SummaryCategory::kStatements);
  const std::string name = GetBankAccountName(m_account);
  statements.AddToCount();
  summary.AddNewTransactions(m_num_new);
  if (m_num_new > 0 || m_num_replaced > 0 || m_num_deleted > 0 || !m_has_card_balance) {
    summary.TellNewTransactions(m_account, m_num_new, m_num_replaced, m_num_deleted);
  }
  if (m_has_card_balance) {
    summary.AddCardBalance();
    statements.AddParagraph(FillText(TextId::kStatementCardBalance, name));
  }
}

OnlineQItemZacAcctStmt::OnlineQItemZacAcctStmt(AcctRef account) : OnlineQItemAcctStmt(account) {
  SetItemType(OLQUEUE_ITEM_TYPE::kCardStatement);
  const std::optional<AcctInfoListItem> item = EBCache::AcctRefToAcctItem(account);
  m_delivered_by_hub = item && item->modem;
}

}  // namespace zentor
