/*
 * Presents the engine's branding records as plain Bank values and makes such records for local
 * banks. Every listing and lookup goes through Describe, which copies, so a Bank does not follow
 * later changes to its record. Searches by name or identity walk ListBanks in BID order, so the
 * lowest BID wins when several match. An import ends in FindOrCreateBank, which matches the
 * identity against known banks before it builds new branding under an unused name and BID.
 */
#include "app/host/banks/banks.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include <fmt/core.h>

#include "engine/directory/branding/ol_brand_list.h"
#include "engine/directory/provider_change/sp_change_info.h"
#include "engine/host/app_date.h"
#include "engine/host/globals.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/zeb.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

constexpr std::string_view kUnnamedBank = "Imported accounts";

// A local bank's branding has no short name, and keeps its bank id there.
Bank Describe(const OlBrandInfo& brand) {
  // A brand without details still gives a bank, with its BID and name but no address or identity.
  Bank bank{.bid = brand.GetBID(), .name = brand.GetName().Str()};
  const OlBrandDetails* details = brand.GetBrandDetails();
  if (details == nullptr) return bank;
  bank.url = details->GetFIProfileURL().Str();
  // The branding names the new address as soon as a move is announced; the bank stays where it was until the
  // move is made.
  if (const std::optional<SPChangeInfo> change = SPChangeInfo::FindSPChangeInfo(bank.bid)) {
    if (!change->GetAddressInUse().IsEmpty()) bank.url = change->GetAddressInUse().Str();
  }
  if (const OEFI* fi = details->GetFI()) {
    bank.identity = {.org = fi->GetOrg().Str(), .fid = fi->GetFId().Str()};
  }
  // A branded bank's short name is not copied, so that it cannot be taken for a routing number
  // when FindBank compares bank ids.
  if (IsLocalBank(bank.bid)) bank.identity.bank_id = details->GetFIShortName().Str();
  return bank;
}

template <typename Predicate>
std::optional<Bank> FirstBank(Predicate matches) {
  // The list is a temporary that lives as long as the loop, so the match can be moved out of it.
  for (Bank& bank : ListBanks()) {
    if (matches(bank)) return std::move(bank);
  }
  return std::nullopt;
}

// Each local bank leaves its FID record behind, so that no BID comes round again to what is keyed by it.
BID NextLocalBID() {
  // Starts at 40000 and goes past the highest stored FID record: with records up to 40002 the
  // result is 40003. Lower ids of other banks cannot pull it below the start. The loop then steps
  // over any BID that has branding in memory.
  RecordId next = ToRecordId(kFirstLocalBID);
  for (const StoredRecord& record : ZEB().LoadAll({RecordType::kBrandFID})) {
    next = std::max(next, record.name.id + 1);
  }
  while (OlBrandList::TheOlBrandList().GetBrandInfo(BID{next}) != nullptr) ++next;
  return BID{next};
}

// What a branding server would say of a plain OFX bank whose statements may also come as files.
OEVarnBrandData LocalBranding(std::string_view name, const BankIdentity& identity, std::string_view url) {
  OEVarnBrandData data;
  data.AddChild(OETagID::kVarnBidInfo).Set(OETagID::kVarnDtUpdate, TheAppDate().GetNow());
  auto details = std::make_unique<OEVarnBrandDetails>();
  details->SetVarnBrandName(name);
  // The bank id travels in the short name, and Describe reads it back from there for local BIDs.
  details->SetFIShortName(identity.bank_id);
  details->SetFIProfileURL(url);
  details->SetVarnRPXFlag(OEVarnRPXFlag::kOfx);
  details->AddChild(OETagID::kFi).Set(OETagID::kOrg, identity.org).Set(OETagID::kFid, identity.fid);
  details->AddChild(OETagID::kVarnServiceList)
      .Add(OETagID::kVarnService, OEVarnService::kBanking)
      .Add(OETagID::kVarnService, OEVarnService::kCreditCard);
  // One entry each for bank and credit card statements, both open to files as well as to direct
  // connections.
  for (const char* feature : {"STMTRS", "CCSTMTRS"}) {
    details->AddChild(OETagID::kVarnBrowserCentric)
        .Set(OETagID::kVarnFeature, feature)
        .Set(OETagID::kVarnWebAccess, OEVarnWebAccess::kBrowserOrDirect);
  }
  data.SetBrandDetails(std::move(details));
  return data;
}

}  // namespace

std::vector<Bank> ListBanks() {
  const OlBrandList& brands = OlBrandList::TheOlBrandList();
  std::vector<Bank> banks;
  for (int i = 0; i < brands.GetNumBrands(); ++i) banks.push_back(Describe(*brands.GetBrandInfo(i)));
  // FirstBank and NextLocalBID's callers see a stable order this way, whatever order the engine
  // keeps its brands in.
  std::ranges::sort(banks, {}, &Bank::bid);
  return banks;
}

