/*
 * Downloads the statements of one card account in a chain of posts and stores the results.
 * SetupFromQueue has to succeed first, because it creates the m_replies that Execute tests for.
 * Execute then goes through Register, CheckCycles, GetCycles and GetInterval, and the reply reader
 * gathers what ProcessResults and AddToSummary use afterwards. A failed post ends the exchange,
 * while m_status keeps the first failure for the summary. A failure noted by the end of GetCycles
 * also keeps the closing out of the store.
 */
#include "engine/session/hub/zac_net_session.h"

#include <algorithm>
#include <limits>

#include "engine/core/conversions.h"
#include "engine/core/dates.h"
#include "engine/host/app_class.h"
#include "engine/host/app_date.h"
#include "engine/host/app_ui.h"
#include "engine/host/app_util.h"
#include "engine/host/globals.h"
#include "engine/host/host_text.h"
#include "engine/host/text_id.h"
#include "engine/protocol/zac/zac_amounts.h"
#include "engine/protocol/zac/zac_codec.h"
#include "engine/protocol/zac/zac_log.h"
#include "engine/protocol/zac/zac_reply_reader.h"
#include "engine/queue/answer_checks.h"
#include "engine/queue/online_summary.h"
#include "engine/queue/send_q.h"
#include "engine/session/error_text.h"
#include "engine/session/hub/hub_reply.h"
#include "engine/session/session_error.h"
#include "engine/store/accounts/zeb_bank.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/transactions/bank_statement_interval.h"
#include "engine/store/transactions/cc_statement_closing.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

using enum EBStatus;

// The open end of an interval. BuildStatementRequest sends both ends as int32_t, so this is the
// latest time that survives the cast.
constexpr TimeValue kEndOfTime = std::numeric_limits<int32_t>::max();

// A charge can be posted some days after the cycle that it was made in has closed.
constexpr TimeValue kIntervalOverlap = 4 * 24 * 60 * 60;

constexpr size_t kMaxRequestBody = std::numeric_limits<uint16_t>::max();
constexpr int kWholeProgressRange = 100;

// The registration and the cycle check carry nothing of their own but the card's numbers, so a service that
// calls one of them a bad message has not found the card.
bool RefusesTheCard(EBStatus refusal) {
  return refusal == kHubBadMessage;
}

}  // namespace

ZacNetSession::ZacNetSession(BID bank, std::string_view url, const OlAccessInfo* access)
    : HubNetSession(bank, url, access) {
  ZacDeleteLogFile(/*only_if_full=*/true);
  ZacOpenLogFile();
}

ZacNetSession::~ZacNetSession() {
  ZacCloseLogFile();
}

// A session handle of 0 marks an item as unclaimed. The claim is made before the account is loaded
// and stays when the loading fails, so the next session moves on to another item. Creating
// m_replies comes last and stands for success.
EBStatus ZacNetSession::SetupFromQueue() {
  const SendQ& queue = *GetSendQ();
  const auto unclaimed = std::find_if(queue.begin(), queue.end(), [](const auto& item) {
    return item->IsMarked() && item->IsA(OLQUEUE_ITEM_TYPE::kCardStatement) && item->GetSessionHandle() == 0;
  });
  if (unclaimed == queue.end()) return kCannotWriteRequest;
  (*unclaimed)->SetSessionHandle(GetSessionHandle());
  m_account = (*unclaimed)->GetAcctRef();

  const std::unique_ptr<ZEBBank> store = TheAppClass().NewZEBBank();
  const std::optional<AcctSetupInfo> setup = store ? store->GetAcctSetupInfo(m_account) : std::nullopt;
  if (!setup) return kCannotWriteRequest;
  m_setup = *setup;
  m_setup.account_number = CleanAccountNumber(setup->account_number);
  m_setup.ssn = RemoveDashesFromSSN(setup->ssn);
  m_download_interval_hours = EBCache::GetBankIntervalByHandle(EBCache::MapBIDToHandle(GetBID())).value_or(0);
  // A stored closing that lay ahead would hide every cycle until then.
  m_last_statement_date =
      std::min(ONLINE_DATE_TYPEToTime(store->GetLastStatementDate(m_account).value_or(kNoDate)),
               LatestDownloadStart());
  m_replies = std::make_unique<ZacReplyReader>(m_account);
  return kOk;
}

