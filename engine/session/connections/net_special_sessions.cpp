// The network manager's own sessions: how each is made, and when it is sent.
//
// Processing an answer can rebuild the lists of brands and profiles, so a record is looked up by its bank
// each time and never held across a session.
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/dates.h"
#include "engine/core/first_failure.h"
#include "engine/directory/branding/ol_brand_details.h"
#include "engine/directory/branding/ol_brand_list.h"
#include "engine/directory/profiles/ol_fi_info_list.h"
#include "engine/directory/provider_change/sp_change_info.h"
#include "engine/directory/today.h"
#include "engine/host/app_date.h"
#include "engine/host/app_prof_brand.h"
#include "engine/host/app_session.h"
#include "engine/host/app_test.h"
#include "engine/host/app_ui.h"
#include "engine/host/conn_log.h"
#include "engine/session/connections/net_connection_mgr.h"
#include "engine/session/ofx/oe_helper.h"
#include "engine/session/pin_list.h"
#include "engine/session/recovery/error_recovery.h"
#include "engine/session/session_error.h"
#include "engine/session/session_list.h"
#include "engine/session/sessions/fi_list_session.h"
#include "engine/session/sessions/marketing_message_session.h"
#include "engine/store/cache/eb_cache.h"

namespace zentor {
namespace {

OlBrandInfo* FindBrand(BID bank) {
  return OlBrandList::TheOlBrandList().GetBrandInfo(bank);
}

const OlBrandDetails* FindBrandDetails(BID bank) {
  return OlBrandList::TheOlBrandList().GetBrandDetails(bank);
}

const OlFIInfo* FindProfile(BID bank) {
  return OlFIInfoList::TheOlFIInfoList().GetFIInfo(bank);
}

bool IsBrandMissingOrOverdue(BID bank) {
  OlBrandInfo* brand = FindBrand(bank);
  return brand == nullptr || brand->GetBrandStatus() == OlBrandStatus::kOverdue;
}

// Whether the branding can be trusted to say where the profile is.
bool HasRealBrand(BID bank) {
  return !IsBrandMissingOrOverdue(bank) && FindBrand(bank)->GetBrandStatus() != OlBrandStatus::kTemporary;
}

bool NeedsBranding(const OEDateTime& date, BID bank) {
  if (!TheAppProfBrand().GetBrandingServerURL()) return false;
  OlBrandInfo* brand = FindBrand(bank);
  return brand == nullptr || brand->DoesBrandNeedUpdate(date);
}

bool IsProfileDue(const OEDateTime& date, BID bank) {
  if (TheAppProfBrand().GetProfileUpdateInterval() == kNeverUpdate || EBCache::IsBankLimitedToVelmora(bank)) {
    return false;
  }
  const OlFIInfo* profile = FindProfile(bank);
  return profile == nullptr || profile->DoesProfNeedUpdate(date);
}

bool WorksFromFiles(BID bank) {
  return EBCache::IsAnyAcctVelmoraPreferred(bank) || EBCache::IsVelmoraMode();
}

EBStatus CheckProfileUsable(BID bank) {
  const OlFIInfo* profile = FindProfile(bank);
  if (profile == nullptr) return EBStatus::kNoProfile;
  if (const EBStatus status = profile->CheckSecureURL(); status != EBStatus::kOk) return status;
  return profile->GetProfileStatus() == OlProfStatus::kOverdue ? EBStatus::kNoProfile : EBStatus::kOk;
}

// A change that the user has been told of already does not stop the run.
EBStatus CheckPendingSPChange(BID bank) {
  const EBStatus status = TheAppProfBrand().CheckPendingSPChange(bank);
  return status == EBStatus::kSPChangeInProgress ? EBStatus::kOk : status;
}

bool StopsRun(EBStatus status, BID bank) {
  if (status == EBStatus::kSPChangeDetected) return TheAppProfBrand().SPChangeBlocksSession(bank);
  return status != EBStatus::kOk;
}

SPMigrationType MigrationTypeOf(const OlBrandDetails* details) {
  if (details == nullptr) return SPMigrationType::kNone;
  switch (details->GetVarnRPXFlag()) {
    case OEVarnRPXFlag::kRpxOverOfx: return SPMigrationType::kToRPXOFX;
    case OEVarnRPXFlag::kOfx: return SPMigrationType::kToOFX;
    default: return SPMigrationType::kNone;
  }
}

// A bank that is new here has no earlier provider to move from.
bool MarkMigrationFinished(BID bank) {
  std::optional<SPChangeInfo> change = SPChangeInfo::FindSPChangeInfo(bank);
  if (!change) return false;
  change->SetMigrationType(MigrationTypeOf(FindBrandDetails(bank)));
  change->SetMigrationStatus(SPChangeStatus::kFinished);
  return change->WriteToZEB();
}

std::vector<BID> BrandedBanks(BID only) {
  const OlBrandList& brands = OlBrandList::TheOlBrandList();
  std::vector<BID> banks;
  for (int i = 0; i < brands.GetNumBrands(); ++i) {
    const BID bank = brands.GetBrandInfo(i)->GetBID();
    if (only == kNoBID || bank == only) banks.push_back(bank);
  }
  return banks;
}

// Gives a synchronisation the queues and credentials of the user's item for its server. False when the user
// has none.
bool TakeUsersItem(SessionItem& sync, std::string_view user_id, const SessionList& list) {
  SessionList own;
  for (const SessionItem& item : list) {
    if (item.MatchesUserID(user_id)) own.Add(item);
  }
  const SessionItem* match = OEHelper::FindSessionItem(own, sync);
  if (match == nullptr) return false;
  sync.send_queue = match->send_queue;
  sync.recv_queue = match->recv_queue;
  sync.access = match->access;

  // The realm's later items hold the new PIN already, so its change has to go with the first request.
  for (const SessionItem& item : own) {
    if (!item.access.GetNewPin().IsEmpty() && item.access.GetSignonRealm() == sync.access.GetSignonRealm()) {
      sync.access = item.access;
    }
  }
  return true;
}

}  // namespace

// ---- Making the sessions

OnlineSession* NetConnectionMgr::AddSpecialSession(std::unique_ptr<OnlineSession> session) {
  const uint16_t handle = TheAppSession().GetNextSessionHandle();
  session->SetSessionHandle(handle);
  if (PrepareSession(*session, nullptr) != EBStatus::kOk) return nullptr;
  return &AddSession(handle, std::move(session), SessionKind::kSpecial);
}

OnlineSession* NetConnectionMgr::CreateBrandingSession(BID bank) {
  const std::optional<OEString> url = TheAppProfBrand().GetBrandingServerURL();
  const OlAccessInfo anonymous;
  return url ? AddSpecialSession(std::make_unique<BrandingSession>(*url, &anonymous, bank)) : nullptr;
}

OnlineSession* NetConnectionMgr::CreateClientSession(BID bank) {
  return AddSpecialSession(std::make_unique<ClientNetSession>(bank, "dummy.url", nullptr));
}

OnlineSession* NetConnectionMgr::CreateFIListSession(SendQ& queue) {
  auto session = std::make_unique<FIListSession>(kNoBID, "");
  session->SetupURL();
  session->SetSendQ(&queue);
  return AddSpecialSession(std::move(session));
}

OnlineSession* NetConnectionMgr::CreateMarketingMessageSession(BID bank, Marketing content) {
  const OlBrandDetails* details = FindBrandDetails(bank);
  if (details == nullptr) return nullptr;

  const std::string brand_url = details->GetVarnMktgIndexFileURL().Str();
  const std::optional<std::string> host_url = TheAppUI().GetMarketingIndexURL(bank);
  OnlineSession* session = AddSpecialSession(std::make_unique<MarketingMessageSession>(
      bank, host_url.value_or(brand_url), content == Marketing::kLogosOnly, host_url.has_value()));
  if (session == nullptr) {
    ConnLog(LogLevel::kNotice,
            "NetConnectionMgr::CreateMarketingMessageSession: skipping session, previous index file hasn't "
            "expired");
  }
  return session;
}

OnlineSession* NetConnectionMgr::CreateProfileSession(BID bank, const PinListItem* pin) {
  if (IsBrandMissingOrOverdue(bank)) return nullptr;

  OlAccessInfo access = pin != nullptr ? OlAccessInfo(*pin) : OlAccessInfo();
  access.SetBank(bank);
  const OEString url = FindBrand(bank)->GetCurrentProfileURL();
  auto session = std::make_unique<ProfileSession>(bank, url, &access);
  if (const OlBrandDetails* details = FindBrandDetails(bank)) {
    session->SetCertificateIDs(
        {details->GetVarnProfileCertID(0).Str(), details->GetVarnProfileCertID(1).Str()});
  }
  return AddSpecialSession(std::move(session));
}

OnlineSession* NetConnectionMgr::CreateAccountInfoSession(BID bank, const PinList& pins) {
  const OlFIInfo* profile = FindProfile(bank);
  OEHelper helper(bank);
  if (pins.GetNumPins() == 0 || profile == nullptr ||
      helper.LoadURLsForKind(*profile, OEHelper::URLKind::kAccountInfo) == 0) {
    return nullptr;
  }
  OlAccessInfo access(*pins.begin());
  access.SetBank(bank);
  return AddSpecialSession(std::make_unique<AcctInfoSession>(bank, helper.GetURL(0).value_or(""), &access));
}

OnlineSession* NetConnectionMgr::CreateOfxPrelimBillpaySession(BID bank, const SessionItem& user) {
  const Endpoint endpoint = GetProcessingURL(bank, OETagID::kBillPayMsgSet);
  auto session = std::make_unique<OfxPrelimBillpaySession>(bank, endpoint.url, &user.access);
  endpoint.ApplyTo(*session);
  session->SetRecvQ(user.recv_queue);
  session->SetFileRecovery(OEHelper(bank).IsFileBasedRecovery(OETagID::kBillPayMsgSet));
  return AddSpecialSession(std::move(session));
}

OnlineSession* NetConnectionMgr::CreateDataSyncSession(const SessionItem& item,
                                                       DataSyncSession::Scope scope) {
  const Endpoint endpoint = GetProcessingURL(item.bank, item.GetMsgSetID(0));
  auto session = std::make_unique<DataSyncSession>(item, endpoint.url, scope);
  endpoint.ApplyTo(*session);
  session->SetRecvQ(item.recv_queue);
  session->SetSourceQueue(item.send_queue);
  return AddSpecialSession(std::move(session));
}

bool NetConnectionMgr::CreateSPChangeSessions(BID bank, SessionList& list) {
  for (SessionItem& item : list) item.ready = false;
  const SessionItem* first = list.GetAt(0);
  if (first == nullptr) return false;

  auto session = std::make_unique<SPChangeSession>(
      bank, GetProcessingURL(first->bank, first->GetMsgSetID(0)).url, &first->access);
  session->SetRecvQ(first->recv_queue);
  session->SetSourceQueue(first->send_queue);
  return AddSpecialSession(std::move(session)) != nullptr;
}

// ---- Sessions that stand alone

EBStatus NetConnectionMgr::SendAndProcess(OnlineSession* session) {
  if (session == nullptr) return EBStatus::kOutOfResources;
  const EBStatus status = MapSessionError(*session);
  return status == EBStatus::kOk ? ProcessSession(*session) : status;
}

EBStatus NetConnectionMgr::StartAccountInfoSession(BID bank, const PinList& pins) {
  return SendAndProcess(CreateAccountInfoSession(bank, pins));
}

EBStatus NetConnectionMgr::GetFIList(SendQ& queue) {
  return SendAndProcess(CreateFIListSession(queue));
}

// Marketing never decides a run.
void NetConnectionMgr::FetchMarketing(BID bank, Marketing content) {
  SendAndProcess(CreateMarketingMessageSession(bank, content));
}

// ---- Between the PINs and the user's sessions

EBStatus NetConnectionMgr::CreateSpecialSessions(BID bank, SessionList& list) {
  const BankHandle handle = EBCache::MapBIDToHandle(bank);
  if (handle == kNoBankHandle) return EBStatus::kMissingObject;

  if (FindBrand(bank) != nullptr) {
    const bool is_ofx = EBCache::IsBankOFX(handle);
    if (!TheAppTest().SkipMarketingMessageSessions()) CreateMarketingMessageSession(bank, Marketing::kAll);
    if (TheAppSession().NeedsClientSession()) CreateClientSession(bank);
    const EBStatus status = is_ofx ? RunOfxSpecialSessions(bank, list) : EBStatus::kOk;
    if (status != EBStatus::kOk) return status;
  }
  return GetSessionCount() != 0 ? EBStatus::kOk : EBStatus::kNothingQueued;
}

EBStatus NetConnectionMgr::RunOfxSpecialSessions(BID bank, SessionList& list) {
  if (FindProfile(bank) == nullptr) return EBStatus::kNoSession;
  if (const EBStatus status = FinishPendingSPChange(bank); status != EBStatus::kOk) return status;
  if (!TheAppTest().SkipSyncSessions()) {
    if (const EBStatus status = RunDataSyncSessions(bank, list); status != EBStatus::kOk) return status;
  }
  return RunPrelimBillpaySessions(bank, list);
}

EBStatus NetConnectionMgr::FinishPendingSPChange(BID bank) {
  std::optional<SPChangeInfo> change = SPChangeInfo::FindSPChangeInfo(bank);
  if (!change) return EBStatus::kNoBranding;
  const SPMigrationType type = change->GetMigrationType();
  if (change->GetMigrationStatus() != SPChangeStatus::kInProgress ||
      (type != SPMigrationType::kToOFX && type != SPMigrationType::kToRPXOFX)) {
    return EBStatus::kOk;
  }

  AppProfBrand& policy = TheAppProfBrand();
  const bool to_ofx = type == SPMigrationType::kToOFX;
  const EBStatus status =
      to_ofx ? policy.HandlePendingOFXChange(bank) : policy.HandlePendingRPXOFXChange(bank);
  if (status != EBStatus::kOk) return status;
  // Also a change that does not hold sessions up, and waits for the user's consent, is made now: left in
  // progress, it would be made again in every run until the host finished it, each time deleting the payees
  // set up with the new provider since.
  change->MigrateNewSPToOldSP();
  if (!change->WriteToZEB()) return EBStatus::kCannotStore;
  AppDate& dates = TheAppDate();
  return UpdateProfile(bank, dates.AddDays(dates.GetToday(), -(policy.GetProfileUpdateInterval() + 1)));
}

EBStatus NetConnectionMgr::RunDataSyncSessions(BID bank, SessionList& list) {
  SessionList syncs;
  if (const OlFIInfo* profile = FindProfile(bank)) OEHelper(bank).BuildSyncSessionItems(*profile, syncs);

  SessionError& errors = SessionError::TheSessionError();
  EBStatus result = EBStatus::kOk;
  for (SessionItem& sync : syncs) {
    DataSyncSession::Scope scope = DataSyncSession::Scope::kBankAndUser;
    for (const std::string& user_id : list.GetUserIDs()) {
      if (errors.IsSignOnRefused(user_id) || !TakeUsersItem(sync, user_id, list)) continue;
      const EBStatus status = RunDataSyncSession(sync, scope, list);
      if (SessionError::EndsUsersWorkOnly(status)) {
        errors.AddRefusedSignOn(bank, user_id, status);
        continue;
      }
      KeepFirstFailure(result, status);
      scope = DataSyncSession::Scope::kUser;
    }
  }
  return result;
}

EBStatus NetConnectionMgr::RunDataSyncSession(const SessionItem& item, DataSyncSession::Scope scope,
                                              SessionList& list) {
  OnlineSession* session = CreateDataSyncSession(item, scope);
  if (session == nullptr) return EBStatus::kOk;

  EBStatus status = MapSessionError(*session);
  if (status == EBStatus::kOk) {
    status = ProcessSession(*session);
  } else if (ErrorRecovery* recovery = session->GetErrorRecovery();
             recovery != nullptr && !session->HasNewPin()) {
    // Without a PIN change it has altered nothing at the bank, and is simply asked for again.
    std::ignore = recovery->ClearRecovery();
  }
  AfterSession(*session, status);
  if (status == EBStatus::kOk && session->HasNewPin()) list.ApplyNewPin(item.access);
  return status;
}

EBStatus NetConnectionMgr::RunPrelimBillpaySessions(BID bank, SessionList& list) {
  EBStatus result = EBStatus::kOk;
  SessionError& errors = SessionError::TheSessionError();
  for (const SessionItem& item : list) {
    if (!item.HasMsgSetID(OETagID::kBillPayMsgSet) || errors.IsSignOnRefused(item.GetUserID().View())) {
      continue;
    }
    OnlineSession* session = CreateOfxPrelimBillpaySession(bank, item);
    if (session == nullptr) continue;

    const EBStatus status = SendSession(*session);
    if (status == EBStatus::kOk && session->HasNewPin()) list.ApplyNewPin(item.access);
    if (SessionError::EndsUsersWorkOnly(status)) {
      errors.AddRefusedSignOn(bank, item.GetUserID().View(), status);
    } else {
      KeepFirstFailure(result, status);
    }
  }
  return result;
}

EBStatus NetConnectionMgr::SendSpecialSessions(BID /*bank*/) {
  for (size_t i = 0; i < GetSessionCount(); ++i) {
    OnlineSession& session = GetSessionAt(i);
    const NetSession* net_session = session.AsNetSession();
    const bool sent = net_session != nullptr && net_session->GetSendState() == NetSession::SendState::kSent;
    if (GetSessionKindAt(i) == SessionKind::kUser || sent) continue;

    const EBStatus status = SendSession(session);
    if (status != EBStatus::kOk && status != EBStatus::kSessionSkipped) return status;
  }
  return EBStatus::kOk;
}

// ---- Branding and profile

NetConnectionMgr::BrandingResult NetConnectionMgr::UpdateBranding(BID bank, const OEDateTime& today) {
  if (!NeedsBranding(today, bank)) {
    ConnLog(LogLevel::kNotice, "Branding up to date");
    return {};
  }
  OnlineSession* session = CreateBrandingSession(bank);
  if (session != nullptr) ConnLog(LogLevel::kMilestone, "Sending Branding");
  EBStatus status = SendAndProcess(session);
  if (status != EBStatus::kOk && status != EBStatus::kCancelled) {
    status = TheAppProfBrand().BrandingUpdateFailed(bank, status);
  }
  return {status, session != nullptr};
}

EBStatus NetConnectionMgr::UpdateProfile(BID bank, const OEDateTime& date) {
  if (WorksFromFiles(bank)) return EBStatus::kOk;
  if (!IsProfileDue(date, bank)) {
    ConnLog(LogLevel::kNotice, "Profile up to date");
    return EBStatus::kOk;
  }
  OnlineSession* session = CreateProfileSession(bank);
  if (session == nullptr) return EBStatus::kOk;

  ConnLog(LogLevel::kMilestone, "Sending Profile");
  const EBStatus status = SendAndProcess(session);
  if (status == EBStatus::kOk || status == EBStatus::kCancelled) return status;
  return TheAppProfBrand().ProfileUpdateFailed(bank, {}, status);
}

EBStatus NetConnectionMgr::UpdateBrandingAndProfile(BID bank) {
  const OEDateTime today = TodayWithoutTime();
  auto [status, branding_asked] = UpdateBranding(bank, today);
  if (!HasRealBrand(bank)) {
    ConnLog(LogLevel::kMilestone, "Skipping profile due to temp/expired branding");
  } else if (status != EBStatus::kOk) {
    ConnLog(LogLevel::kMilestone, "Skipping profile because branding failed");
  } else {
    status = UpdateProfile(bank, today);
  }

  // The new profile may have made the branding due.
  if (status != EBStatus::kOk || branding_asked || !NeedsBranding(today, bank)) return status;
  status = SendAndProcess(CreateBrandingSession(bank));
  return status == EBStatus::kOk ? status : TheAppProfBrand().BrandingUpdateFailed(bank, status);
}

// One profile serves all of a bank's users.
EBStatus NetConnectionMgr::DoPrelimBrandAndProf(BID bank, std::span<const std::string> /*user_ids*/,
                                                bool with_marketing) {
  const EBStatus updated = UpdateBrandingAndProfile(bank);
  if (updated == EBStatus::kOk && IsBrandMissingOrOverdue(bank)) return EBStatus::kNoBranding;
  const EBStatus status = updated == EBStatus::kOk ? CheckPendingSPChange(bank) : updated;
  if (StopsRun(status, bank)) return status;

  if (with_marketing) FetchMarketing(bank, Marketing::kAll);
  return CheckProfileUsable(bank);
}

EBStatus NetConnectionMgr::UpdateSingleBrand(BID bank, bool with_marketing) {
  const EBStatus status = UpdateBranding(bank, TodayWithoutTime()).status;
  if (status == EBStatus::kOk && with_marketing) FetchMarketing(bank, Marketing::kAll);
  return status;
}

EBStatus NetConnectionMgr::GetInitialBrandAndProfile(BID bank, BID& failed_bank) {
  failed_bank = kNoBID;
  const OEDateTime today = TodayWithoutTime();
  if (NeedsBranding(today, bank)) {
    if (const EBStatus status = SendAndProcess(CreateBrandingSession(bank)); status != EBStatus::kOk) {
      return status;
    }
  }

  EBStatus result = EBStatus::kOk;
  for (const BID branded : BrandedBanks(bank)) {
    const EBStatus status = GetInitialProfile(branded, today);
    if (result == EBStatus::kOk && status != EBStatus::kOk) failed_bank = branded;
    KeepFirstFailure(result, status);
  }
  return result;
}

EBStatus NetConnectionMgr::GetInitialProfile(BID bank, const OEDateTime& today) {
  const bool is_new = !SPChangeInfo::FindSPChangeInfo(bank);
  if (is_new) {
    SPChangeInfo change;
    change.SetBID(bank);
    if (!change.WriteToZEB()) return EBStatus::kCannotStore;
  }
  FetchMarketing(bank, Marketing::kLogosOnly);
  if (TheAppProfBrand().GetProfileUpdateInterval() == kNeverUpdate) return EBStatus::kOk;
  if (!HasRealBrand(bank)) {
    ConnLog(LogLevel::kNotice, "Skipping profile for temp branding");
    return EBStatus::kOk;
  }

  if (IsProfileDue(today, bank) && !WorksFromFiles(bank)) {
    OnlineSession* session = CreateProfileSession(bank);
    const EBStatus status = session != nullptr ? SendAndProcess(session) : EBStatus::kOk;
    const bool recorded = !is_new || MarkMigrationFinished(bank);
    if (status != EBStatus::kOk) return status;
    if (!recorded) return EBStatus::kCannotStore;
  }

  if (WorksFromFiles(bank) || EBCache::IsBrandingVelmoraPreferredB(bank)) return EBStatus::kOk;
  const OlFIInfo* profile = FindProfile(bank);
  return profile != nullptr ? profile->CheckSecureURL() : EBStatus::kOk;
}

}  // namespace zentor
