// The default policy for noticing a change of provider, reporting it and finishing it.
//
// The record's writes here go unchecked where the next run would come to the same state again.
#include <memory>
#include <optional>
#include <tuple>

#include "engine/directory/branding/ol_brand_list.h"
#include "engine/directory/profiles/ol_fi_info_list.h"
#include "engine/directory/provider_change/sp_change_details.h"
#include "engine/directory/provider_change/sp_change_info.h"
#include "engine/directory/provider_change/sp_services.h"
#include "engine/host/app_class.h"
#include "engine/host/app_prof_brand.h"
#include "engine/host/globals.h"
#include "engine/store/accounts/zeb_bank.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/instructions/zeb_bill_pay.h"
#include "engine/store/instructions/zeb_xfer.h"

namespace zentor {
namespace {

bool IsHubProtocol(OEVarnRPXFlag protocol) {
  return protocol == OEVarnRPXFlag::kRpx || protocol == OEVarnRPXFlag::kCardStatements;
}

SPMigrationType AnnouncedMigration(const OlBrandDetails& before, const OlBrandDetails& after,
                                   const OlProfileRs* profile) {
  using enum OEVarnRPXFlag;
  const OEVarnRPXFlag from = before.GetVarnRPXFlag();
  const OEVarnRPXFlag to = after.GetVarnRPXFlag();
  const bool from_hub = IsHubProtocol(from);
  const bool newly_announced = after.GetSpChange() != nullptr && before.GetSpChange() == nullptr;

  if (to == kOfx && (from_hub || from == kRpxOverOfx || (from == kOfx && newly_announced))) {
    return SPMigrationType::kToOFX;
  }
  if (to == kRpxOverOfx && from_hub && profile != nullptr && !profile->GetVarnRPX()) {
    return SPMigrationType::kToRPXOFX;
  }
  return SPMigrationType::kNone;
}

bool IsUnderWay(const SPChangeInfo& record) {
  return record.GetMigrationStatus() == SPChangeStatus::kFirstDetected ||
         record.GetMigrationStatus() == SPChangeStatus::kInProgress;
}

// Until the change is made, the bank is still used where it was before the first branding that moved it, and
// that address is stored nowhere else once the new details replace the old. False when nothing is kept.
bool KeepAddressInUse(SPChangeInfo& record, const OlBrandDetails& before, const OlBrandDetails& after) {
  const OEString& in_use = before.GetFIProfileURL();
  if (!record.GetAddressInUse().IsEmpty() || in_use.IsEmpty() || in_use == after.GetFIProfileURL()) {
    return false;
  }
  record.SetAddressInUse(in_use.View());
  return true;
}

// The profile that named a new provider is refused until the change is finished, and so is compared with the
// old one once more afterwards; by then the record's provider is the profile's, and nothing is left to move.
bool IsMadeAlready(const SPChangeInfo& record, const SPServiceMessageSet& offer, const OlProfileRs& profile,
                   SPServiceStatus status) {
  return status == SPServiceStatus::kChanged &&
         CompareProvider(record.GetSP(offer.service).View(), profile, offer.set, offer.version) ==
             SPServiceStatus::kNoChange;
}

// kNone when there is none.
SPMigrationType MigrationInProgress(BID bid) {
  const std::optional<SPChangeInfo> record =
      bid != kNoBID ? SPChangeInfo::FindSPChangeInfo(bid) : std::nullopt;
  const bool in_progress = record && record->GetMigrationStatus() == SPChangeStatus::kInProgress;
  return in_progress ? record->GetMigrationType() : SPMigrationType::kNone;
}

// EBCache remakes every record when it rebuilds its lists, so it does that now and not while one is in use.
OlBrandInfo* SteadyBrand(BID bid) {
  EBCache::InitBankFileList();
  return OlBrandList::TheOlBrandList().GetBrandInfo(bid);
}

void FinishMigration(SPChangeInfo record) {
  record.MigrateNewSPToOldSP();
  std::ignore = record.WriteToZEB();
}

}  // namespace

bool AppProfBrand::DumpRec(RecordType type, ByteSpan body, AppIO& out) {
  return SPChangeInfo::DumpRec(type, body, out);
}

EBStatus AppProfBrand::NewBrandingInfo(const OlBrandDetails& old_details, const OlBrandDetails& new_details,
                                       BID bid) {
  const OlProfileRs* profile = OlFIInfoList::TheOlFIInfoList().GetProfileRs(bid);
  // Taken only once what stays with the OFX provider is marked, so that none of it reaches the hub.
  if (old_details.GetVarnRPXFlag() == OEVarnRPXFlag::kOfx && IsHubProtocol(new_details.GetVarnRPXFlag())) {
    return SwitchToHub(bid);
  }
  const SPMigrationType type = AnnouncedMigration(old_details, new_details, profile);
  if (type == SPMigrationType::kNone) {
    std::optional<SPChangeInfo> record = SPChangeInfo::FindSPChangeInfo(bid);
    if (!record || !IsUnderWay(*record) || !KeepAddressInUse(*record, old_details, new_details)) {
      return EBStatus::kOk;
    }
    return record->WriteToZEB() ? EBStatus::kOk : EBStatus::kOutOfResources;
  }

  SPChangeInfo record = SPChangeInfo::FindOrInitFromProf(profile, bid);
  // A bank that was on OFX already, and that branding named a hub's only for a while, has nothing at the hub;
  // one that has sent the hub payments or transfers since has them there again, made or maybe made.
  const bool was_on_ofx = record.GetMigrationType() == SPMigrationType::kToOFX &&
                          record.GetMigrationStatus() == SPChangeStatus::kFinished &&
                          !ZEBBillPay().HoldsSentUnderHubId(bid) && !ZEBXfer().HoldsSentUnderHubId(bid);
  record.SetLeavesTheHub(type == SPMigrationType::kToOFX && IsHubProtocol(old_details.GetVarnRPXFlag()) &&
                         !was_on_ofx);
  record.SetMigrationType(type);
  const SPChangeStatus status = record.GetMigrationStatus();
  if (status == SPChangeStatus::kNoChange || status == SPChangeStatus::kFinished) {
    record.SetMigrationStatus(SPChangeStatus::kFirstDetected);
  }
  const bool kept = KeepAddressInUse(record, old_details, new_details);
  return record.WriteToZEB() || !kept ? EBStatus::kOk : EBStatus::kOutOfResources;
}

EBStatus AppProfBrand::NewProfileInfo(const OlProfileRs& old_profile, const OlProfileRs& new_profile, BID bid,
                                      std::string_view user_id) {
  if (const EBStatus status = CheckRequiredFeatures(new_profile); status != EBStatus::kOk) return status;
  if (const OlFIInfo* entry = OlFIInfoList::TheOlFIInfoList().GetFIInfo(bid)) {
    if (entry->GetProfileStatus() == OlProfStatus::kTemporary) return EBStatus::kOk;
    EBStatus status = CheckServiceChanges(old_profile, new_profile, bid, user_id);
    // The profile is welcome once the record has moved to the providers that it names.
    if (const auto record = SPChangeInfo::FindSPChangeInfo(bid);
        record && status == EBStatus::kSPNameChanged) {
      status = record->SPNameChanged();
    }
    if (status != EBStatus::kOk) return status;
  }
  return CheckForCheckFreeOFXMigration(old_profile, new_profile, bid);
}

EBStatus AppProfBrand::CheckRequiredFeatures(const OlProfileRs& profile) {
  const bool complete = profile.FindMsgSetVer(OETagID::kProfMsgSet, OETagID::kProfMsgSetV1) != nullptr &&
                        profile.FindMsgSetVer(OETagID::kSignOnMsgSet, OETagID::kSignOnMsgSetV1) != nullptr;
  return complete ? EBStatus::kOk : EBStatus::kProfileLacksMessageSet;
}

SPServiceStatus AppProfBrand::DetectChanges(const OlProfileRs& old_profile, const OlProfileRs& new_profile,
                                            OETagID set, OETagID version) {
  if (old_profile.FindMsgSetVer(set, version) == nullptr) return SPServiceStatus::kNoChange;
  return CompareProvider(old_profile.GetServiceProviderName(set, version), new_profile, set, version);
}

EBStatus AppProfBrand::CheckServiceChanges(const OlProfileRs& old_profile, const OlProfileRs& new_profile,
                                           BID bid, std::string_view /*user_id*/) {
  SPChangeInfo record = SPChangeInfo::FindOrInitFromProf(&old_profile, bid);
  bool any_change = false;
  for (const SPServiceMessageSet& offer : kSPServices) {
    const SPServiceStatus status = DetectChanges(old_profile, new_profile, offer.set, offer.version);
    if (status == SPServiceStatus::kNoChange || IsMadeAlready(record, offer, new_profile, status)) continue;
    record.SetServiceStatus(offer.service, status);
    any_change = true;
  }
  if (!any_change) return EBStatus::kOk;
  record.InitFromNewProf(&new_profile, bid);
  return record.WriteToZEB() ? EBStatus::kSPNameChanged : EBStatus::kOutOfResources;
}

EBStatus AppProfBrand::CheckForCheckFreeOFXMigration(const OlProfileRs& /*old_profile*/,
                                                     const OlProfileRs& new_profile, BID bid) {
  const OlBrandDetails* details = OlBrandList::TheOlBrandList().GetBrandDetails(bid);
  if (details == nullptr || details->GetVarnRPXFlag() != OEVarnRPXFlag::kRpxOverOfx) return EBStatus::kOk;

  SPChangeInfo record = SPChangeInfo::FindOrInitFromProf(&new_profile, bid);
  if (record.GetMigrationType() == SPMigrationType::kNone && !new_profile.GetVarnRPX()) {
    record.SetMigrationType(SPMigrationType::kToRPXOFX);
    record.SetMigrationStatus(SPChangeStatus::kFirstDetected);
    std::ignore = record.WriteToZEB();
  }
  return EBStatus::kOk;
}

PendingSPChange AppProfBrand::CheckForSPChange(BID bid) {
  OlBrandInfo* brand = SteadyBrand(bid);
  if (brand == nullptr) return {};
  if (const PendingSPChange announced = brand->CheckForSPChange(); announced.change) return announced;
  if (const PendingSPChange update = brand->CheckForSPChangeUpdate(); update.change) return update;
  // Left alone, a move by the protocol alone would never be made, and the bank's old payments would go to
  // the new server as if it knew them.
  return {.change = IsLeavingTheHub(bid)};
}

bool AppProfBrand::IsLeavingTheHub(BID bid) {
  const std::optional<SPChangeInfo> record = SPChangeInfo::FindSPChangeInfo(bid);
  const OlBrandDetails* details = OlBrandList::TheOlBrandList().GetBrandDetails(bid);
  return record && IsUnderWay(*record) && record->LeavesTheHub() &&
         record->GetMigrationType() == SPMigrationType::kToOFX && details != nullptr &&
         details->GetVarnRPXFlag() == OEVarnRPXFlag::kOfx;
}

EBStatus AppProfBrand::CheckPendingSPChange(BID bid) {
  if (bid == kNoBID) return EBStatus::kMissingObject;
  if (!CheckForSPChange(bid).change) return EBStatus::kOk;
  std::optional<SPChangeInfo> record = SPChangeInfo::FindSPChangeInfo(bid);
  if (!record) return EBStatus::kOk;

  switch (record->GetMigrationStatus()) {
    case SPChangeStatus::kInProgress: return EBStatus::kSPChangeInProgress;
    case SPChangeStatus::kFirstDetected:
      record->SetMigrationStatus(SPChangeStatus::kInProgress);
      std::ignore = record->WriteToZEB();
      return EBStatus::kSPChangeDetected;
    default: return EBStatus::kOk;
  }
}

EBStatus AppProfBrand::HandlePendingSPChange(BID bid, SPNag nag) {
  if (bid == kNoBID) return EBStatus::kMissingObject;
  const PendingSPChange pending = CheckForSPChange(bid);
  OlBrandInfo* brand = SteadyBrand(bid);
  if (!pending.change || brand == nullptr) return EBStatus::kOk;

  const bool go_ahead = brand->HandleSPChange(pending, nag);
  if (const std::unique_ptr<ZEBBank> store = TheAppClass().NewZEBBank()) std::ignore = brand->Save(*store);

  // A change that does not hold sessions up needs nothing but the user's consent.
  std::optional<SPChangeInfo> record = SPChangeInfo::FindSPChangeInfo(bid);
  if (go_ahead && record && record->GetMigrationStatus() == SPChangeStatus::kInProgress &&
      !SPChangeBlocksSession(bid)) {
    FinishMigration(*record);
  }

  SPChangeDetails details(bid);
  if (brand->IsReadyToChangeSP(details) && HandlePendingOFXChange(bid) == EBStatus::kOk) {
    record = SPChangeInfo::FindSPChangeInfo(bid);
    if (record) FinishMigration(*record);
  }
  return EBStatus::kOk;
}

EBStatus AppProfBrand::HandlePendingRPXOFXChange(BID bid) {
  return MigrationInProgress(bid) == SPMigrationType::kToRPXOFX ? SwitchToRPXOFX(bid)
                                                                : EBStatus::kMissingObject;
}

EBStatus AppProfBrand::HandlePendingOFXChange(BID bid) {
  return MigrationInProgress(bid) == SPMigrationType::kToOFX ? SwitchToOFX(bid) : EBStatus::kMissingObject;
}

bool AppProfBrand::SPChangeBlocksSession(BID bid) {
  const SPMigrationType type = MigrationInProgress(bid);
  if (type != SPMigrationType::kToRPXOFX) return type == SPMigrationType::kToOFX;
  const OlBrandDetails* details = OlBrandList::TheOlBrandList().GetBrandDetails(bid);
  return details != nullptr && details->GetSpChange() != nullptr && details->GetSpChange()->GetHaltSession();
}

}  // namespace zentor
