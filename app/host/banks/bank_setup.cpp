/*
 * Adds, removes and refreshes banks on top of the engine's branding, profile and account records.
 * Both ways of adding a bank check their input first, then go through Introduce, which fetches
 * branding and profile, judges the profile and records the providers. The helpers that write give
 * up halfway when a step fails and undo nothing themselves. They rely on the caller's
 * AllOrNothing, which rolls back the open transaction and resets the engine's caches.
 * RefetchBrandAndProfile opens no transaction of its own and reports what came instead.
 */
#include "app/host/banks/bank_setup.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include <fmt/core.h>

#include "app/host/all_or_nothing.h"
#include "app/host/banks/host_prof_brand.h"
#include "app/host/host.h"
#include "app/host/online/run_failure.h"
#include "engine/directory/branding/ol_brand_list.h"
#include "engine/directory/profiles/ol_fi_info_list.h"
#include "engine/directory/provider_change/sp_change_info.h"
#include "engine/directory/today.h"
#include "engine/host/app_util.h"
#include "engine/session/session_mgr.h"
#include "engine/store/accounts/et_setup.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

const Failure kNotStored{"The bank could not be stored."};

using Connections = std::map<AcctRef, CONNECTION_TYPE>;

// Gives the accounts' former connections.
[[nodiscard]] std::optional<Connections> SetConnections(const Connections& wanted) {
  // Stops at the first account that cannot be read or stored, with the earlier ones already
  // changed, so it must run inside AllOrNothing. An empty map succeeds and gives an empty map,
  // which is what a new bank without accounts needs.
  Connections former;
  for (const auto& [account, connection] : wanted) {
    std::optional<AcctSetupInfo> info = EbGetAccount(account);
    if (!info) return std::nullopt;
    // The exchange puts the wanted connection into the record and keeps the old one, so that
    // passing the returned map back to this method restores every account.
    former[account] = std::exchange(info->connection_type, connection);
    info->changed = true;
    if (!EbModifyAccount(*info, /*delete_record=*/false)) return std::nullopt;
  }
  return former;
}

// Meanwhile every account of the bank counts as a direct one, or the engine would not ask for the profile.
Outcome FetchBrandAndProfile(BID bid) {
  // Only accounts that are not direct yet go into the map, so the others are neither rewritten now
  // nor touched when the connections are put back.
  Connections direct;
  for (const AcctInfoListItem& account : EBCache::GetAcctInfoList()) {
    if (account.bid == bid && account.connection_type != CONNECTION_TYPE::kDirect) {
      direct[account.acct_ref] = CONNECTION_TYPE::kDirect;
    }
  }
  const std::optional<Connections> former = SetConnections(direct);
  if (!former) return kNotStored;

  SessionMgr manager;
  // Returning here leaves the accounts marked as direct. Both paths to this method run inside
  // AllOrNothing, whose rollback gives them their former connections back.
  if (manager.GetInitialBrandAndProfile(bid, {}) != EBStatus::kOk) return DescribeFailedFetch(manager);
  return SetConnections(*former) ? Outcome(kDone) : kNotStored;
}

// The engine leaves the provider-change record of a new bank without names, so that every later profile would
// seem to name other providers.
[[nodiscard]] bool RecordProviders(const OlProfileRs* profile, BID bid) {
  // The migration type is read before the two Init calls and set again after them, so that
  // whatever they do to it is not stored. The providers of the new profile are then moved to the
  // old side before the write, so that the next profile is compared with these names.
  SPChangeInfo record = SPChangeInfo::FindOrInitFromProf(profile, bid);
  const SPMigrationType type = record.GetMigrationType();
  record.InitFromProf(profile, bid);
  record.InitFromNewProf(profile, bid);
  record.SetMigrationType(type);
  record.MigrateNewSPToOldSP();
  return record.WriteToZEB();
}

// Both callers run this inside AllOrNothing, so any failure below also undoes the bank record that
// was made or changed just before.
Result<Bank> Introduce(Host& host, BID bid) {
  if (const Outcome trusted = host.CheckCaFile(); !trusted) return trusted.Error();
  // While this lives, HostProfBrand names no branding server for a local BID, so it has to be set
  // up before the fetch.
  const HostProfBrand::Visit visit(host.GetProfBrand(), bid);
  if (const Outcome fetched = FetchBrandAndProfile(bid); !fetched) return fetched.Error();
  // Looked up only after the fetch, because a bank added by BID has no branding record until then.
  const std::optional<Bank> bank = FindBank(bid);
  if (!bank) {
    return Failure{fmt::format("The branding server knows no bank with BID {}.", ToNumber(bid)),
                   EBStatus::kNoBranding};
  }
  // A bank of this kind is complete with its branding alone: it needs no profile entry, and no
  // provider record is written for it.
  if (EBCache::IsBankLimitedToVelmora(bid)) return *bank;

  const OlFIInfo* entry = OlFIInfoList::TheOlFIInfoList().GetFIInfo(bid);
  // A fetch that reported success is not enough. The entry must exist, be more than a temporary
  // one, and have no changes that are still unsaved.
  if (entry == nullptr || entry->GetIsTemp() || entry->GetDirtyState()) {
    return Failure{fmt::format("No usable profile came from {}. Check the address.", bank->url),
                   EBStatus::kNoProfile};
  }
  // CheckURL has looked only at the address the user typed. The profile names further service
  // addresses, which are checked here.
  if (const EBStatus status = entry->CheckSecureURL(); status != EBStatus::kOk) {
    return Failure{
        "The bank's profile names a service without an https address, so it cannot be used. Contact the "
        "bank.",
        status};
  }
  return RecordProviders(entry->GetProfileRs(), bid) ? Result<Bank>(*bank) : kNotStored;
}

