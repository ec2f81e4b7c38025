#include "engine/directory/branding/ol_brand_info.h"

#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include <fmt/format.h>

#include "engine/core/secure_url.h"
#include "engine/directory/profiles/ol_fi_info_list.h"
#include "engine/directory/provider_change/sp_change_details.h"
#include "engine/directory/provider_change/sp_change_info.h"
#include "engine/directory/provider_change/sp_services.h"
#include "engine/directory/today.h"
#include "engine/host/app_class.h"
#include "engine/host/app_prof_brand.h"
#include "engine/host/app_test.h"
#include "engine/host/app_ui.h"
#include "engine/host/globals.h"
#include "engine/host/host_text.h"
#include "engine/store/accounts/zeb_bank.h"
#include "platform/ofx/schema/oe_schema.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

enum class BrandTag : uint16_t {
  kDetails = 1,
  kBID = 2,
  kLastCheck = 3,
  kBrandUpdate = 5,
  kPendingUpdate = 6,
  kClientUpdate = 7,
  kTemporary = 8,
  kLastNag = 9,
  kReadyForSPChange = 10,
  kDataID = 11,
  kMasterID = 12,
};

constexpr int kDaysUntilOverdue = 30;
constexpr int16_t kDefaultNagInterval = 3;

// The migration that a bank's protocol calls for. A null profile says nothing against one.
SPMigrationType MigrationFor(OEVarnRPXFlag protocol, const OlProfileRs* profile) {
  if (protocol == OEVarnRPXFlag::kOfx) return SPMigrationType::kToOFX;
  const bool left_rpx =
      protocol == OEVarnRPXFlag::kRpxOverOfx && profile != nullptr && !profile->GetVarnRPX();
  return left_rpx ? SPMigrationType::kToRPXOFX : SPMigrationType::kNone;
}

// The enumerated values of branding that decide what the engine does, each with the highest that it may take.
struct Choice {
  OETagID tag;
  int64_t highest;
};

constexpr Choice kProtocol{OETagID::kVarnRpxFlag, ToNumber(OEVarnRPXFlag::kCardStatements)};
constexpr Choice kService{OETagID::kVarnService, ToNumber(OEVarnService::kInvestmentBillPay)};
constexpr Choice kWebAccess{OETagID::kVarnWebAccess, ToNumber(OEVarnWebAccess::kBrowserOrDirect)};

// The element and its value, as "VARN.RPXFLAG 7", where the value lies out of its range.
std::optional<std::string> OutOfRange(const OEDataObj& holder, const Choice& choice) {
  for (uint32_t i = 0; i < holder.CountOf(choice.tag); ++i) {
    const auto value = holder.NumberOf<int64_t>(choice.tag, 0, i);
    if (value < 0 || value > choice.highest) {
      return fmt::format("{} {}", OETagDictionary::TheOETagDictionary().GetTagString(choice.tag), value);
    }
  }
  return std::nullopt;
}

// An address that is given must be one that the engine sends to: a bank moved to any other would be left
// with nothing to reach, after its payees had gone with the move. The address itself may hold a password.
std::optional<std::string> InsecureAddress(const OEVarnBrandDetails& details) {
  const auto refused = [](OETagID tag, std::string_view url) -> std::optional<std::string> {
    if (url.empty() || CheckSecureURL(url) == EBStatus::kOk) return std::nullopt;
    return fmt::format("{}, not a secure address", OETagDictionary::TheOETagDictionary().GetTagString(tag));
  };
  if (auto found = refused(OETagID::kVarnProfileUrl, details.GetFIProfileURL().View())) return found;
  const OEVarnSPChange* change = details.GetSpChange();
  return change != nullptr ? refused(OETagID::kVarnSpProfileUrl, change->GetSPProfileURL().View())
                           : std::nullopt;
}

// A number that no version of the branding gives is damage: taken as it stands, it would send the bank's
// requests to a server that speaks another protocol.
std::optional<std::string> FirstValueOutOfRange(const OEVarnBrandDetails& details) {
  if (auto found = OutOfRange(details, kProtocol)) return found;
  if (const OEVarnServiceList* services = details.GetVarnServiceList()) {
    if (auto found = OutOfRange(*services, kService)) return found;
  }
  for (const OEVarnBrowserCentric* feature : details.BrowserCentrics()) {
    if (auto found = OutOfRange(*feature, kWebAccess)) return found;
  }
  return std::nullopt;
}

}  // namespace

bool OlBrandInfo::DoesBrandNeedUpdate(const OEDateTime& now) {
  const int16_t interval = TheAppProfBrand().GetBrandingUpdateInterval();
  if (interval == kNeverUpdate) return false;
  if (interval == kAlwaysUpdate || m_temporary || m_pending_update.IsValidDate()) return true;
  if (TheAppDate().AddDays(m_last_check, interval) >= now) return false;
  MarkNeedsUpdate(UpdateUrgency::kLater);
  return true;
}

