// What every layer needs to know about the fields that describe an account.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/core/eb_types.h"

namespace zentor {

// The most characters that each of an account's texts keeps. Record keys depend on these widths.
inline constexpr size_t kMaxAcctNameLength = 30;
inline constexpr size_t kMaxBankNameLength = 64;
inline constexpr size_t kMaxUserIdLength = 32;
inline constexpr size_t kMaxRoutingNumLength = 9;
inline constexpr size_t kMaxAcctNumLength = 26;
inline constexpr size_t kMaxBrokerIdLength = 22;
inline constexpr size_t kMaxTPAccountIdLength = 19;
inline constexpr size_t kMaxCardFieldLength = 8;

enum class NameComparison : int32_t {
  kExact = 0,
  kByHost = 1,  // The host's text comparison, which may ignore case.
};

// Bank names are handed out cut to a width (the directory's is narrower than this one), so they are matched
// on that many characters: a name that was handed out still finds a bank whose own name is longer.
bool SameBankName(std::string_view a, std::string_view b, size_t width = kMaxBankNameLength,
                  NameComparison comparison = NameComparison::kExact);

// Whether the account's balance is money that the user owes, which reverses the meaning of a debit code.
constexpr bool IsLiability(EBAccountType type) {
  return type == EBAccountType::kCreditCard || type == EBAccountType::kCreditLine;
}

}  // namespace zentor
