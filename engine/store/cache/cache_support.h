// What the files of EBCache share. Not for use outside this folder.
#pragma once

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>

#include "engine/core/eb_types.h"
#include "engine/store/cache/eb_cache.h"

namespace zentor {

class OlBankInfoList;
class OlBrandDetails;
class OlBrandInfo;
class OlProfileRs;

namespace cache {

// The account list as it stands, without building it.
std::span<const AcctInfoListItem> AccountsAsTheyStand();

// Each of these builds the list that it needs, and gives null for what is missing.
const OlBankInfoList& Directory();
// Whether the handle lies beyond the directory, where the brands are.
bool IsBranded(BankHandle handle);
OlBrandInfo* BrandOf(BankHandle handle);
const OlBrandDetails* DetailsOf(BankHandle handle);
// Null also for a brand that is only a stand-in.
const OlBrandDetails* RealDetailsOf(BID bid);
const OlProfileRs* ProfileOf(BID bid);

// By the host's rules.
bool SameText(std::string_view a, std::string_view b);
inline bool Passes(EBCache::Filter filter, std::string_view text) {
  return !filter || SameText(*filter, text);
}

// Nullopt for an empty text.
std::optional<std::string> UnlessEmpty(std::string_view text);

template <typename Test>
const AcctInfoListItem* FindAccount(std::span<const AcctInfoListItem> accounts, Test test) {
  const auto found = std::find_if(accounts.begin(), accounts.end(), test);
  return found != accounts.end() ? &*found : nullptr;
}

template <typename Test>
const AcctInfoListItem* FindAccount(Test test) {
  return FindAccount(EBCache::GetAcctInfoList(), test);
}

template <typename Field>
std::optional<Field> FieldOf(const AcctInfoListItem* item, Field AcctInfoListItem::*field) {
  if (item == nullptr) return std::nullopt;
  return item->*field;
}

}  // namespace cache
}  // namespace zentor