std::string ZacNetSession::GetProgressText() const {
  return DODGS(TextId::kProgressBanking);
}

std::string ZacNetSession::GetServiceText() const {
  return DODGS(m_service);
}

// Gives back its argument, not m_status. If a cycle has failed with kHubBadMessage and storing
// then fails too, the caller gets kCannotStore while m_status stays at kHubBadMessage.
EBStatus ZacNetSession::NoteStatus(EBStatus status) {
  if (m_status == kOk) m_status = status;
  return status;
}

EBStatus ZacNetSession::Execute(OENetAccess& net) {
  if (!m_replies) return NoteStatus(kCannotWriteRequest);
  const ScopedRequest request(*this, net);
  if (!request || !PrepareRequest()) return NoteStatus(kCannotPrepareRequest);
  AddCertificateIDs();

  const EBStatus status = Converse();
  // Assigned directly, since NoteStatus would keep an earlier failure: a cancelled run reports
  // kCancelled even when a cycle had failed before.
  if (IsAborted()) return m_status = kCancelled;
  NoteStatus(status);
  // The run's own account of the failure names the card too, rather than the session's number alone.
  if (m_card_refused) {
    // CardRefusedText puts the number of m_status into its text, so the status has to be noted
    // first.
    SessionError::TheSessionError().SetLastOnlineErrorString(CardRefusedText(), /*complete=*/true);
  }
  return status;
}

EBStatus ZacNetSession::Converse() {
  if (const EBStatus status = Register(); status != kOk) return status;
  if (const EBStatus status = CheckCycles(); status != kOk) return status;
  return GetCycles() && GetInterval() ? kOk : m_line_failure;
}

// Separates two kinds of failure. A post that fails is also kept in m_line_failure; an answer in
// which the service reports an error leaves m_line_failure as it was, and GetCycles and
// GetInterval then note the error and go on.
EBStatus ZacNetSession::Ask(const OEBuffer& request, std::string_view progress_text, OEBuffer& reply) {
  const OENetStatus posted = Post(request, progress_text, reply);
  if (posted == OENetStatus::kOk) return CheckHubReply(reply);
  m_line_failure = NetStatusToEBStatus(posted);
  return m_line_failure;
}

OEBuffer ZacNetSession::Wrap(TextId service, const ZacFieldWriter& body) {
  m_service = service;
  OEBuffer request;
  WrapRequest(request, body.Bytes());
  return request;
}

// The fields carry no names, so their order matters. Reregistration sends account number, ssn,
// card_field2 and card_field1 under the type 2 service; otherwise card_field2 is left out.
OEBuffer ZacNetSession::BuildRegistrationRequest() {
  const bool again = m_setup.registration_status == EBAcctStatus::kNeedsReregistration;
  ZacFieldWriter body(kMaxRequestBody);
  body.PutZacField(m_setup.account_number);
  body.PutZacField(m_setup.ssn);
  if (again) body.PutZacField(m_setup.card_field2);
  body.PutZacField(m_setup.card_field1);
  return Wrap(again ? TextId::kHubServiceCardRegistrationType2 : TextId::kHubServiceCardRegistration, body);
}