// Accounts take their bank's name from its branding whenever they are read.
[[nodiscard]] bool Rename(BID bid, std::string_view name) {
  // The bank must have a branding record, as the pointer is used unchecked. SetName does not save,
  // so SaveAllDirty must follow, and the account cache is refreshed last so that it picks up the
  // stored name.
  OlBrandList::TheOlBrandList().GetBrandInfo(bid)->SetName(name, /*save=*/false);
  if (!OlBrandList::TheOlBrandList().SaveAllDirty()) return false;
  EtSetup::RefreshCache();
  return true;
}

// The address is set before Rename so that its one SaveAllDirty takes both changes. The BID stays
// the same, which is how the bank keeps its imported accounts.
[[nodiscard]] bool Adopt(BID bid, std::string_view name, std::string_view url) {
  OlBrandList::TheOlBrandList().GetBrandDetails(bid)->SetFIProfileURL(url);
  return Rename(bid, name);
}

// Text passes when cleaning it changes nothing: "My Bank" does, " My Bank" does not. Empty text
// passes too, so callers that need a value check for that themselves.
bool IsPlainText(std::string_view text) {
  return text == Trim(Printable(text));
}

Outcome CheckURL(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  if (!StartsWithIgnoreCase(url, kScheme)) {
    return UsageFailure("A bank's URL must begin with https://, since PINs are sent to it.");
  }
  const std::string_view rest = url.substr(kScheme.size());
  const std::string_view server = rest.substr(0, rest.find_first_of("/?#"));
  if (server.empty() || !IsPlainText(url) || url.find(' ') != std::string_view::npos) {
    return UsageFailure("A bank's URL names its server and has no blanks, as in https://bank.example/ofx.");
  }
  // Only the server part is searched, so an @ later in the path or query is allowed.
  if (server.find('@') != std::string_view::npos) {
    return UsageFailure("A bank's URL is stored and shown, so it cannot hold a user name or a password.");
  }
  return kDone;
}

// The ORG and FID may be empty here, but the name may not. Its length is counted in bytes, so
// letters outside ASCII use up more of the limit in UTF-8.
Outcome CheckNewBank(std::string_view name, std::string_view url, const BankIdentity& identity) {
  if (name.empty() || !IsPlainText(name) || name.size() > kMaxBankNameLength) {
    return UsageFailure(fmt::format(
        "A bank's name is 1 to {} bytes of plain text, without blanks at its ends.", kMaxBankNameLength));
  }
  if (!IsPlainText(identity.org) || !IsPlainText(identity.fid)) {
    return UsageFailure("A bank's ORG and FID are plain text, without blanks at their ends.");
  }
  return CheckURL(url);
}

}  // namespace

Result<Bank> AddBankByURL(Host& host, std::string_view name, std::string_view url,
                          const BankIdentity& identity) {
  if (const Outcome valid = CheckNewBank(name, url, identity); !valid) return valid.Error();
  // Comes before the name check, which also asks EBCache whether a name is in use.
  EBCache::InitBankFileList();
  std::optional<Bank> imported = identity.HasFI() ? FindBank(identity) : std::nullopt;
  // Only a local bank without an address can be taken over. A match that has an address already,
  // or came from the branding server, is let go, and a separate bank is made instead.
  if (imported && !(IsLocalBank(imported->bid) && imported->url.empty())) imported.reset();
  // The bank being taken over may keep its own name, in any case: an imported "First Bank" can be
  // added as "FIRST BANK". For every other bank a taken name is an error, rather than silently
  // getting a number.
  if (IsBankNameTaken(name) && !(imported && EqualsIgnoreCase(imported->name, name))) {
    return Failure{fmt::format("There is a bank named {} already. Choose another name.", name)};
  }

  return AllOrNothing(host, [&]() -> Result<Bank> {
    if (imported) return Adopt(imported->bid, name, url) ? Introduce(host, imported->bid) : kNotStored;
    const std::optional<Bank> created = CreateLocalBank(name, identity, url);
    return created ? Introduce(host, created->bid) : kNotStored;
  });
}