OlBrandStatus OlBrandInfo::GetBrandStatus() {
  if (m_temporary) return OlBrandStatus::kTemporary;
  const OEDateTime today = TodayWithoutTime();
  const bool expired = m_pending_update.IsValidDate() && m_pending_update < today;
  if (!expired && !DoesBrandNeedUpdate(today)) return OlBrandStatus::kUpToDate;

  const bool overdue = expired || TheAppDate().AddDays(m_last_check, kDaysUntilOverdue) < today;
  const bool can_update = TheAppProfBrand().GetBrandingUpdateInterval() != kNeverUpdate;
  return overdue && can_update ? OlBrandStatus::kOverdue : OlBrandStatus::kNeedsUpdate;
}

void OlBrandInfo::MarkNeedsUpdate(UpdateUrgency urgency) {
  m_pending_update = DaysFromToday(urgency == UpdateUrgency::kSoon ? 0 : 1);
  m_dirty = true;
}

void OlBrandInfo::MarkUpToDate() {
  m_last_check = TodayWithoutTime();
  m_pending_update.Invalidate();
  m_temporary = false;
  m_dirty = true;
}

void OlBrandInfo::SetClientUpdateTime() {
  m_client_update = TheAppDate().GetNow();
  m_dirty = true;
}

EBStatus OlBrandInfo::NewBrandResponse(const OEVarnBrandData& data) {
  if (data.GetBrandDetails() != nullptr) return ProcessNewBrandResponse(data);
  MarkUpToDate();
  return EBStatus::kOk;
}

EBStatus OlBrandInfo::ProcessNewBrandResponse(const OEVarnBrandData& data) {
  if (const OEVarnBrandDetails* received = data.GetBrandDetails()) {
    // The bank works from its stored details, which count as checked: left due, they would soon count as
    // overdue and stop every run. The update date stays, so the server sends its news again when the
    // branding next comes due. A new bank's address is refused where it is added.
    std::optional<std::string> damage = FirstValueOutOfRange(*received);
    if (!damage && m_details) damage = InsecureAddress(*received);
    if (damage) {
      const OEString& name = m_details ? GetName() : received->GetVarnBrandName();
      TheAppUI().ShowNoticeMessage(FillText(TextId::kBrandingValueOutOfRange, name.Str(), *damage));
      if (!m_details) return EBStatus::kCannotApplyResponse;
      MarkUpToDate();
      return EBStatus::kOk;
    }
    TakeDetails(*received);
  }
  MarkUpToDate();
  SetClientUpdateTime();
  m_brand_update = data.GetBIDInfo() != nullptr ? data.GetBIDInfo()->GetDateTimeUpdate() : OEDateTime();
  if (!m_details) return EBStatus::kOk;

  if (!AnnouncesSPChange()) {
    m_details->SetDirtyState(false);
    m_details->SetOldVarnRPXFlag(m_details->GetVarnRPXFlag());
  }
  UpdateSPMessages();
  // Only a stand-in would miss this copy of the FID.
  if (TheAppProfBrand().SeparateFIListDB()) std::ignore = m_details->SaveFID(m_bid);
  CopyIDsToDetails();
  return EBStatus::kOk;
}

void OlBrandInfo::TakeDetails(const OEVarnBrandDetails& received) {
  auto details = std::make_unique<OlBrandDetails>();
  details->DeepCopyFrom(received);
  details->InitFromOESDK();
  // A bank without a name could not be told from the others, nor named by the user.
  if (m_details && Trim(details->GetVarnBrandName().View()).empty()) {
    TheAppUI().ShowNoticeMessage(FillText(TextId::kBrandingWithoutName, GetName().Str()));
    details->SetVarnBrandName(GetName().View());
  }
  if (m_details) {
    if (TheAppProfBrand().NewBrandingInfo(*m_details, *details, m_bid) != EBStatus::kOk) return;
    details->SetDirtyState(m_details->IsDirtyState());
    details->SetOldVarnRPXFlag(m_details->GetOldVarnRPXFlag());
  } else {
    // A bank that is new to us has nothing at its old provider.
    details->SetOldVarnRPXFlag(details->GetVarnRPXFlag());
    m_ready_for_sp_change = details->GetSpChange() != nullptr;
  }
  m_details = std::move(details);
}

