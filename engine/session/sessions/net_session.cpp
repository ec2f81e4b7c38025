#include "engine/session/sessions/net_session.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <tuple>
#include <utility>

#include "engine/core/secure_url.h"
#include "engine/host/app_class.h"
#include "engine/host/app_session.h"
#include "engine/host/app_test.h"
#include "engine/host/conn_log.h"
#include "engine/protocol/ofx/oe_recv_buff.h"
#include "engine/protocol/ofx/oe_send_buff.h"
#include "engine/protocol/ofx/ofx_files.h"
#include "engine/protocol/ofx/ofx_maps.h"
#include "engine/queue/items/online_q_item_change_pin.h"
#include "engine/queue/items/online_q_item_data_sync.h"
#include "engine/queue/items/online_q_item_signon.h"
#include "engine/queue/items/online_q_item_xfer.h"
#include "engine/queue/online_summary.h"
#include "engine/queue/recv_q.h"
#include "engine/queue/send_q.h"
#include "engine/session/error_text.h"
#include "engine/session/held_elsewhere.h"
#include "engine/session/ofx/oe_helper.h"
#include "engine/session/ofx/ofx_error_recovery.h"
#include "engine/session/session_error.h"
#include "engine/session/session_list.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/zeb.h"
#include "platform/ofx/objects/oe_envelopes.h"
#include "platform/ofx/oe_utility.h"