std::optional<Bank> FindBank(BID bid) {
  const OlBrandInfo* brand = OlBrandList::TheOlBrandList().GetBrandInfo(bid);
  return brand != nullptr ? std::optional(Describe(*brand)) : std::nullopt;
}

std::optional<Bank> FindBank(std::string_view name) {
  return FirstBank([name](const Bank& bank) { return EqualsIgnoreCase(bank.name, name); });
}

bool HasAddress(const Bank& bank) {
  // A bank from the branding server is reached through its profile or through the hub.
  return !IsLocalBank(bank.bid) || !bank.url.empty();
}

std::string NoAddressText(const Bank& bank) {
  return fmt::format("{} is known only from statement files and has no address to go online at", bank.name);
}

Result<Bank> BankNamed(std::string_view name) {
  if (std::optional<Bank> bank = FindBank(name)) return std::move(*bank);
  return Failure{fmt::format("There is no bank named {}. `zentor bank list` shows the banks.", name)};
}

std::optional<Bank> FindBank(const BankIdentity& identity) {
  // ORG and FID must both match exactly, including case and an empty half. This search goes first
  // so that such a match beats one by bank id.
  if (identity.HasFI()) {
    auto named = FirstBank([&](const Bank& bank) {
      return bank.identity.org == identity.org && bank.identity.fid == identity.fid;
    });
    if (named) return named;
  }
  return FirstBank([&](const Bank& bank) {
    const BankIdentity& known = bank.identity;
    // Equal bank ids are enough only if at least one side lacks ORG and FID. A file with bank id
    // 123 and no ORG finds the bank made for 123, but two different ORGs with the same bank id
    // stay two banks.
    if (known.bank_id != identity.bank_id) return false;
    if (!known.bank_id.empty()) return !known.HasFI() || !identity.HasFI();
    // With no bank id either, the only match is a bank that also has no identity and no address.
    // That gathers anonymous files in one bank and keeps them out of one that the user added by
    // URL without an identity.
    return !known.HasFI() && !identity.HasFI() && bank.url.empty();
  });
}

bool IsBankNameTaken(std::string_view name) {
  return FindBank(name) || EBCache::MapBankNameToHandle(name) != kNoBankHandle;
}

std::string UnusedBankName(std::string_view wanted) {
  const std::string base = Printable(wanted);
  std::string name(Trim(Cut(base, kMaxBankNameLength)));
  // Numbers start at 2, so a taken "First Bank" becomes "First Bank (2)", then "First Bank (3)".
  // The base is cut again each time to leave room for the suffix, 4 bytes for " (2)", and trimmed
  // because a cut can end on a blank.
  for (int n = 2; IsBankNameTaken(name); ++n) {
    const std::string suffix = fmt::format(" ({})", n);
    name = std::string(Trim(Cut(base, kMaxBankNameLength - suffix.size()))) + suffix;
  }
  return name;
}

std::optional<Bank> CreateLocalBank(std::string_view name, const BankIdentity& identity,
                                    std::string_view url) {
  const BID bid = NextLocalBID();
  auto brand = std::make_unique<OlBrandInfo>();
  // The BID is set before the branding is taken in. The details exist only after a successful
  // response, so SaveFID must stay on the right of the check.
  brand->SetBID(bid);
  if (brand->NewBrandResponse(LocalBranding(UnusedBankName(name), identity, url)) != EBStatus::kOk ||
      !brand->GetBrandDetails()->SaveFID(bid)) {
    return std::nullopt;
  }
  OlBrandList& brands = OlBrandList::TheOlBrandList();
  brands.AddBrandInfo(std::move(brand));
  // The bank is read back from the list, so the caller gets the name as stored, which may have a
  // number added.
  return brands.SaveAllDirty() ? FindBank(bid) : std::nullopt;
}

std::optional<Bank> FindOrCreateBank(const BankIdentity& identity) {
  if (std::optional<Bank> known = FindBank(identity)) return known;
  if (!Trim(identity.org).empty()) return CreateLocalBank(identity.org, identity);
  // The routing number is preferred to the FID for the name: bank id 123 gives "Bank 123". With
  // neither, the bank gets the general name, and CreateLocalBank adds a number if that is taken.
  const std::string& number = identity.bank_id.empty() ? identity.fid : identity.bank_id;
  return CreateLocalBank(number.empty() ? std::string(kUnnamedBank) : "Bank " + number, identity);
}

}  // namespace zentor