// One body serves three services, which differ in the times: the cycle check passes 0 and
// kEndOfTime, a cycle get passes the closing date and 0, and the interval get passes its start and
// kEndOfTime.
OEBuffer ZacNetSession::BuildStatementRequest(TextId service, TimeValue from, TimeValue to) {
  ZacLogPrintf("Account number : %s", MaskAllButLastFour(m_setup.account_number));
  ZacLogPrintf("Soc. security  : %s", MaskAllButLastFour(m_setup.ssn));
  ZacLogPrintf("Interval start : %s", from != 0 ? TimeToShortString(from) : "01/01/1970, earliest date");

  ZacFieldWriter body(kMaxRequestBody);
  body.PutZacField(m_setup.routing_number);
  body.PutZacField(m_setup.account_number);
  body.PutZacField(m_setup.ssn);
  body.PutZacField(m_setup.card_field1);
  body.PutZacField(static_cast<int32_t>(from));
  body.PutZacField(static_cast<int32_t>(to));
  return Wrap(service, body);
}

// Any status but kRegistered leads to a request. The post does not go through Ask, so a line
// failure is told by the return value alone and m_line_failure stays at kOk; Converse stops on it
// all the same.
EBStatus ZacNetSession::Register() {
  if (m_setup.registration_status == EBAcctStatus::kRegistered) return kOk;
  ZacLogPrintf("ZAC Registration Required, Type = %d", ToNumber(m_setup.registration_status));
  OEBuffer reply;
  const OENetStatus posted =
      Post(BuildRegistrationRequest(), DODGS(TextId::kProgressCardRegistration), reply);
  ZacLogPrintf("ZAC Registration Returned, Status = %d", ToNumber(posted));
  if (posted != OENetStatus::kOk) return NetStatusToEBStatus(posted);
  const EBStatus status = CheckHubReply(reply);
  m_card_refused = RefusesTheCard(status);
  return status;
}

EBStatus ZacNetSession::CheckCycles() {
  // Set before the post, because reaching this line means that the account is registered.
  // ProcessResults relies on it to store kRegistered even when the cycle check itself fails.
  m_cycle_check_done = true;
  ZacLogLine("Preparing Cycle Check");
  const OEBuffer request = BuildStatementRequest(TextId::kHubServiceCardCycleCheck, 0, kEndOfTime);
  OEBuffer reply;
  const EBStatus status = Ask(request, DODGS(TextId::kProgressCardCycleCheck), reply);
  if (status == kOk) return m_replies->ParseCycleDates(HubReplyBody(reply));
  // A refusal has to come from an answer. Testing m_line_failure keeps a failed post from being
  // reported as an unknown card.
  m_card_refused = m_line_failure == kOk && RefusesTheCard(status);
  return status;
}

bool ZacNetSession::GetCycles() {
  ZacLogLine("Preparing Cycle Get");
  ZacLogPrintf("Last statement was: %s", TimeToShortString(m_last_statement_date));
  const std::span<const TimeValue> dates = m_replies->GetCycleDates();
  for (size_t i = 0; i < dates.size(); ++i) {
    // A cycle that closed on the stored date counts as received. With a last statement of 15 March
    // and cycle dates of 15 February, 15 March and 15 April, only April is requested, and its
    // progress text gets 3 and 3, because skipped cycles count too.
    if (dates[i] <= m_last_statement_date) {
      ZacLogPrintf("Skip statement for: %s, have it already", TimeToShortString(dates[i]));
      continue;
    }
    ZacLogPrintf("Get statement for : %s", TimeToShortString(dates[i]));
    const OEBuffer request = BuildStatementRequest(TextId::kHubServiceCardCycleGet, dates[i], 0);
    OEBuffer reply;
    const EBStatus status =
        Ask(request, FormatText(TextId::kProgressCardStatement, i + 1, dates.size()), reply);
    if (m_line_failure != kOk) return false;
    NoteStatus(status == kOk ? m_replies->ParseCycleHeader(HubReplyBody(reply)) : status);
  }

  // Were a later closing stored, a cycle that failed would never be asked for again.
  m_statement_parsed = m_status == kOk && m_replies->GetClosing() != nullptr;
  if (m_statement_parsed) {
    // m_setup still holds the status from before Register ran. On a first registration the closing
    // is therefore marked as paid, and AddStatementToSummary adds no card balance for it.
    m_replies->GetClosing()->SetPaymentMade(m_setup.registration_status == EBAcctStatus::kNeedsRegistration);
  }
  return true;
}