Result<Bank> AddBankByBID(Host& host, BID bid) {
  // Local BIDs start at 40000, so the accepted range is 1 to 39999.
  if (bid == kNoBID || IsLocalBank(bid)) {
    return UsageFailure(fmt::format("A BID is a number from 1 to {}.", ToNumber(kFirstLocalBID) - 1));
  }
  if (!TheAppProfBrand().GetBrandingServerURL()) {
    return Failure{
        "No branding server is named in settings.ini. Name one there, or add the bank by its URL."};
  }
  if (const std::optional<Bank> known = FindBank(bid)) {
    return Failure{fmt::format("{} has been added already.", known->name)};
  }

  return AllOrNothing(host, [&]() -> Result<Bank> {
    const Result<Bank> bank = Introduce(host, bid);
    // A bank without a name could not be told from the others, nor named by the user.
    if (bank && Trim(bank->name).empty()) {
      return Failure{
          fmt::format("The branding server gives the bank with BID {} no name, so it is not added. "
                      "Try again later, or add it by its URL.",
                      ToNumber(bid)),
          EBStatus::kNoBranding};
    }
    // A failed Introduce passes through with its own error, as the namesakes are only renamed for
    // a bank that came. The returned copy stays right, because only other banks get new names.
    return !bank || RenameNamesakes(bid) ? bank : kNotStored;
  });
}

// If a branded "First Bank" arrives while a local bank has that name, the local one becomes "First
// Bank (2)". ListBanks gives copies, so renaming does not disturb the loop, and all_of stops at
// the first rename that fails. A BID without a bank counts as success.
bool RenameNamesakes(BID bid) {
  const std::optional<Bank> bank = FindBank(bid);
  return !bank || std::ranges::all_of(ListBanks(), [&](const Bank& other) {
    return other.bid == bid || !EqualsIgnoreCase(other.name, bank->name) ||
           Rename(other.bid, UnusedBankName(other.name));
  });
}

Outcome CheckBankRemovable(const Bank& bank) {
  if (EBCache::EnumAcctsForBank(bank.bid).empty()) return kDone;
  return Failure{
      fmt::format("{} still has accounts. Remove them first; the bank goes with the last one.", bank.name)};
}

// The accounts are checked before anything is opened or changed. Success is then judged by looking
// for the bank again after the removal, not by what the engine's call reports.
Outcome RemoveBank(Host& host, const Bank& bank) {
  if (Outcome removable = CheckBankRemovable(bank); !removable) return removable;
  return AllOrNothing(host, [&]() -> Outcome {
    TheAppUtil().RemoveFI(bank.bid, /*ask=*/false);
    EBCache::InitBankFileList();
    return FindBank(bank.bid) ? Failure{fmt::format("{} could not be removed.", bank.name)} : Outcome(kDone);
  });
}

// Marking both records as due and saving that comes first, since otherwise recently fetched ones
// could count as fresh. A bank may lack either record, and then only the other is marked.
Refetched RefetchBrandAndProfile(BID bid, SessionMgr& manager) {
  if (OlBrandInfo* brand = OlBrandList::TheOlBrandList().GetBrandInfo(bid)) {
    brand->MarkNeedsUpdate(UpdateUrgency::kSoon);
  }
  if (OlFIInfo* entry = OlFIInfoList::TheOlFIInfoList().GetFIInfo(bid)) {
    entry->MarkNeedsUpdate(UpdateUrgency::kSoon);
  }
  if (!OlBrandList::TheOlBrandList().SaveAllDirty()) return {.status = EBStatus::kCannotStore};
  std::ignore = OlFIInfoList::TheOlFIInfoList().SaveAllDirty();  // False also when nothing was to be saved.

  // The engine goes on with the stored ones where the servers could not be reached.
  Refetched result{.status = manager.UpdateBrandAndProf(bid, SessionMgr::BuildUserIDArray(bid), {})};
  // Both records are looked up anew, so that no pointer from before the update is used after it.
  OlBrandInfo* brand = OlBrandList::TheOlBrandList().GetBrandInfo(bid);
  result.branding_came = brand != nullptr && brand->GetBrandStatus() == OlBrandStatus::kUpToDate;
  const OlFIInfo* entry = OlFIInfoList::TheOlFIInfoList().GetFIInfo(bid);
  // The entry was marked as due above, so if it is no longer due today, a new profile has come. A
  // missing entry counts as not come.
  result.profile_came = entry != nullptr && !entry->DoesProfNeedUpdate(TodayWithoutTime());
  return result;
}

bool HasMovedFromTheHubToOfx(BID bid) {
  if (EBCache::IsBidOFX(bid)) return false;
  SessionMgr manager;
  // The order matters: the refetch must run before IsBidOFX is asked again. If no branding came,
  // the answer is false, as the stored one has nothing new to say.
  return RefetchBrandAndProfile(bid, manager).branding_came && EBCache::IsBidOFX(bid);
}

// Does nothing unless an account of the bank prefers the other way of connecting and the profile
// is missing or due. A failed fetch is dropped on purpose: the rollback leaves the stored profile
// and the accounts' connections as they were.
void RefreshProfileDespiteImports(Host& host, BID bid) {
  if (!EBCache::IsAnyAcctVelmoraPreferred(bid)) return;
  const OlFIInfo* entry = OlFIInfoList::TheOlFIInfoList().GetFIInfo(bid);
  if (entry != nullptr && !entry->DoesProfNeedUpdate(TodayWithoutTime())) return;
  std::ignore = AllOrNothing(host, [bid] { return FetchBrandAndProfile(bid); });
}

}  // namespace zentor
