#include "engine/session/session_mgr.h"

#include <optional>
#include <tuple>

#include "engine/directory/profiles/ol_fi_info_list.h"
#include "engine/directory/profiles/ol_sign_on_info.h"
#include "engine/host/app_prof_brand.h"
#include "engine/host/app_session.h"
#include "engine/host/globals.h"
#include "engine/queue/instructions/bp_payment.h"
#include "engine/queue/instructions/ol_xfer.h"
#include "engine/queue/items/online_q_item_data_sync.h"
#include "engine/queue/items/online_q_item_hb_email.h"
#include "engine/queue/items/online_q_item_payee.h"
#include "engine/queue/items/online_q_item_pi_email.h"
#include "engine/queue/items/online_q_item_pmt.h"
#include "engine/queue/items/online_q_item_xfer.h"
#include "engine/queue/recv_q.h"
#include "engine/queue/send_q.h"
#include "engine/session/connections/msg_set_connection_mgr.h"
#include "engine/session/connections/net_connection_mgr.h"
#include "engine/session/held_elsewhere.h"
#include "engine/session/pin_list.h"
#include "engine/store/accounts/eb_user_id_array.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/instructions/zeb_bill_pay.h"
#include "engine/store/instructions/zeb_xfer.h"

namespace zentor {
namespace {

SessionError& Errors() {
  return SessionError::TheSessionError();
}

EBStatus SetSessionError(EBStatus status, BID bank) {
  Errors().SetGeneralError(status, bank);
  return status;
}

// The entry was listed under a profile that may since have been replaced, with other realms.
bool ServesAnyRealm(const PinListItem& entry, BID bank) {
  const OlFIInfo* profile = OlFIInfoList::TheOlFIInfoList().GetFIInfo(bank);
  return entry.GetSignonRealm() == kTempRealm ||
         (profile != nullptr && profile->GetProfileStatus() != OlProfStatus::kUpToDate);
}

// The entry's first item carries its PIN change, and the later ones sign on with the new PIN. Gives the
// number of items served.
size_t AssignPin(const PinListItem& entry, BID bank, SessionList& items) {
  const bool any_realm = ServesAnyRealm(entry, bank);
  size_t assigned = 0;
  for (SessionItem& item : items) {
    const std::optional<std::string> realm = item.GetSignonRealm();
    if (!item.MatchesUserID(entry.GetUserID()) || !realm) continue;
    if (!any_realm && entry.GetSignonRealm() != *realm) continue;

    if (entry.IsPinChanging() && assigned != 0) {
      item.access.SetPin(entry.GetNewPin());
    } else {
      item.access.SetPin(entry.GetPin());
      item.access.SetNewPin(entry.GetNewPin());
    }
    item.access.SetSignonRealm(*realm);
    ++assigned;
  }
  return assigned;
}

bool IsProcessedInSync(OnlineQItem& item) {
  if (item.IsA(OLQUEUE_ITEM_TYPE::kPayment)) return static_cast<OnlineQItemPmt&>(item).IsProcessedInSync();
  if (item.IsA(OLQUEUE_ITEM_TYPE::kBankEmail)) {
    return static_cast<const OnlineQItemHBEmail&>(item).IsProcessedInSync();
  }
  if (item.IsA(OLQUEUE_ITEM_TYPE::kPaymentEmail)) {
    return static_cast<const OnlineQItemPIEmail&>(item).IsProcessedInSync();
  }
  return item.IsA(OLQUEUE_ITEM_TYPE::kIntraTransfer) &&
         static_cast<OnlineQItemIntraXfer&>(item).IsProcessedInSync();
}

// The synchronisation has shown that the bank has these already, so they must not be sent again.
void RemoveItemsProcessedInSync(SendQ& queue) {
  for (int i = 0; i < queue.NumItems();) {
    if (!IsProcessedInSync(*queue.GetItem(i))) {
      ++i;
      continue;
    }
    const std::unique_ptr<OnlineQItem> settled = queue.RemoveItem(i);
    if (OnlineSummary* summary = TheAppSession().GetOnlineSummary()) settled->AddToSummary(*summary);
  }
}

// A bank's payees hold the list ids that its bill-pay server gave them. When payments go to another address,
// nothing queued may name an id of the server that the payees were set up at: each is set up afresh.
EBStatus LeavePayeesWithTheirServer(BID bank, SendQ& queue) {
  if (!EBCache::IsBankOFX(EBCache::MapBIDToHandle(bank)) || !EBCache::IdentifyServices(bank).bill_pay) {
    return EBStatus::kOk;
  }
  bool moved = false;
  const OlFIInfo* profile = OlFIInfoList::TheOlFIInfoList().GetFIInfo(bank);
  const std::optional<MsgSetProcessingURL> bill_pay =
      profile != nullptr ? profile->GetProcessingURL(OETagID::kBillPayMsgSet, OETagID::kBillPayMsgSetV1)
                         : std::nullopt;
  const std::string address = bill_pay ? bill_pay->url.Str() : std::string();
  if (const EBStatus status = TheAppProfBrand().TakeBillPayAddress(bank, address, moved);
      status != EBStatus::kOk || !moved) {
    return status;
  }
  for (int i = 0; i < queue.NumItems();) {
    const auto* payee = dynamic_cast<const OnlineQItemPayee*>(queue.GetItem(i));
    if (payee != nullptr && payee->GetBank() == bank) {
      queue.DeleteItem(i);
    } else {
      ++i;
    }
  }
  return EBStatus::kOk;
}

}  // namespace

SessionMgr::SessionMgr() : m_recv_queue(std::make_unique<RecvQ>()) {
  Errors().Reset();
}

SessionMgr::~SessionMgr() {
  if (m_net_manager) m_net_manager->EndConnection();
  if (m_local_manager) m_local_manager->EndConnection();
  Errors().Reset();
}

// ---- Managers and connections

ConnectionMgr& SessionMgr::GetNetManager() {
  if (!m_net_manager) m_net_manager = std::make_unique<NetConnectionMgr>();
  return *m_net_manager;
}

LocalConnectionMgr& SessionMgr::GetLocalManager() {
  if (!m_local_manager) m_local_manager = std::make_unique<LocalConnectionMgr>();
  return *m_local_manager;
}

ConnectionMgr* SessionMgr::GetConnectionMgr(BID bank) {
  return GetConnectionMgrByMethod(
      EBCache::GetAccessMethodForBank(bank).value_or(ONLINE_ACCESS_METHOD::kNone));
}

ConnectionMgr* SessionMgr::GetConnectionMgrByMethod(ONLINE_ACCESS_METHOD method) {
  if (method == ONLINE_ACCESS_METHOD::kInternet) return &GetNetManager();
  return method == ONLINE_ACCESS_METHOD::kLocalFiles ? &GetLocalManager() : nullptr;
}

ConnectionMgr* SessionMgr::GetNextManager() const {
  return m_net_manager ? m_net_manager.get() : m_local_manager.get();
}

EBStatus SessionMgr::OpenConnection(ConnectionMgr* manager, uintptr_t open_parameter) {
  if (manager == nullptr) return EBStatus::kMissingObject;
  manager->BeginConnection();
  m_open_manager = manager;
  return manager->OpenConnection(open_parameter);
}

EBStatus SessionMgr::AcquireAndEstablishConnection(BID bank, const SessionParamBlock& params) {
  if (m_connected) {
    m_open_manager = m_current_manager;  // An import may have come between two runs.
    return EBStatus::kOk;
  }
  if (GetConnectionMgr(bank) == nullptr) return EBStatus::kNoConnectionManager;
  m_current_manager = GetNextManager();
  if (params.keep_connection) return EBStatus::kOk;

  const EBStatus status = OpenConnection(m_current_manager, params.open_parameter);
  m_connected = status == EBStatus::kOk;
  return status;
}

EBStatus SessionMgr::EndConnection(ConnectionMgr* manager, bool force) {
  if (m_open_manager == nullptr) return EBStatus::kMissingObject;
  if (manager == nullptr) manager = m_open_manager;
  if (!force && manager == m_net_manager.get()) return EBStatus::kOk;
  if (force && manager == m_current_manager) m_connected = false;
  return manager->EndConnection();
}

void SessionMgr::EndRunConnection(const SessionParamBlock& params) {
  if (m_connected && !params.keep_connection) EndConnection(m_current_manager, /*force=*/false);
}

EBStatus SessionMgr::AbortConnection(ConnectionMgr* manager) {
  if (m_open_manager == nullptr) return EBStatus::kMissingObject;
  return (manager != nullptr ? manager : m_open_manager)->AbortConnection();
}

bool SessionMgr::CreateSessions(BID bank, SessionList& list) {
  ConnectionMgr* manager = GetConnectionMgr(bank);
  return manager != nullptr && manager->CreateSessions(bank, list);
}

bool SessionMgr::CreateLocalSessions(BID bank, std::span<const std::string> files, SessionList& list) {
  return GetLocalManager().CreateLocalSessions(bank, files, list);
}

EBStatus SessionMgr::SendSessions(SessionList& list) {
  return m_open_manager != nullptr ? m_open_manager->SendSessions(list) : EBStatus::kMissingObject;
}

EBStatus SessionMgr::SendSpecialSessions(BID bank) {
  return m_open_manager != nullptr ? m_open_manager->SendSpecialSessions(bank) : EBStatus::kMissingObject;
}

void SessionMgr::ProcessResponses(ConnectionMgr& manager, SessionList& list) {
  manager.ProcessResponses(list);
}

// ---- The online run

// Whatever an earlier run left would otherwise be sent, or matched with answers, a second time.
void SessionMgr::ResetSessionItemList() {
  if (m_net_manager) m_net_manager->DeleteSessions();
  if (m_local_manager) m_local_manager->DeleteSessions();
  if (m_import_manager) m_import_manager->DeleteSessions();
  m_items.Clear();
  m_recv_queue = std::make_unique<RecvQ>();
}

bool SessionMgr::BuildSessionList(BID bank, SendQ& queue) {
  ConnectionMgr* manager = GetConnectionMgr(bank);
  return manager != nullptr && manager->BuildSessionList(bank, queue, *m_recv_queue, m_items);
}

bool SessionMgr::BuildPinList(BID bank, SendQ& queue, PinList& pins) {
  ResetSessionItemList();
  return BuildSessionList(bank, queue) && GetConnectionMgr(bank)->BuildPinList(bank, pins, m_items);
}

std::vector<std::string> SessionMgr::BuildUserIDArray(BID bank) {
  const EBUserIDArray users(bank);
  return {users.begin(), users.end()};
}

bool SessionMgr::AssignPins(BID bank, const PinList& pins) {
  size_t assigned = 0;
  for (const PinListItem& entry : pins) assigned += AssignPin(entry, bank, m_items);
  return assigned == m_items.GetCount() || EBCache::IsBankZAC(EBCache::MapBIDToHandle(bank));
}

bool SessionMgr::StartSessions(BID bank, SendQ& queue, const PinList& pins, SessionParamBlock& params) {
  ResetSessionItemList();
  TheAppSession().ResetSessionHandles();
  Errors().Reset();

  const bool migrating = EBCache::MigrationInSession();
  if (!migrating) {
    // The user chose the queued payments' dates under the model in force.
    const PmtDateModel date_model = EBCache::GetPmtDateModel(bank);
    const EBStatus status = DoPrelimBrandAndProf(bank, params);
    if (status != EBStatus::kOk || EBCache::GetPmtDateModel(bank) != date_model) return false;
    RemoveItemsLeftBehind(queue);
    if (const EBStatus moved = LeavePayeesWithTheirServer(bank, queue); moved != EBStatus::kOk) {
      SetSessionError(moved, bank);
      return false;
    }
  }
  if (!BuildSessionList(bank, queue)) return false;
  AssignPins(bank, pins);  // An item left without a PIN fails at its own sign-on.
  if (!migrating && DoPrelimSessions(bank, params) != EBStatus::kOk) return false;
  if (Errors().GetAbortFlag()) return false;

  RemoveItemsProcessedInSync(queue);
  // What a synchronisation asked about goes in this run. Left unqueued, it goes in the next.
  std::ignore = queue.AddInquiries(OnlineQItemDataSync::TakePaymentsAskedAbout());
  const EBStatus status = DoUserSessions(bank, params);
  if (status == EBStatus::kOk && Errors().GetRefusedSignOns().empty()) return true;
  // The other users' work is done, and the run still fails for the users that the bank turned away.
  if (status == EBStatus::kOk) SetSessionError(Errors().GetRefusedSignOns().front().status, bank);
  Errors().SetUserSessionsFailed();
  return false;
}

EBStatus SessionMgr::DoPrelimBrandAndProf(BID bank, SessionParamBlock& params) {
  params.cancel = false;
  EBStatus status = AcquireAndEstablishConnection(bank, params);
  if (status != EBStatus::kOk) return SetSessionError(status, bank);

  const std::optional<std::string> name = EBCache::MapBIDToBankName(bank);
  status = m_current_manager->DoPrelimBrandAndProf(bank, BuildUserIDArray(bank), /*with_marketing=*/false);
  if (status == EBStatus::kOk && EBCache::MapBIDToBankName(bank) != name) status = EBStatus::kBankRenamed;
  return SetSessionError(status, bank);
}

EBStatus SessionMgr::DoPrelimSessions(BID bank, SessionParamBlock& params) {
  params.cancel = false;
  ConnectionMgr* manager = GetConnectionMgr(bank);
  const EBStatus status =
      manager != nullptr ? manager->CreateSpecialSessions(bank, m_items) : EBStatus::kMissingObject;
  if (status == EBStatus::kNothingQueued) return SetSessionError(EBStatus::kOk, bank);
  return SetSessionError(status == EBStatus::kOk ? SendSpecialSessions(bank) : status, bank);
}

EBStatus SessionMgr::DoUserSessions(BID bank, SessionParamBlock& params) {
  params.cancel = false;
  if (!CreateSessions(bank, m_items)) return SetSessionError(EBStatus::kNoSession, bank);
  if (const EBStatus status = AcquireAndEstablishConnection(bank, params); status != EBStatus::kOk) {
    return SetSessionError(status, bank);
  }
  if (m_open_manager == nullptr) return SetSessionError(EBStatus::kMissingObject, bank);

  const EBStatus status = SendSessions(m_items);
  EndRunConnection(params);
  // The sessions before a failed one have been answered, and those answers count.
  if (m_connected && !params.cancel) ProcessResponses(*m_current_manager, m_items);
  return status;
}

// ---- Recovery and the change of provider

int16_t SessionMgr::StartRecoverySession(BID bank, SendQ* queue, const PinListItem& pin,
                                         SessionParamBlock& params) {
  params.cancel = false;
  return SetSessionError(DoRecoverySession(bank, queue, pin, params), bank) == EBStatus::kOk ? 0 : 1;
}

EBStatus SessionMgr::DoRecoverySession(BID bank, SendQ* queue, const PinListItem& pin,
                                       const SessionParamBlock& params) {
  ConnectionMgr* manager = GetConnectionMgr(bank);
  OnlineSession* session = manager != nullptr ? manager->CreateRecoverySession(bank, queue, pin) : nullptr;
  if (session == nullptr) return EBStatus::kNoSession;
  if (const EBStatus status = AcquireAndEstablishConnection(bank, params); status != EBStatus::kOk) {
    return status;
  }
  if (m_open_manager == nullptr) return EBStatus::kMissingObject;

  const EBStatus status = m_open_manager->SendSession(*session);
  EndRunConnection(params);
  return status;
}

bool SessionMgr::StartSPChangeSession(BID bank, SendQ& queue, const PinList* pins,
                                      SessionParamBlock& params) {
  params.cancel = false;
  ResetSessionItemList();
  PinList collected;
  const bool has_work = pins != nullptr
                            ? BuildSessionList(bank, queue)
                            : BuildPinList(bank, queue, collected) && collected.GetNumPins() != 0 &&
                                  TheAppSession().CollectPins(collected);
  const EBStatus status =
      has_work ? DoSPChangeSession(bank, pins != nullptr ? *pins : collected, params) : EBStatus::kOk;
  EndRunConnection(params);
  return SetSessionError(status, bank) == EBStatus::kOk;
}

EBStatus SessionMgr::DoSPChangeSession(BID bank, const PinList& pins, const SessionParamBlock& params) {
  if (!AssignPins(bank, pins)) return EBStatus::kCannotAssignPins;
  if (!GetConnectionMgr(bank)->CreateSPChangeSessions(bank, m_items)) return EBStatus::kNoSession;
  const EBStatus status = AcquireAndEstablishConnection(bank, params);
  return status == EBStatus::kOk ? SendSpecialSessions(bank) : status;
}

// ---- Single requests. Each leaves the connection open.

EBStatus SessionMgr::StartAccountInfoSession(BID bank, const PinList& pins, const SessionParamBlock& params) {
  ConnectionMgr* manager = GetConnectionMgr(bank);
  EBStatus status = OpenConnection(manager, params.open_parameter);
  if (status == EBStatus::kOk) status = manager->StartAccountInfoSession(bank, pins);
  return SetSessionError(status, bank);
}

EBStatus SessionMgr::GetFIList(const SessionParamBlock& params, SendQ& queue) {
  EBStatus status = OpenConnection(&GetNetManager(), params.open_parameter);
  if (status == EBStatus::kOk) status = m_net_manager->GetFIList(queue);
  return SetSessionError(status, kNoBID);
}

EBStatus SessionMgr::GetInitialBrandAndProfile(BID bank, const SessionParamBlock& params) {
  BID failed_bank = kNoBID;
  EBStatus status = OpenConnection(&GetNetManager(), params.open_parameter);
  if (status == EBStatus::kOk) status = m_net_manager->GetInitialBrandAndProfile(bank, failed_bank);
  return SetSessionError(status, failed_bank);
}

EBStatus SessionMgr::UpdateBrandAndProf(BID bank, std::span<const std::string> user_ids,
                                        const SessionParamBlock& params) {
  return RefreshBrandAndProf(bank, user_ids, params, /*with_marketing=*/false);
}

EBStatus SessionMgr::UpdateBrandAndProfAndMarketing(BID bank, std::span<const std::string> user_ids,
                                                    const SessionParamBlock& params) {
  return RefreshBrandAndProf(bank, user_ids, params, /*with_marketing=*/true);
}

EBStatus SessionMgr::RefreshBrandAndProf(BID bank, std::span<const std::string> user_ids,
                                         const SessionParamBlock& params, bool with_marketing) {
  EBStatus status = OpenConnection(&GetNetManager(), params.open_parameter);
  if (status == EBStatus::kOk) status = m_net_manager->DoPrelimBrandAndProf(bank, user_ids, with_marketing);
  return SetSessionError(status, bank);
}

EBStatus SessionMgr::UpdateSingleBrand(BID bank, const SessionParamBlock& params) {
  EBStatus status = OpenConnection(&GetNetManager(), params.open_parameter);
  if (status == EBStatus::kOk) status = m_net_manager->UpdateSingleBrand(bank, /*with_marketing=*/true);
  if (status == EBStatus::kOk) status = m_net_manager->FinishSingleBrand();
  return SetSessionError(status, bank);
}

// ---- Local files

SendQ& SessionMgr::TakeOrMakeSendQ(BID bank, SendQ* queue) {
  if (queue != nullptr) return *queue;
  m_own_send_queue = std::make_unique<SendQ>(bank);
  return *m_own_send_queue;
}

bool SessionMgr::RunLocalSessions(ConnectionMgr& manager, bool add_to_summary) {
  if (OpenConnection(&manager, 0) != EBStatus::kOk) return false;
  manager.SetAddToSummary(add_to_summary);
  if (SendSessions(m_items) != EBStatus::kOk) return false;
  manager.EndConnection();
  ProcessResponses(manager, m_items);
  return true;
}

bool SessionMgr::StartLocalSessions(BID bank, std::span<const std::string> files, SendQ* queue,
                                    bool add_to_summary) {
  ResetSessionItemList();
  LocalConnectionMgr& manager = GetLocalManager();
  manager.AddLocalSessionItems(bank, &TakeOrMakeSendQ(bank, queue), *m_recv_queue, files, m_items);
  return CreateLocalSessions(bank, files, m_items) && RunLocalSessions(manager, add_to_summary);
}

void SessionMgr::DeleteImportManager() {
  if (m_open_manager == m_import_manager.get()) m_open_manager = nullptr;
  m_import_manager.reset();
}

MsgSetConnectionMgr& SessionMgr::BeginImport(BID bank, std::span<const std::string> files, SendQ* queue,
                                             uintptr_t host_value) {
  ResetSessionItemList();
  DeleteImportManager();
  m_import_manager = std::make_unique<MsgSetConnectionMgr>();
  m_import_manager->SetImportFlag(host_value);
  m_import_manager->AddLocalSessionItems(bank, queue, *m_recv_queue, files, m_items);
  return *m_import_manager;
}

bool SessionMgr::FinishImport(bool any_sessions, bool add_to_summary) {
  if (any_sessions && RunLocalSessions(*m_import_manager, add_to_summary)) return true;
  DeleteImportManager();
  return false;
}

bool SessionMgr::StartLocalMsgSetSessions(BID bank, std::span<const std::string> files, SendQ* queue,
                                          bool add_to_summary, uintptr_t host_value) {
  MsgSetConnectionMgr& manager = BeginImport(bank, files, queue, host_value);
  return FinishImport(manager.CreateLocalSessions(bank, files, m_items), add_to_summary);
}

bool SessionMgr::StartLocalMsgSetSessions(BID bank, const std::string& file, SendQ* queue,
                                          bool add_to_summary, uintptr_t host_value) {
  return StartLocalMsgSetSessions(bank, std::span(&file, 1), queue, add_to_summary, host_value);
}

bool SessionMgr::StartLocalCCMsgSetSessions(BID bank, std::span<const std::string> files, SendQ* queue,
                                            bool add_to_summary, uintptr_t host_value, int32_t card_account,
                                            std::string& user_id, std::string_view card_text) {
  MsgSetConnectionMgr& manager = BeginImport(bank, files, queue, host_value);
  return FinishImport(manager.ImportVelmoraFiles(bank, files, m_items, card_account, user_id, card_text),
                      add_to_summary);
}

// ---- The run's errors

EBStatus SessionMgr::GetLastOnlineError() const {
  return Errors().GetGeneralError();
}

std::string SessionMgr::GetLastOnlineErrorString() const {
  return Errors().GetLastOnlineErrorString();
}

ErrorDetail SessionMgr::GetLastErrorDetail() const {
  return Errors().GetErrorDetail();
}

bool SessionMgr::AnySessionsSucceeded() const {
  return Errors().AnySessionsSucceeded();
}

void SessionMgr::AddSessionErrorsToSummary(OnlineSummary& summary) const {
  Errors().AddErrorsToSummary(summary);
}

std::vector<OnlineQItem*> SessionMgr::GetUnsummarizedItems() const {
  return m_net_manager ? m_net_manager->GetUnsummarizedItems() : std::vector<OnlineQItem*>();
}

}  // namespace zentor