bool ZacNetSession::GetInterval() {
  ZacLogLine("Preparing Interval Get");
  TimeValue newest_cycle = 0;
  const TimeValue latest = LatestDownloadStart();
  for (const TimeValue date : m_replies->GetCycleDates()) {
    // Dates after LatestDownloadStart count as 0, so they cannot push the start of the interval
    // forward. If the server listed no cycles, the loop does not run and the request reaches back
    // to the earliest date.
    newest_cycle = std::max({newest_cycle, date <= latest ? date : 0, m_last_statement_date});
  }
  // A newest cycle of 20 June gives a start of 16 June. Zero is passed on as it is, because
  // subtracting the overlap would make it negative.
  const TimeValue from = newest_cycle != 0 ? newest_cycle - kIntervalOverlap : 0;
  const OEBuffer request = BuildStatementRequest(TextId::kHubServiceCardIntervalGet, from, kEndOfTime);
  OEBuffer reply;
  const EBStatus status = Ask(request, DODGS(TextId::kProgressCardIntervalGet), reply);
  if (m_line_failure != kOk) return false;
  // m_statement_parsed was settled in GetCycles, so an error noted here does not hold back a
  // closing that has already been read.
  NoteStatus(status == kOk ? m_replies->ParseMiniStatement(HubReplyBody(reply)) : status);
  return true;
}

EBStatus ZacNetSession::ProcessResults() {
  const std::unique_ptr<ZEBBank> store = TheAppClass().NewZEBBank();
  if (!store) return NoteStatus(kOutOfResources);
  if (!m_cycle_check_done) return kOk;

  const CachedTransactions together;
  const bool was_registered = m_setup.registration_status == EBAcctStatus::kRegistered;
  const bool stored = (was_registered || store->SetAcctRegistration(EBAcctStatus::kRegistered, m_account)) &&
                      StoreDownload(*store);
  return stored ? kOk : NoteStatus(kCannotStore);
}

bool ZacNetSession::StoreDownload(ZEBBank& store) {
  const bool has_mini_statement = m_replies->GetMiniStatement().has_value();
  if (!m_statement_parsed && !has_mini_statement) return true;
  const std::unique_ptr<BankStatementInterval> interval = TheAppClass().NewBankStatementInterval(m_account);
  // Transactions go in before the rest, because StoreTransactions sets the m_new_transactions that
  // CountStatement uses. If they fail, neither the interval nor the closing is written.
  if (!interval || !StoreTransactions(store)) return false;

  if (has_mini_statement) {
    ApplyMiniStatement(*interval);
  } else {
    std::ignore = interval->Restore(store);  // The balance that is stored, if any, is still the latest.
  }
  if (m_statement_parsed) CountStatement(store, *interval);

  // The closing comes last: once it is stored, its cycle counts as received.
  return interval->Store(store) &&
         (!m_statement_parsed || store.WriteCreditCardClosing(*m_replies->GetClosing()));
}

bool ZacNetSession::StoreTransactions(ZEBBank& store) {
  ZACBankTransList& list = m_replies->GetTransactions();
  if (list.GetNumTrans() > 0) {
    AppUI& ui = TheAppUI();
    ui.SetProgressPercent(kWholeProgressRange);
    ui.SetProgressTextByID(TextId::kProgressStoringTransactions, m_account);
    ui.SetProgressCount(list.GetNumTrans());
    list.SetTxSource(GetDataSrc());
  }
  m_new_transactions = list.AddToStorage(store);
  return !list.HasStoreFailed();
}

void ZacNetSession::CountStatement(ZEBBank& store, BankStatementInterval& interval) const {
  const int count = m_new_transactions + store.GetAcctInfo(m_account).value_or(ZEBAcctData{}).last_num_tx;
  // Capped at 32767, the highest int16_t. With 32760 counted before and 20 new, the sum of 32780
  // is stored as 32767, while the total below grows by the full 32780.
  interval.SetLastNumTx(std::min<int>(count, std::numeric_limits<int16_t>::max()));
  interval.SetTotalNumTx(interval.GetTotalNumTx() + count);
}

