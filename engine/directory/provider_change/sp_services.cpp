/*
 * Works out what a profile does to a service's provider, which accounts use a service, and whether
 * pending payments let a change go ahead. The payment question finds its accounts through the same
 * lookup by service, and it has three outcomes: yes, no, or nothing to ask.
 */
#include "engine/directory/provider_change/sp_services.h"

#include <initializer_list>

#include "engine/directory/profiles/ol_profile_rs.h"
#include "engine/directory/provider_change/sp_change_info.h"
#include "engine/host/app_prof_brand.h"
#include "engine/host/globals.h"
#include "engine/store/cache/eb_cache.h"

namespace zentor {
namespace {

std::vector<AcctRef> OnlineAccounts(std::initializer_list<EBAccountType> types, BID bid,
                                    std::string_view user_id) {
  std::vector<AcctRef> accounts;
  for (const EBAccountType type : types) {
    const auto found = EBCache::IsServiceInUse(type, /*bank_online=*/true, /*bill_pay=*/false, bid, user_id);
    accounts.insert(accounts.end(), found.begin(), found.end());
  }
  return accounts;
}

}  // namespace

SPServiceStatus CompareProvider(std::string_view provider, const OlProfileRs& profile, OETagID set,
                                OETagID version) {
  // A missing message set means removal, while a set that names no provider counts as no change.
  // With provider "A", a profile naming "B" gives kChanged.
  if (profile.FindMsgSetVer(set, version) == nullptr) return SPServiceStatus::kRemoved;
  const OEString named = profile.GetServiceProviderName(set, version);
  return named.IsEmpty() || named == provider ? SPServiceStatus::kNoChange : SPServiceStatus::kChanged;
}

std::vector<AcctRef> AccountsUsing(SPService service, BID bid, std::string_view user_id) {
  using enum EBAccountType;
  switch (service) {
    case SPService::kBanking:
      return OnlineAccounts({kChecking, kSavings, kMoneyMarket, kCreditLine}, bid, user_id);
    case SPService::kCreditCard: return OnlineAccounts({kCreditCard}, bid, user_id);
    case SPService::kInvestment: return OnlineAccounts({kInvestment}, bid, user_id);
    case SPService::kBillPay: break;
  }
  // Bill payment is looked up by its own flag, so accounts of every type count.
  return EBCache::IsServiceInUse(kAny, /*bank_online=*/false, /*bill_pay=*/true, bid, user_id);
}

std::optional<bool> DoPaymentsAllowSPChange(BID bid, SPChangeDetails& details) {
  const std::optional<SPChangeInfo> record = SPChangeInfo::FindSPChangeInfo(bid);
  // Settled before the accounts are looked up; without a record, the payments are still checked.
  if (record && record->GetMigrationType() == SPMigrationType::kToRPXOFX) return std::nullopt;
  const std::vector<AcctRef> accounts = AccountsUsing(SPService::kBillPay, bid, {});
  if (accounts.empty()) return std::nullopt;
  // Any status but kOk becomes false, so the reason for a refusal is not in the result.
  return TheAppProfBrand().BillPaySPChangeOK(OETagID::kBillPayMsgSet, bid, {}, accounts, details) ==
         EBStatus::kOk;
}

}  // namespace zentor