// The messages only advise the user, so one that cannot be saved does not fail the branding.
void OlBrandInfo::UpdateSPMessages() {
  AppProfBrand& host = TheAppProfBrand();
  const OEVarnSPChange* change = m_details->GetSpChange();
  if (change != nullptr && !change->GetSPCleanMsg().IsEmpty()) {
    std::ignore = host.SPSaveCleanMsg(m_bid, OEBuffer(change->GetSPCleanMsg()));
  } else {
    host.SPDeleteCleanMsg(m_bid);
  }
  if (change != nullptr && !change->GetSPDirtyMsg().IsEmpty()) {
    std::ignore = host.SPSaveDirtyMsg(m_bid, OEBuffer(change->GetSPDirtyMsg()));
  } else {
    host.SPDeleteDirtyMsg(m_bid);
  }
}

void OlBrandInfo::CopyIDsToDetails() {
  if (!m_details) return;
  m_details->SetBID(m_bid);
  m_details->SetDataID(m_data_id);
  m_details->SetMasterID(m_master_id);
}

bool OlBrandInfo::InitAsTempForBID(BID bid) {
  m_bid = bid;
  m_temporary = true;
  m_details = std::make_unique<OlBrandDetails>();
  if (!m_details->InitAsTempForBID(bid)) return false;
  CopyIDsToDetails();
  m_dirty = true;
  return true;
}

OEString OlBrandInfo::GetName() const {
  return m_details ? m_details->GetVarnBrandName() : OEString();
}

void OlBrandInfo::SetName(std::string_view name, bool save) {
  if (!m_details) return;
  m_details->SetVarnBrandName(name);
  m_dirty = true;
  if (save) SaveNow();
}

OEString OlBrandInfo::GetCurrentProfileURL() {
  if (m_details && m_details->GetSpChange() == nullptr) m_ready_for_sp_change = false;
  return ProfileURL();
}

OEString OlBrandInfo::ProfileURL() const {
  if (!m_details) return {};
  const OEVarnSPChange* change = m_details->GetSpChange();
  return change != nullptr ? change->GetSPProfileURL() : m_details->GetFIProfileURL();
}

bool OlBrandInfo::SaveToTagBuff(TagBuff& body) const {
  if (m_details) m_details->AppendAsNestedTagBuff(body, BrandTag::kDetails);
  body.Write(BrandTag::kBID, m_bid);
  body.Write(BrandTag::kLastCheck, m_last_check);
  body.Write(BrandTag::kPendingUpdate, m_pending_update);
  body.Write(BrandTag::kBrandUpdate, m_brand_update);
  body.Write(BrandTag::kClientUpdate, m_client_update);
  body.WriteFlag(BrandTag::kTemporary, m_temporary);
  body.Write(BrandTag::kLastNag, m_last_nag);
  body.WriteFlag(BrandTag::kReadyForSPChange, m_ready_for_sp_change);
  body.Write(BrandTag::kDataID, m_data_id);
  body.Write(BrandTag::kMasterID, m_master_id);
  return body.IsIntact();
}

void OlBrandInfo::RestoreFromTagBuff(TagBuff& body) {
  for (const TagItem& item : body.Items()) {
    switch (item.Tag<BrandTag>()) {
      case BrandTag::kDetails:
        m_details = std::make_unique<OlBrandDetails>();
        m_details->RestoreFromNested(item);
        break;
      case BrandTag::kBID: item.Read(m_bid); break;
      case BrandTag::kLastCheck: item.Read(m_last_check); break;
      case BrandTag::kBrandUpdate: item.Read(m_brand_update); break;
      case BrandTag::kPendingUpdate: item.Read(m_pending_update); break;
      case BrandTag::kClientUpdate: item.Read(m_client_update); break;
      case BrandTag::kTemporary: item.Read(m_temporary); break;
      case BrandTag::kLastNag: item.Read(m_last_nag); break;
      case BrandTag::kReadyForSPChange: item.Read(m_ready_for_sp_change); break;
      case BrandTag::kDataID: item.Read(m_data_id); break;
      case BrandTag::kMasterID: item.Read(m_master_id); break;
    }
  }
  CopyIDsToDetails();
  m_dirty = false;
}

bool OlBrandInfo::WriteToZEB(ZEBBank& store, ZEB_SEARCH_METHOD method) {
  TagBuff body;
  if (!SaveToTagBuff(body) || !store.Save({RecordType::kBrand, ToRecordId(m_bid)}, body, method)) {
    return false;
  }
  m_dirty = false;
  return true;
}

std::unique_ptr<OlBrandInfo> OlBrandInfo::FindInZEB(ZEBBank& store, BID bid, Position position) {
  const auto record = store.Load({RecordType::kBrand, bid == kNoBID ? kAnyId : ToRecordId(bid)}, position);
  if (!record) return nullptr;
  auto brand = std::make_unique<OlBrandInfo>();
  TagBuff body(record->body, BytesUse::kBorrow);
  brand->RestoreFromTagBuff(body);
  return brand;
}

