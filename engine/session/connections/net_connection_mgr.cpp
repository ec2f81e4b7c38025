#include "engine/session/connections/net_connection_mgr.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include "engine/directory/profiles/ol_fi_info_list.h"
#include "engine/host/app_class.h"
#include "engine/host/app_session.h"
#include "engine/host/conn_log.h"
#include "engine/protocol/ofx/ofx_maps.h"
#include "engine/session/hub/rpx_helper.h"
#include "engine/session/hub/rpx_net_session.h"
#include "engine/session/hub/zac_helper.h"
#include "engine/session/hub/zac_net_session.h"
#include "engine/session/ofx/oe_helper.h"
#include "engine/session/pin_list.h"
#include "engine/session/recovery/recovery_sessions.h"
#include "engine/session/session_error.h"
#include "engine/session/session_list.h"
#include "engine/store/cache/eb_cache.h"

namespace zentor {
namespace {

enum class Protocol { kUnknownBank, kOfx, kZac, kRpx };

Protocol ProtocolOf(BID bank) {
  const BankHandle handle = EBCache::MapBIDToHandle(bank);
  if (handle == kNoBankHandle) return Protocol::kUnknownBank;
  if (EBCache::IsBankOFX(handle)) return Protocol::kOfx;
  return EBCache::IsBankZAC(handle) ? Protocol::kZac : Protocol::kRpx;
}

std::unique_ptr<NetSession> MakeUserSession(const SessionItem& item, std::string_view url) {
  switch (ProtocolOf(item.bank)) {
    case Protocol::kOfx: return std::make_unique<NetSession>(item.bank, url, &item.access);
    case Protocol::kZac: return std::make_unique<ZacNetSession>(item.bank, url, &item.access);
    case Protocol::kRpx: return std::make_unique<RpxNetSession>(item.bank, item.service, url, &item.access);
    case Protocol::kUnknownBank: break;
  }
  return nullptr;
}

std::unique_ptr<NetSession> MakeRecoverySession(BID bank, const OlAccessInfo& access) {
  const Protocol protocol = ProtocolOf(bank);
  if (protocol == Protocol::kUnknownBank) return nullptr;
  if (protocol == Protocol::kOfx) return std::make_unique<OfxRecoverySession>(bank, access);
  return std::make_unique<RpxRecoverySession>(bank, access);
}

void RecordErrorDetail(const OENetAccess& net) {
  SessionError::TheSessionError().SetErrorDetail({.value = net.GetErrorDetail()});
}

}  // namespace

bool NetConnectionMgr::BuildSessionList(BID bank, SendQ& send_queue, RecvQ& recv_queue, SessionList& list) {
  switch (ProtocolOf(bank)) {
    case Protocol::kOfx: return OEHelper(bank).BuildSessionList(send_queue, recv_queue, list);
    case Protocol::kZac: ZacHelper(bank).ZacBuildAccessRequests(send_queue, recv_queue, list); return true;
    case Protocol::kRpx: return RPXHelper(bank).BuildSessionList(send_queue, recv_queue, list);
    case Protocol::kUnknownBank: break;
  }
  return false;
}

bool NetConnectionMgr::BuildPinList(BID bank, PinList& pins, const SessionList& list) {
  switch (ProtocolOf(bank)) {
    case Protocol::kOfx: return OEHelper(bank).BuildPinList(pins, list);
    case Protocol::kZac: return true;
    case Protocol::kRpx: return RPXHelper(bank).BuildPinList(pins, list);
    case Protocol::kUnknownBank: break;
  }
  return false;
}

bool NetConnectionMgr::CreateSessions(BID bank, SessionList& list) {
  const SessionError& errors = SessionError::TheSessionError();
  return std::ranges::all_of(list, [&](SessionItem& item) {
    if (errors.IsSignOnRefused(item.GetUserID().View())) {
      item.ready = false;
      return true;
    }
    return CreateSession(bank, item) != nullptr;
  });
}

NetConnectionMgr::Endpoint NetConnectionMgr::GetProcessingURL(BID bank, OETagID msg_set) {
  const OlFIInfo* profile = OlFIInfoList::TheOlFIInfoList().GetFIInfo(bank);
  const std::optional<MsgSetProcessingURL> found =
      profile != nullptr ? profile->GetProcessingURL(msg_set, MsgSetIDToMsgSetVerID(msg_set)) : std::nullopt;
  if (!found) return {};
  return {found->url.Str(),
          found->timeout.value_or(0),
          {found->first_cert_id.value_or("").Str(), found->second_cert_id.value_or("").Str()}};
}

void NetConnectionMgr::Endpoint::ApplyTo(NetSession& session) const {
  session.SetTimeout(timeout);
  session.SetCertificateIDs(certificate_ids);
}

std::unique_ptr<OnlineSession> NetConnectionMgr::CreateSessionForItem(const SessionItem& item) {
  const Endpoint endpoint = GetProcessingURL(item.bank, item.GetMsgSetID(0));
  std::unique_ptr<NetSession> session = MakeUserSession(item, endpoint.url);
  if (!session) return nullptr;
  endpoint.ApplyTo(*session);
  session->SetFileRecovery(item.file_based_recovery);
  return session;
}

OnlineSession* NetConnectionMgr::CreateRecoverySession(BID bank, SendQ* queue, const PinListItem& pin) {
  std::unique_ptr<NetSession> session = MakeRecoverySession(bank, OlAccessInfo(pin));
  if (!session) return nullptr;
  session->SetSendQ(queue);
  if (PrepareSession(*session, nullptr) != EBStatus::kOk) return nullptr;
  return &AddSession(TheAppSession().GetNextSessionHandle(), std::move(session), SessionKind::kSpecial);
}

EBStatus NetConnectionMgr::OpenConnection(uintptr_t open_parameter) {
  if (m_net) return EBStatus::kOk;
  std::unique_ptr<OENetAccess> net = TheAppClass().NewNetAccess();
  if (!net) return EBStatus::kCannotOpenConnection;

  if (open_parameter != 0) net->SetOpenParameter(open_parameter);
  net->SetHostString(TheAppUtil().GetNetAccessString());
  net->SetUserAgent("Mozilla/2.0 (Korvel - KXN)");
  net->SetLogCallback(TheAppUtil().GetConnLogCallback());
  net->SetSessionCallback(TheAppSession().GetSessionCallback());
  const OENetStatus status = net->Open();
  RecordErrorDetail(*net);
  if (status != OENetStatus::kOk) return NetStatusToEBStatus(status);

  m_net = std::move(net);
  TheAppSession().ConnectionActive();
  return EBStatus::kOk;
}

EBStatus NetConnectionMgr::EndConnection() {
  if (!m_net) return EBStatus::kOk;
  ConnLog(LogLevel::kDiagnostic, "EndConnection: deleting access obj");
  const EBStatus status = NetStatusToEBStatus(m_net->Close());
  TheAppSession().ConnectionTerminated();
  RecordErrorDetail(*m_net);
  m_net.reset();
  return status;
}

EBStatus NetConnectionMgr::AbortConnection() {
  ConnLog(LogLevel::kDiagnostic, "Beginning Abort ...");
  for (size_t i = 0; i < GetSessionCount(); ++i) {
    ConnLog(LogLevel::kDiagnostic, "...Aborting session");
    if (NetSession* session = GetSessionAt(i).AsNetSession()) session->Abort();
  }
  return EBStatus::kOk;
}

std::vector<OnlineQItem*> NetConnectionMgr::GetUnsummarizedItems() const {
  std::vector<OnlineQItem*> items;
  for (size_t i = 0; i < GetSessionCount(); ++i) {
    if (const NetSession* session = GetSessionAt(i).AsNetSession()) {
      std::ranges::copy(session->GetUnsummarizedItems(), std::back_inserter(items));
    }
  }
  return items;
}

EBStatus NetConnectionMgr::HandleSend(OnlineSession& session) {
  if (!m_net) {
    ConnLog(LogLevel::kNotice, "NetConnectionMgr::HandleSend: no net access,assumed user canceled");
    return EBStatus::kCancelled;
  }
  NetSession* net_session = session.AsNetSession();
  return net_session != nullptr ? net_session->Execute(*m_net) : EBStatus::kMissingObject;
}

}  // namespace zentor