void ZacNetSession::ApplyMiniStatement(BankStatementInterval& interval) const {
  const ZacReplyReader::MiniStatement& statement = *m_replies->GetMiniStatement();
  // A balance that the service gives as positive is stored as negative, while the finance charges
  // keep their sign. Widening to int64_t before the minus lets even the lowest value of a narrower
  // type be negated without overflow.
  interval.SetLedgerBalance(ZacAmount(-int64_t{statement.balance}));
  interval.SetFinanceCharges(ZacAmount(statement.finance_charges));

  const ONLINE_DATE_TYPE today = TheAppDate().GetTodayOnlineDate();
  const ONLINE_DATE_TYPE next = NextOnlineDate(today, m_download_interval_hours, m_account);
  interval.SetLastAccessedDate(ONLINE_DATE_TYPEToOEDateTime(today));
  interval.SetLedgerBalanceDate(ONLINE_DATE_TYPEToOEDateTime(today));
  interval.SetNextOnlineDate(ONLINE_DATE_TYPEToOEDateTime(next));
  ZacLogPrintf("\r\nStatement date: %s", OnlineDateToS(today));
  ZacLogPrintf("New data available on: %s", OnlineDateToS(next));
}

// The status passed in is left aside for m_status, which also holds failures that Execute did not
// return, such as a cycle whose answer could not be parsed.
void ZacNetSession::AddToSummary(OnlineSummary* summary, EBStatus /*status*/) {
  // A session that never ran has nothing to tell.
  if (summary == nullptr || (m_status == kOk && !m_cycle_check_done)) return;
  if (m_status == kOk) {
    AddStatementToSummary(*summary);
  } else if (m_status == kAnswerForAnotherAccount) {
    const std::string named = MaskAllButLastFour(m_replies->GetAnsweredAccount());
    summary->SetSessionErrorText(AnotherAccountText(m_account, named));
  } else if (m_card_refused) {
    summary->SetSessionErrorText(CardRefusedText());
  } else if (m_status == kSequenceReused || m_status == kCardEntryUnreadable) {
    const bool reused = m_status == kSequenceReused;
    summary->SetSessionErrorText(
        FillText(reused ? TextId::kStatusCardSequenceReused : TextId::kStatusCardEntryUnreadable,
                 std::to_string(ToNumber(m_status)), GetAccountDescription(m_account), "", "",
                 reused ? m_replies->GetReusedSequence() : m_replies->GetUnreadableEntry()));
  } else {
    summary->SetSessionErrorText(BuildOnlineErrorText(m_status, m_account));
  }
}

void ZacNetSession::AddStatementToSummary(OnlineSummary& summary) const {
  const CCStatementClosing* closing = m_replies->GetClosing();
  // Without a closing both flags are false, so a download without new transactions adds just to
  // the counts. A paid closing is told even with 0 new transactions; an unpaid one with 5 gives
  // both the transaction notice and the balance paragraph.
  const bool paid = closing != nullptr && closing->GetPaymentMade();
  const bool unpaid = closing != nullptr && !paid;
  const std::string name = GetBankAccountName(m_account);

  SummaryList& statements = summary.List(SummaryCategory::kStatements);
  statements.AddToCount();
  summary.AddNewTransactions(m_new_transactions);
  if (m_new_transactions > 0 || paid) {
    summary.TellNewTransactions(m_account, m_new_transactions);
  }
  if (unpaid) {
    summary.AddCardBalance();
    statements.AddParagraph(FillText(TextId::kStatementCardBalance, name));
  }
}

std::string ZacNetSession::CardRefusedText() const {
  return FillText(TextId::kStatusCardNotKnown, std::to_string(ToNumber(m_status)),
                  GetAccountDescription(m_account));
}

}  // namespace zentor
