/*
 * Matches an account named in an imported statement to the accounts the user has set up.
 * FileAccount::Fit turns the aggregate's numbers into forms that fit the engine's fields, writes
 * them back and notes how far they can be relied on. FindBankHolding uses those notes to pick a
 * bank, and FindClash tells whether storing at a given bank would mix two accounts. Both searches
 * walk their own copy of the engine's account list.
 */
#include "app/host/import/imported_accounts.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include <fmt/core.h>
#include <openssl/sha.h>

#include "app/host/accounts/host_accounts.h"
#include "engine/core/conversions.h"
#include "engine/protocol/ofx/ofx_maps.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/ofx/objects/oe_accounts.h"
#include "platform/os/bytes.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

constexpr std::string_view kMissingBankId = "NOBANKID";
constexpr size_t kShownEnding = 4;
constexpr size_t kShortestCardNumber = 12;

// Capitals and digits that stand for the text, since the engine compares account numbers ignoring case.
std::string Digest(std::string_view text, size_t length) {
  static constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
  std::array<uint8_t, SHA256_DIGEST_LENGTH> hash;
  SHA256(AsBytes(text).data(), text.size(), hash.data());
  std::string digest;
  // The alphabet has 32 signs and 256 is 8 times 32, so the remainder favours none of them. Each
  // sign uses up one byte of the hash, so `length` must not exceed 32.
  for (size_t i = 0; i < length; ++i) digest += kAlphabet[hash[i] % kAlphabet.size()];
  return digest;
}

// It ends as the number does, so that the user can recognise it.
std::string ShortNumber(std::string_view number) {
  std::string ending(number);
  std::erase_if(ending, [](char c) { return !IsDigit(c) && !IsLetter(c); });
  // "12-3456 789" has become "123456789" here, loses 9 - 4 = 5 characters and leaves "6789". The
  // min keeps the subtraction from wrapping when there are fewer than four.
  ending.erase(0, ending.size() - std::min(ending.size(), kShownEnding));
  // The digest covers the whole number, so long numbers with the same last four characters still
  // differ. The parts add up to at most (kMaxAcctNumLength - 5) + 1 + 4.
  return Digest(number, kMaxAcctNumLength - kShownEnding - 1) + '*' + ToUpper(ending);
}

// The branch and the flags keep their defaults, so they say nothing about a known account.
FileAccount AsFileAccount(const AcctInfoListItem& item) {
  return {.type = item.account_type, .routing = item.routing_number, .number = item.account_number};
}

// A copy, since further questions may make the cache rebuild its own.
std::vector<AcctInfoListItem> KnownAccounts() {
  const std::span<const AcctInfoListItem> accounts = EBCache::GetAcctInfoList();
  return {accounts.begin(), accounts.end()};
}

// A bank without an identity contradicts nobody, so it does not rule out a match.
bool NameOtherBanks(const BankIdentity& a, const BankIdentity& b) {
  return a.HasFI() && b.HasFI() && (a.org != b.org || a.fid != b.fid);
}

}  // namespace

FileAccount FileAccount::Fit(OEBankOrCCAccount& aggregate) {
  FileAccount account{.type = MapOEToEBAcctType(aggregate.GetAccountType()),
                      .routing = aggregate.GetBankID().Str(),
                      .number = aggregate.GetAccountID().Str(),
                      .branch = aggregate.GetBranchID().Str()};

  const std::string clean = CleanAccountNumber(account.number);
  if (clean.empty()) {
    // Unnumbered accounts of one type all share this number. That is why IsWrittenAs asks for
    // has_number first.
    account.number = "UNNUMBERED-" + ToUpper(AccountTypeName(account.type));
    account.has_number = account.is_unique = false;
  } else if (account.number.size() > kMaxAcctNumLength) {
    account.number = ShortNumber(account.number);
  } else {
    // A card number cut to "4321" has 4 digits, fewer than 12, and is not unique; a checking
    // account "4321" is.
    account.is_unique = IsAllDigits(clean) && (!account.IsCard() || clean.size() >= kShortestCardNumber);
  }
  // The engine must see the same number as the caller, or later comparisons would miss.
  aggregate.SetAccountID(account.number);

  if (aggregate.IsCard()) {
    account.routing = HostAccounts::kCardRoutingNumber;
    return account;
  }
  if (account.routing.empty()) {
    account.routing = kMissingBankId;
    account.has_routing = account.is_unique = false;
  } else if (account.routing.size() > kMaxRoutingNumLength) {
    account.routing = Digest(account.routing, kMaxRoutingNumLength);
  }
  aggregate.SetBankID(account.routing);
  return account;
}

std::string FileAccount::Describe() const {
  return fmt::format("{} account {}{}{}", AccountTypeName(type), number, branch.empty() ? "" : " at branch ",
                     branch);
}

bool FileAccount::IsTakenFor(const FileAccount& other) const {
  return EBCache::BankAcctNumbersAreEqual(number, other.number) &&
         (IsCard() || other.IsCard() || EqualsIgnoreCase(routing, other.routing));
}

bool FileAccount::IsWrittenAs(const FileAccount& other) const {
  return has_number && number == other.number && branch == other.branch;
}

std::optional<BID> FindBankHolding(const FileAccount& account, const BankIdentity& source) {
  for (const AcctInfoListItem& known : KnownAccounts()) {
    if (known.account_type != account.type || !account.IsTakenFor(AsFileAccount(known))) continue;
    // A bank's files often name it otherwise than its server does, so a number that is unique prevails.
    const std::optional<Bank> bank = FindBank(known.bid);
    if (bank && (account.is_unique || !NameOtherBanks(bank->identity, source))) return known.bid;
  }
  return std::nullopt;
}

std::optional<FileAccount> FindClash(const FileAccount& account, BID bank) {
  // Records are keyed by this and not by the bank, and banks can share a FID.
  const std::string key =
      EBCache::MakeAcctRefString(EBCache::MapBIDToFID(bank), account.routing, account.type, account.number);
  for (const AcctInfoListItem& known : KnownAccounts()) {
    const FileAccount other = AsFileAccount(known);
    // At the same bank, an equal number of the same type is the account itself, so only another
    // type clashes: savings 1234 against checking 1234.
    const bool clashes = known.bid == bank ? other.type != account.type && account.IsTakenFor(other)
                                           : EBCache::AcctRefToString(known.acct_ref) == key;
    if (clashes) return other;
  }
  return std::nullopt;
}

}  // namespace zentor
