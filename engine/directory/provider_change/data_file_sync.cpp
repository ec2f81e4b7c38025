// The default policy for bringing a data file up to date with branding and profiles that were fetched while
// another file was in use.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "engine/directory/branding/ol_brand_list.h"
#include "engine/directory/profiles/ol_fi_info_list.h"
#include "engine/directory/provider_change/service_changes.h"
#include "engine/directory/provider_change/sp_change_info.h"
#include "engine/host/app_class.h"
#include "engine/host/globals.h"
#include "engine/store/accounts/eb_user_id_array.h"
#include "engine/store/accounts/et_setup.h"
#include "engine/store/accounts/zeb_bank.h"
#include "engine/store/cache/eb_cache.h"

namespace zentor {
namespace {

// The single item in the kAppUpdateTime record, shared by GetAppUpdateTime and SetAppUpdateTime.
constexpr ItemTag kUpdateTimeTag = 1;

bool HasAnyService(BID bid) {
  const EBCache::Services services = EBCache::IdentifyServices(bid);
  return services.banking || services.bill_pay || services.investment || services.credit_card;
}

// A bank without a record has an empty one.
SPChangeInfo RecordOf(BID bid) {
  return SPChangeInfo::FindSPChangeInfo(bid).value_or(SPChangeInfo());
}

// Puts the profile's current provider names into the bank's record as the new ones, and leaves the
// old names and the migration's state alone. A bank without a profile entry or a record has
// nothing to refresh and counts as success, so false means that the write failed.
[[nodiscard]] bool RefreshNewProviders(BID bid) {
  const OlFIInfo* entry = OlFIInfoList::TheOlFIInfoList().GetFIInfo(bid);
  std::optional<SPChangeInfo> record = SPChangeInfo::FindSPChangeInfo(bid);
  if (entry == nullptr || !record) return true;
  record->InitFromNewProf(entry->GetProfileRs(), bid);
  return record->WriteToZEB();
}

}  // namespace

// Runs the synchronisation when a brand or profile is newer than the time kept in the data file.
// The new time is stored after success alone, so a failed run is repeated at the next call. For
// example, with a stored time of Monday and a profile from Tuesday it runs, and then keeps
// Tuesday.
EBStatus AppProfBrand::SyncAppDataFile() {
  const OEDateTime synchronised = GetAppUpdateTime();
  const OEDateTime newest = GetBrandUpdateTime();
  if (newest <= synchronised) return EBStatus::kOk;
  const EBStatus status = DoSyncAppDataFile();
  if (status == EBStatus::kOk) SetAppUpdateTime(newest);
  return status;
}

// A missing store, record or item gives a default time instead of an error.
OEDateTime AppProfBrand::GetAppUpdateTime() {
  const std::unique_ptr<ZEBBank> store = TheAppClass().NewZEBBank();
  const std::optional<StoredRecord> record = store ? store->Load({RecordType::kAppUpdateTime}) : std::nullopt;
  const std::optional<TagItem> item = record ? record->Items().Find(kUpdateTimeTag) : std::nullopt;
  return item ? item->Get<OEDateTime>() : OEDateTime();
}

void AppProfBrand::SetAppUpdateTime(const OEDateTime& time) {
  const std::unique_ptr<ZEBBank> store = TheAppClass().NewZEBBank();
  if (!store) return;
  TagBuff body;
  body.Write(kUpdateTimeTag, time);
  // Without the record the synchronisation merely runs again.
  std::ignore = store->Save({RecordType::kAppUpdateTime}, body, ZEB_SEARCH_METHOD::kReplaceByType);
}

// The latest time among all brands and all profiles, so one newer entry in either list is enough
// to start a synchronisation.
OEDateTime AppProfBrand::GetBrandUpdateTime() {
  OEDateTime newest;
  const OlBrandList& brands = OlBrandList::TheOlBrandList();
  for (int i = 0; i < brands.GetNumBrands(); ++i) {
    newest = std::max(newest, brands.GetBrandInfo(i)->GetClientUpdateTime());
  }
  const OlFIInfoList& profiles = OlFIInfoList::TheOlFIInfoList();
  for (int i = 0; i < profiles.GetNumFIs(); ++i) {
    newest = std::max(newest, profiles.GetFIInfo(i)->GetDateTimeProfileUp());
  }
  return newest;
}

// Copies brand names to the accounts and takes up pending provider changes. The status tells
// whether renamed accounts were saved; a provider change that was put off does not show in it.
EBStatus AppProfBrand::DoSyncAppDataFile() {
  EBCache::InitBankFileList();
  EtSetup accounts;
  bool renamed = false;
  const OlBrandList& brands = OlBrandList::TheOlBrandList();
  for (int i = 0; i < brands.GetNumBrands(); ++i) {
    const OlBrandInfo& brand = *brands.GetBrandInfo(i);
    const BID bid = brand.GetBID();
    if (brand.GetBrandDetails() != nullptr) {
      // The |= calls SetBankNameForBrandIDAccts for each brand with details; a short-circuiting ||
      // would skip the rest after the first renamed bank.
      renamed |= accounts.SetBankNameForBrandIDAccts(bid, brand.GetName());
    }
    if (HasAnyService(bid) && CheckForSPChange(bid).change) SyncPendingSPChange(bid);
  }
  if (!renamed) return EBStatus::kOk;
  const bool saved = accounts.SaveAcctInfo();
  // The cache is refreshed even when saving failed, so the result is kept in saved first.
  EtSetup::RefreshCache();
  return saved ? EBStatus::kOk : EBStatus::kOutOfResources;
}

// A change that cannot be carried out now is left for a later run.
void AppProfBrand::SyncPendingSPChange(BID bid) {
  SPChangeInfo record = RecordOf(bid);
  // A record that shows no migration may merely be behind the branding, so the brand is asked to
  // look again. The record here is a copy, and must be read anew to see what that check stored.
  if (record.GetMigrationType() == SPMigrationType::kNone &&
      record.GetMigrationStatus() == SPChangeStatus::kNoChange) {
    if (OlBrandInfo* brand = OlBrandList::TheOlBrandList().GetBrandInfo(bid)) brand->CheckForSPChangeUpdate();
    record = RecordOf(bid);
  }
  // A change that is merely detected, or already finished, goes no further.
  if (record.GetMigrationStatus() != SPChangeStatus::kInProgress) return;

  // The new provider names must be in the stored record before the pending change is handled; if
  // they cannot be written, the change is not attempted.
  const auto finish = [&] {
    return RefreshNewProviders(bid) && HandlePendingSPChange(bid, SPNag::kOncePerInterval) == EBStatus::kOk;
  };
  if (record.GetMigrationType() == SPMigrationType::kToRPXOFX) {
    // This migration has a step of its own, which must succeed before finish runs, and it is not
    // begun while the change blocks the session.
    if (!SPChangeBlocksSession(bid) && HandlePendingRPXOFXChange(bid) == EBStatus::kOk) finish();
  } else if (record.GetMigrationType() == SPMigrationType::kToOFX) {
    SPChangeDetails details(bid);
    // Users are synchronised after the bank's own change has gone through, and the first user who
    // fails ends the loop.
    if (!IsReadyToChangeSP(details, bid) || !finish()) return;
    for (const std::string& user_id : EBUserIDArray(bid)) {
      if (SyncSPChanges(bid, user_id) != EBStatus::kOk) return;
    }
  }
}

// No answer from DoPaymentsAllowSPChange counts as ready.
bool AppProfBrand::IsReadyToChangeSP(SPChangeDetails& details, BID bid) {
  return DoPaymentsAllowSPChange(bid, details).value_or(true);
}

// Carries out for one user what differs between the bank's recorded providers and its profile. It
// does nothing, and reports success, unless the list of institutions has a database of its own and
// the bank has both a profile and a brand.
EBStatus AppProfBrand::SyncSPChanges(BID bid, std::string_view user_id) {
  if (!SeparateFIListDB()) return EBStatus::kOk;
  EBCache::InitBankFileList();
  const OlProfileRs* profile = OlFIInfoList::TheOlFIInfoList().GetProfileRs(bid);
  if (profile == nullptr || OlBrandList::TheOlBrandList().GetBrandInfo(bid) == nullptr) return EBStatus::kOk;

  SPChangeInfo record = SPChangeInfo::FindOrInitFromProf(profile, bid);
  ServiceChanges changes(*this, bid, user_id);
  for (const SPServiceMessageSet& offer : kSPServices) {
    // Detection also moves the new name into record, which is in memory until the write below. Add
    // drops services that did not change or in which the user has no accounts.
    changes.Add(offer, DetectChangesForSync(record, *profile, offer.set, offer.version));
  }

  std::ignore = changes.Check();  // The change is forced: the checks only collect what the user is told.
  const EBStatus result = changes.CarryOut();
  // The user is told even when carrying out failed, but not when none of the user's accounts is
  // affected.
  if (!changes.IsEmpty()) AdviseUserForcedSPChange(bid, result != EBStatus::kOk, changes.Details());
  std::ignore = record.WriteToZEB();  // Without it the same change is carried out again, to no effect.
  return result;
}

// Compares one service's recorded provider with the profile's. A set that is not in kSPServices,
// or a service without a recorded provider, has nothing to compare and gives kNoChange.
SPServiceStatus AppProfBrand::DetectChangesForSync(SPChangeInfo& record, const OlProfileRs& profile,
                                                   OETagID set, OETagID version) {
  const auto offer = std::ranges::find(kSPServices, set, &SPServiceMessageSet::set);
  if (offer == kSPServices.end() || record.GetSP(offer->service).IsEmpty()) return SPServiceStatus::kNoChange;
  const SPServiceStatus status = CompareProvider(record.GetSP(offer->service), profile, set, version);
  if (status != SPServiceStatus::kNoChange) {
    // This overwrites the old name, so it must come after the comparison. The caller has to write
    // the record.
    record.SetSP(offer->service, profile.GetServiceProviderName(set, version));
  }
  return status;
}

}  // namespace zentor
