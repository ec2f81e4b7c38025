// The set-up's own copy of the cache's account and bank lists. It changes only when accounts are saved, so a
// host can hold on to it while it asks the cache other questions.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/store/cache/cache_items.h"

namespace zentor {

// Has the cache read its account and bank lists afresh, and copies them.
void OlEtCacheAcctSetupInfo();

// Valid until the next save of accounts, or EBCache::FreeCache.
std::span<const AcctInfoListItem> EtGetAcctInfoCache();

// The user ID at the named bank; failing that, at the first bank of the given kind (a bank, or a card
// service), or else at any. `with_dashes` shows it as a social security number, except for a named OFX bank.
std::optional<std::string> OlEbGetCurrentSSN(bool bank_account, std::string_view bank_name, bool with_dashes);
std::optional<std::string> OlEbGetRoutingNum(std::string_view bank_name);

}  // namespace zentor
