/*
 * Holds one shared copy of EBCache's account and bank lists and answers questions about user IDs
 * and routing numbers from it. The first reader builds the copy through Built,
 * OlEtCacheAcctSetupInfo replaces it, and EtCacheAcctFreeInfo drops it, after which the next
 * reader builds it again. Replacing or dropping it ends the life of spans returned by
 * EtGetAcctInfoCache.
 */
#include "engine/store/accounts/setup_cache.h"

#include <vector>

#include "engine/core/conversions.h"
#include "engine/store/accounts/et_setup.h"
#include "engine/store/cache/eb_cache.h"

namespace zentor {
namespace {

struct SetupCache {
  std::vector<AcctInfoListItem> accounts;
  std::vector<BankInfoListItem> banks;
};

// An empty optional means that no copy has been made; a copy whose lists are empty counts as built
// and is not fetched again.
std::optional<SetupCache>& Held() {
  static std::optional<SetupCache> held;
  return held;
}

const SetupCache& Built() {
  if (!Held()) OlEtCacheAcctSetupInfo();
  return *Held();
}

using BankField = std::string BankInfoListItem::*;

std::optional<std::string> GetCachedBankField(BankField field, std::string_view bank_name) {
  const BID bid = bank_name.empty() ? kNoBID : EBCache::MapBankNameToBID(bank_name);
  if (bid == kNoBID) return std::nullopt;
  for (const BankInfoListItem& bank : Built().banks) {
    if (bank.bid == bid) return bank.*field;
  }
  return std::nullopt;
}

std::optional<std::string> GetCachedBankFieldByKind(BankField field, bool bank_account) {
  for (const BankInfoListItem& bank : Built().banks) {
    if (bank.bank_account == bank_account) return bank.*field;
  }
  return std::nullopt;
}

std::string Dashed(std::string_view ssn) {
  // Dashes already present are taken out first, so that they are not doubled.
  return AddDashesToSSN(RemoveDashesFromAccountNumber(ssn));
}

}  // namespace

void OlEtCacheAcctSetupInfo() {
  // The reset belongs to this first call, so the bank list below is fetched after the cache has
  // reread its data.
  const auto accounts = EBCache::GetAcctInfoList(/*reset=*/true);
  SetupCache copy{.accounts = {accounts.begin(), accounts.end()}};
  const auto banks = EBCache::GetBankInfoList();
  copy.banks.assign(banks.begin(), banks.end());
  Held() = std::move(copy);
}

void EtSetup::RefreshCache() {
  OlEtCacheAcctSetupInfo();
}

void EtSetup::EtCacheAcctFreeInfo() {
  Held().reset();
}

std::span<const AcctInfoListItem> EtGetAcctInfoCache() {
  return Built().accounts;
}

std::optional<std::string> OlEbGetCurrentSSN(bool bank_account, std::string_view bank_name,
                                             bool with_dashes) {
  constexpr BankField kSSN = &BankInfoListItem::ssn;
  if (const auto ssn = GetCachedBankField(kSSN, bank_name)) {
    return with_dashes && !EBCache::IsBankOFX(bank_name) ? Dashed(*ssn) : *ssn;
  }
  auto ssn = GetCachedBankFieldByKind(kSSN, bank_account);
  // The other kind is tried only when no bank of the wanted kind is listed.
  if (!ssn) ssn = GetCachedBankFieldByKind(kSSN, !bank_account);
  return ssn && with_dashes ? Dashed(*ssn) : ssn;
}

std::optional<std::string> OlEbGetRoutingNum(std::string_view bank_name) {
  return GetCachedBankField(&BankInfoListItem::routing_number, bank_name);
}

}  // namespace zentor