bool OlBrandInfo::Save(ZEBBank& store) {
  return !m_dirty || WriteToZEB(store, ZEB_SEARCH_METHOD::kReplaceById);
}

// After a failure the record is still dirty, and goes with the next save of the list.
void OlBrandInfo::SaveNow() {
  if (const std::unique_ptr<ZEBBank> store = TheAppClass().NewZEBBank()) std::ignore = Save(*store);
}

bool OlBrandInfo::Delete(ZEBBank& store) const {
  return store.DeleteRecord({RecordType::kBrand, ToRecordId(m_bid)});
}

bool OlBrandInfo::AnnouncesSPChange() const {
  return m_details && m_details->GetSpChange() != nullptr;
}

PendingSPChange OlBrandInfo::CheckForSPChange() const {
  // Once the announcement is withdrawn, all that is left of the change is to forget it.
  const bool announced = AnnouncesSPChange();
  return {.change = announced != m_ready_for_sp_change, .advise = announced && !m_ready_for_sp_change};
}

PendingSPChange OlBrandInfo::CheckForSPChangeUpdate() {
  if (!TheAppProfBrand().SeparateFIListDB()) return {};
  const OlFIInfo* entry = OlFIInfoList::TheOlFIInfoList().GetFIInfo(m_bid);
  if (entry == nullptr && !SPChangeInfo::FindSPChangeInfo(m_bid)) return {};
  const OlProfileRs* profile = entry != nullptr ? entry->GetProfileRs() : nullptr;

  SPChangeInfo record = SPChangeInfo::FindOrInitFromProf(profile, m_bid);
  SPMigrationType type = record.GetMigrationType();
  if (type == SPMigrationType::kNone && m_details) type = MigrationFor(m_details->GetVarnRPXFlag(), profile);
  const bool pending =
      type != SPMigrationType::kNone && record.GetMigrationStatus() != SPChangeStatus::kFinished;
  if (pending) {
    if (record.GetMigrationStatus() == SPChangeStatus::kNoChange) {
      record.SetMigrationStatus(SPChangeStatus::kInProgress);
    }
    record.SetMigrationType(type);
  }
  std::ignore = record.WriteToZEB();  // The next check derives the same again.
  return {.change = pending, .advise = pending && AnnouncesSPChange() && !m_ready_for_sp_change};
}

bool OlBrandInfo::IsReadyToChangeSP(SPChangeDetails& details) {
  const std::optional<bool> allowed = DoPaymentsAllowSPChange(m_bid, details);
  if (!allowed) return true;
  if (m_details) m_details->SetDirtyState(!*allowed);
  m_dirty = true;
  SaveNow();
  return *allowed;
}

bool OlBrandInfo::CheckReadyToChangeSP() {
  AppProfBrand& host = TheAppProfBrand();
  SPChangeDetails details(m_bid);
  const bool ready = IsReadyToChangeSP(details);
  const bool has_advice = !ready || (AnnouncesSPChange() && !host.SPGetCleanMsg(m_bid).IsEmpty());
  return !has_advice || host.AdviseUserSPChange(m_bid, ready, details);
}

bool OlBrandInfo::HandleSPChange(PendingSPChange pending, SPNag nag) {
  if (!pending.change) return false;
  bool go_ahead = true;
  if (!pending.advise) {
    m_ready_for_sp_change = false;
    m_last_nag.Invalidate();
  } else if (nag == SPNag::kOncePerInterval && WasNaggedRecently()) {
    return false;
  } else {
    m_last_nag = TheAppDate().GetToday();
    go_ahead = CheckReadyToChangeSP();
    if (go_ahead) ReadyToChangeSP(/*save=*/false);
  }
  m_dirty = true;
  RecordNagDate();
  return go_ahead;
}

bool OlBrandInfo::WasNaggedRecently() {
  // Branding that several data files share cannot say when this one's user was told.
  if (TheAppProfBrand().SeparateFIListDB()) {
    if (const auto record = SPChangeInfo::FindSPChangeInfo(m_bid)) m_last_nag = record->GetLastNagDate();
  }
  const int16_t interval = TheAppTest().GetNewSPNagInterval().value_or(kDefaultNagInterval);
  return m_last_nag.IsValidDate() && TheAppDate().GetToday() < TheAppDate().AddDays(m_last_nag, interval);
}

void OlBrandInfo::RecordNagDate() const {
  std::optional<SPChangeInfo> record = SPChangeInfo::FindSPChangeInfo(m_bid);
  if (!record) return;
  record->SetLastNagDate(m_last_nag);
  std::ignore = record->WriteToZEB();  // At worst the user is told again early.
}

void OlBrandInfo::ReadyToChangeSP(bool save) {
  m_ready_for_sp_change = true;
  m_last_nag.Invalidate();
  m_dirty = true;
  if (save) SaveNow();
}

}  // namespace zentor