namespace zentor {
namespace {

constexpr uint16_t kDefaultTimeoutSeconds = 180;
// However long a bank's profile asks for, a stalled bank must not keep the run waiting for hours.
constexpr uint16_t kLongestTimeoutSeconds = 600;
constexpr size_t kMinCertificateIDLength = 20;
constexpr uint32_t kPostErrorStage = 200;

// The ids that an instruction holds are those of the server that it went to and that answered about it.
class AddressContext {
 public:
  explicit AddressContext(std::string_view url) { EBCache::SetAddressContextForProcessingOFX(url); }
  ~AddressContext() { EBCache::SetAddressContextForProcessingOFX({}); }
  AddressContext(const AddressContext&) = delete;
  AddressContext& operator=(const AddressContext&) = delete;
};

// RPX tells a user's transmissions apart by their time, so no two sessions share one. The first takes the
// second after this run's first need of one: a run cut short in that second may have sent under it.
TimeValue NextSessionTime() {
  static TimeValue last = std::time(nullptr);
  last = std::max<TimeValue>(std::time(nullptr), last + 1);
  return last;
}

// What the bank must take once: it keeps the TRNUID that it first goes under, and goes again under that
// alone.
bool KeepsItsTransUID(const OnlineQItem& item) {
  return item.IsA(OLQUEUE_ITEM_TYPE::kPayment) || item.IsA(OLQUEUE_ITEM_TYPE::kIntraTransfer) ||
         item.IsA(OLQUEUE_ITEM_TYPE::kTransfer) || item.IsA(OLQUEUE_ITEM_TYPE::kBankEmail) ||
         item.IsA(OLQUEUE_ITEM_TYPE::kPaymentEmail);
}

AcctRef SyncAccountOf(const OnlineQItem& item, OETagID sync) {
  if (!IsAcctSyncTag(sync)) return kNoAccount;
  if (item.GetAcctRef() == kNoAccount && item.IsA(OLQUEUE_ITEM_TYPE::kIntraTransfer)) {
    return static_cast<const OnlineQItemXfer&>(item).AcctRefFrom();
  }
  return item.GetAcctRef();
}

}  // namespace

EBStatus NetStatusToEBStatus(OENetStatus status) {
  switch (status) {
    case OENetStatus::kOk: return EBStatus::kOk;
    case OENetStatus::kNoNetwork:
    case OENetStatus::kNotOpen:
    case OENetStatus::kCannotInitialize: return EBStatus::kCannotOpenConnection;
    case OENetStatus::kSendFailed:
    case OENetStatus::kCannotMakeRequest:
    case OENetStatus::kConnectionLost:
    case OENetStatus::kConnectionReset: return EBStatus::kPostFailed;
    case OENetStatus::kAnswerIncomplete:
    case OENetStatus::kNoAnswer: return EBStatus::kAnswerIncomplete;
    case OENetStatus::kTimedOut: return EBStatus::kTimedOut;
    case OENetStatus::kHttpRequestRefused: return EBStatus::kHttpRequestRefused;
    case OENetStatus::kAnswerTooLarge: return EBStatus::kAnswerTooLarge;
    case OENetStatus::kHostNotFound:
    case OENetStatus::kCannotConnect: return EBStatus::kServerUnreachable;
    case OENetStatus::kSecureConnectionFailed: return EBStatus::kSecureConnectionFailed;
    case OENetStatus::kBadServerAddress: return EBStatus::kBadServerAddress;
    case OENetStatus::kCertificateUntrusted: return EBStatus::kCertificateUntrusted;
    case OENetStatus::kCertificateExpired: return EBStatus::kCertificateExpired;
    case OENetStatus::kCertificateWrongHost: return EBStatus::kCertificateWrongHost;
    case OENetStatus::kCancelled: return EBStatus::kCancelled;
    case OENetStatus::kServerUnavailable: return EBStatus::kServerUnavailable;
    case OENetStatus::kUnexpectedHttpStatus: return EBStatus::kUnexpectedHttpStatus;
  }
  ConnLog(LogLevel::kDiagnostic, "NetConnectionMgr::NetStatusToEBStatus: Unknown net status {}",
          ToNumber(status));
  return EBStatus::kUnknownNetworkError;
}

NetSession::ScopedRequest::ScopedRequest(NetSession& session, OENetAccess& net) : m_session(session) {
  m_session.m_request = net.NewRequest();
}

NetSession::ScopedRequest::~ScopedRequest() {
  m_session.m_request.reset();
}

NetSession::NetSession(BID bank, std::string_view url, const OlAccessInfo* access)
    : OnlineSession(bank, access), m_url(url) {}

std::unique_ptr<SendBuff> NetSession::CreateSendBuff() {
  auto writer = std::make_unique<OESendBuff>();
  writer->SetOutputMode(OFXOutputModeFor(GetBID()));
  return writer;
}

std::unique_ptr<RecvBuff> NetSession::CreateRecvBuff(OEBuffer& answer) {
  return std::make_unique<OERecvBuff>(answer);
}

std::unique_ptr<ErrorRecovery> NetSession::CreateErrorRecovery() {
  return UsesFileRecovery() ? std::make_unique<OfxErrorRecovery>(GetBID()) : nullptr;
}

std::string NetSession::GetProgressText() const {
  return "Sending Online Instructions";
}

// ---- Building the request

EBStatus NetSession::Init(const SessionItem* item) {
  m_session_time = NextSessionTime();
  MakeSendBuff();
  if (const EBStatus status = EnsureQueues(); status != EBStatus::kOk) return status;

  GetSendQ()->SetSessionHandle(GetSessionHandle());
  if (!IsRecoverySession()) {
    const EBStatus status = GetSendQ()->Validate(SendQ::Check::kStillValid, /*multi_fi=*/false);
    if (status != EBStatus::kOk) return status;
  }
  return BuildRequest(item);
}

EBStatus NetSession::BuildRequest(const SessionItem* item) {
  if (UsesFileRecovery()) AssignFileUIDs();
  // A bank that the cache does not know yet may still be asked for its profile.
  const EBStatus signon = AddSignonItem(/*prepare=*/true);
  if (signon != EBStatus::kOk && signon != EBStatus::kMissingObject) return signon;

  AppendRelatedItems();
  SendQ& queue = *GetSendQ();
  for (int i = 0, count = queue.NumItems(); i < count; ++i) {
    OnlineQItem& queued = *queue.GetItem(i);
    if (!queued.IsMarked() || queued.IsA(OLQUEUE_ITEM_TYPE::kSignon)) continue;
    queued.SetCurrentUser(GetUserID());
    if (!Carries(queued, item)) continue;
    if (IsHeldByAnotherServer(queued, m_url)) {
      GiveUpForAnotherServer(queued);
      queued.Mark(false);
      continue;
    }
    AddQueuedItem(queued);
  }
  return GetSendBuff()->BuildRequest();
}

void NetSession::AssignFileUIDs() {
  m_new_file_uid = OEUtility::GenerateTransactionID();
  std::string old_file_uid;
  if (ErrorRecovery* recovery = GetErrorRecovery()) {
    recovery->SetUserID(GetUserID());
    if (recovery->Get(RECOVERY_READ_DESC::kByBank)) old_file_uid = recovery->GetOldRecoveryID();
  }
  GetSendBuff()->SetFileUIDs(m_new_file_uid, old_file_uid);
}

OnlineQItem& NetSession::QueueSignonItem(SERVICE_TYPE service) {
  m_signon = GetSendQ()->Add(
      std::make_unique<OnlineQItemSignon>(GetBID(), m_session_time, m_url, &GetAccessInfo(), service));
  m_signon->SetSessionHandle(GetSessionHandle());
  return *m_signon;
}

EBStatus NetSession::AddSignonItem(bool prepare) {
  OnlineQItem& signon = QueueSignonItem(GetServiceType());
  if (!prepare) return EBStatus::kOk;
  if (const EBStatus status = signon.PrepareSendData(*GetSendBuff()); status != EBStatus::kOk) return status;

  const BankHandle handle = EBCache::MapBIDToHandle(GetBID());
  if (handle == kNoBankHandle) return EBStatus::kMissingObject;
  return HasNewPin() && EBCache::IsBankOFX(handle) ? AddChangePinItem(GetAccessInfo(), GetBID())
                                                   : EBStatus::kOk;
}

EBStatus NetSession::AddChangePinItem(const OlAccessInfo& access, BID bank) {
  OnlineQItem& change = *GetSendQ()->Add(std::make_unique<OnlineQItemChangePin>(access, bank));
  change.SetSessionHandle(GetSessionHandle());
  return change.PrepareSendData(*GetSendBuff());
}

void NetSession::AppendRelatedItems() {
  SendQ& queue = *GetSendQ();
  for (int i = 0, count = queue.NumItems(); i < count; ++i) {
    if (OnlineQItem& item = *queue.GetItem(i); item.IsMarked()) item.AppendRelatedItems(queue);
  }
}

bool NetSession::Carries(const OnlineQItem& queued, const SessionItem* item) const {
  return !queued.IsFileAdded() && (GetUserID().IsEmpty() || queued.MatchesUser(GetUserID())) &&
         (item == nullptr || item->HasMsgSetID(OEMessageSetRq::MsgIDToMsgSetID(queued.GetMsgID())));
}

void NetSession::AddQueuedItem(OnlineQItem& queued) {
  if (KeepsItsTransUID(queued)) queued.AddUniqueID(queued.GetTransUID().View());
  queued.SetSessionHandle(GetSessionHandle());
  if (queued.NeedsSync() && !TheAppTest().SkipSyncWrappers()) AddSyncItem(queued);
  WriteItem(queued);
}

bool NetSession::WriteItem(OnlineQItem& item) {
  const EBStatus status = item.PrepareSendData(*GetSendBuff());
  if (status != EBStatus::kOk) RefuseItem(item, status);
  return status == EBStatus::kOk;
}

void NetSession::RefuseItem(OnlineQItem& item, EBStatus status) {
  item.SetDownloadStatus(status);
  item.Mark(false);
  if (OnlineSummary* summary = TheAppSession().GetOnlineSummary()) {
    summary->Errors().AddEntry(BuildOnlineErrorText(status, item.GetAcctRef()));
  }
}

void NetSession::AddSyncItem(OnlineQItem& item) {
  if (!item.IsMarked() || !item.NeedsSync() || !EBCache::IsBankOFX(EBCache::MapBIDToHandle(GetBID()))) return;

  const OEHelper helper(GetBID());
  const OETagID tag = OESyncRq::MsgIDToSyncWrapper(item.GetMsgID());
  if (!helper.IsSyncTagEnabled(nullptr, tag, &item)) return item.SetNeedsSync(false);

  const AcctRef account = SyncAccountOf(item, tag);
  OnlineQItem* sync = FindSyncItem(tag, account);
  if (sync == nullptr) {
    std::unique_ptr<OnlineQItemDataSync> made = TheAppClass().NewOnlineQItemDataSync(
        tag, GetBID(), account, GetUserID(), helper.IsSyncModeOne(item.GetMsgID()));
    if (made) made->SetServerAddress(m_url);
    sync = GetSendQ()->Add(std::move(made));
    if (sync == nullptr) return item.SetNeedsSync(false);
    sync->SetSyncPartner(sync);
    sync->SetSessionHandle(GetSessionHandle());
    sync->Mark(sync->PrepareSendData(*GetSendBuff()) == EBStatus::kOk);
  }
  // Without its wrapper the request still goes, as a plain transaction.
  if (!sync->IsFileAdded()) return item.SetNeedsSync(false);
  item.SetSyncPartner(sync);
}

OnlineQItem* NetSession::FindSyncItem(OETagID tag, AcctRef account) const {
  const auto found = std::find_if(GetSendQ()->begin(), GetSendQ()->end(), [&](const auto& item) {
    return item->IsA(OLQUEUE_ITEM_TYPE::kDataSync) && item->MatchesSession(GetSessionHandle()) &&
           item->MatchesMsgID(tag) && item->GetAcctRef() == account;
  });
  return found != GetSendQ()->end() ? found->get() : nullptr;
}

// ---- The exchange

EBStatus NetSession::Execute(OENetAccess& net) {
  if (m_send_state == SendState::kSent) return EBStatus::kMissingObject;
  if (m_aborted) return EBStatus::kCancelled;
  // Refused before anything is recorded as sent, since the bank will never see it.
  if (const EBStatus status = CheckSecureURL(m_url); status != EBStatus::kOk) return status;

  const ScopedRequest request(*this, net);
  if (!request) return EBStatus::kCannotPrepareRequest;
  // A payment that left without its transaction id on disk could be sent again under a new one.
  if (!RecordItemsAsSent()) return EBStatus::kCannotStore;

  OEBuffer body;
  WriteRequestBody(body);
  LogRequest();
  const EBStatus status = Exchange(body);
  body.Clear();
  return m_aborted ? EBStatus::kCancelled : status;
}

bool NetSession::RecordItemsAsSent() {
  const SendQ::Recording recording =
      IsRecoverySession() ? SendQ::Recording::kRecovering : SendQ::Recording::kSending;
  GetSendQ()->SetSessionHandle(GetSessionHandle());
  {
    const CachedTransactions batch;
    const AddressContext sent_to(m_url);
    if (!GetSendQ()->RecordBeforeSend(m_session_time, recording)) return false;
  }
  return ZEB().Flush();
}

EBStatus NetSession::Exchange(const OEBuffer& body) {
  // The bank may act on the request even if we never see its answer, so it is on disk before it leaves.
  ErrorRecovery* recovery = GetErrorRecovery();
  if (recovery != nullptr && !SaveForRecovery(*recovery)) return EBStatus::kCannotPrepareRequest;

  const bool forced_failure = recovery != nullptr && IsFailureForced();
  if (!forced_failure) {
    const uint16_t timeout =
        m_timeout != 0 ? std::min(m_timeout, kLongestTimeoutSeconds) : kDefaultTimeoutSeconds;
    ConnLog(LogLevel::kMilestone, "The answer is awaited for at most {} seconds", timeout);
    GetRequest().SetTimeout(timeout);
    if (!PrepareRequest()) return EBStatus::kCannotPrepareRequest;
  }
  const EBStatus status = forced_failure ? NetStatusToEBStatus(OENetStatus::kSendFailed) : PostAndRead(body);
  if (recovery != nullptr) UpdateRecovery(*recovery, status);
  return status;
}

bool NetSession::SaveForRecovery(ErrorRecovery& recovery) {
  // The saved request is the only copy of the first attempt, and stays as it is.
  if (IsRecoverySession()) return true;

  recovery.SetUserID(GetUserID());
  if (!recovery.SaveTransmission(*GetSendBuff())) return false;
  AddRecoveryData();
  recovery.SetPinChangeInProgress(HasNewPin());
  recovery.SetURL(m_url);
  recovery.SetSignonRealm(GetAccessInfo().GetSignonRealm());
  return recovery.BeginRecoverySession(m_session_time, GetSendBuff(), /*upgrade=*/false);
}

bool NetSession::IsFailureForced() const {
  switch (TheAppTest().ForceErrorRecovery()) {
    case ForceRecoveryRetCode::kAll: return true;
    case ForceRecoveryRetCode::kBanking: return GetServiceType() == SERVICE_TYPE::kBanking;
    case ForceRecoveryRetCode::kBillPay: return GetServiceType() == SERVICE_TYPE::kBillPay;
    default: return false;
  }
}

bool NetSession::PrepareRequest() {
  const bool by_host = TheAppTest().UseCertFile();
  const bool first = by_host ? TheAppSession().TestRequestHook(*m_request) : m_request->PrepareTrustedRoots();
  const bool second =
      by_host ? TheAppSession().TestResponseHook(*m_request) : m_request->PrepareServerCheck();
  return first || second;
}

void NetSession::AddCertificateIDs() {
  for (const std::string& id : m_certificate_ids) {
    if (id.size() >= kMinCertificateIDLength) m_request->AddCertificateID(id);
  }
}

void NetSession::WriteRequestBody(OEBuffer& body) {
  WriteRequestHeader(body);
  body.Write(GetSendBuff()->Bytes());
}

EBStatus NetSession::PostAndRead(const OEBuffer& body) {
  BeforeSend();
  AddCertificateIDs();
  const OENetStatus status = Post(body, GetProgressText(), m_answer);
  if (status != OENetStatus::kOk) return NetStatusToEBStatus(status);

  LogResponse(m_answer);
  // The answer to an aborted exchange is not processed now; recovery fetches it again.
  return m_aborted ? EBStatus::kCancelled : HandleResponse(m_answer);
}

OENetStatus NetSession::Post(const OEBuffer& body, std::string_view progress_text, OEBuffer& answer) {
  m_send_state = SendState::kSending;
  TheAppSession().ShowStatusText(progress_text);
  // The hub's sessions post without going through Execute.
  OENetStatus status =
      CheckSecureURL(m_url) == EBStatus::kOk ? m_request->Post(m_url, body) : OENetStatus::kBadServerAddress;
  m_send_state = SendState::kSent;
  SessionError::TheSessionError().SetErrorDetail({kPostErrorStage, static_cast<uint32_t>(status)});

  uint32_t length = 0;
  if (status == OENetStatus::kOk) status = m_request->GetContentLength(length);
  if (status == OENetStatus::kOk) m_request->ReadAnswer(answer);
  return status;
}

void NetSession::LogRequest() {
  const std::string_view request = AsText(GetSendBuff()->Bytes());
  OFXSaveSendData(request);
  OFXDeleteLogFile(/*check_size=*/true);
  OFXLogSendData(request, m_url);
}

void NetSession::LogResponse(const OEBuffer& answer) {
  OFXLogRecvData(answer.View(), m_url);
}

bool NetSession::Abort() {
  const bool repeated = std::exchange(m_aborted, true);
  if (!m_request || m_send_state != SendState::kSending) return false;

  if (repeated) {
    ConnLog(LogLevel::kDiagnostic, "Session abort - repeated");
  } else {
    ConnLog(LogLevel::kDiagnostic, "Session abort - aborting request");
    m_request->Cancel();
  }
  return true;
}

// ---- The answer

EBStatus NetSession::HandleResponse(OEBuffer& answer) {
  MakeRecvBuff(answer);
  ClaimRecvQ();
  const EBStatus status = GetRecvBuff()->Parse();
  return status != EBStatus::kOk ? status : GetRecvBuff()->ProcessCritical(*GetRecvQ());
}

EBStatus NetSession::ProcessResults() {
  if (GetRecvBuff() == nullptr) return EBStatus::kNoBuffer;

  ClaimRecvQ();
  EBCache::SetBIDcontextForProcessingOFX(GetBID());
  EBCache::SetUserContextForProcessingOFX(GetUserID());
  const AddressContext answered_by(m_url);
  const EBStatus status = GetRecvBuff()->ProcessResponses(*GetRecvQ());
  EBCache::SetUserContextForProcessingOFX({});
  EBCache::SetBIDcontextForProcessingOFX(kNoBID);
  if (IsRecoverySession()) FinishRecoveryOnceSignedOn();
  m_processed_in_part = status != EBStatus::kOk && IsSignedOn();
  return status;
}

bool NetSession::IsSignedOn() const {
  return m_signon != nullptr && m_signon->GetDownloadStatus() == EBStatus::kOk;
}

std::vector<OnlineQItem*> NetSession::GetUnsummarizedItems() const {
  if (!m_processed_in_part) return {};
  std::vector<OnlineQItem*> items;
  for (const auto& item : *GetRecvQ()) {
    if (item->MatchesSession(GetSessionHandle()) && !item->IsSummarized()) items.push_back(item.get());
  }
  return items;
}

// When a write below fails, the record stays unfinished. That is safe: the next run sends the same request
// again, and the bank recognises it.
void NetSession::UpdateRecovery(ErrorRecovery& recovery, EBStatus status) {
  if (IsRecoverySession()) {
    // Whatever became of this attempt, the first is unresolved until the bank has accepted the sign-on.
    recovery.SetStatus(SessionXmitStatus::kNeedsRecovery);
    FinishRecoveryOnceSignedOn();
    if (!recovery.IsFinished()) std::ignore = recovery.Put();
  } else if (status == EBStatus::kOk) {
    FinishTransmission(recovery);
  } else {
    std::ignore = recovery.EndRecoverySession(status);
  }
}

void NetSession::FinishRecoveryOnceSignedOn() {
  ErrorRecovery& recovery = *GetErrorRecovery();
  if (!recovery.IsFinished() && IsSignedOn()) FinishTransmission(recovery);
}

void NetSession::FinishTransmission(ErrorRecovery& recovery) {
  recovery.SetOldRecoveryID(m_new_file_uid);
  std::ignore = recovery.ClearRecovery();
}

}  // namespace zentor
