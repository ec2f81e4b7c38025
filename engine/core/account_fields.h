// What every layer needs to know about the fields that describe an account.
#pragma once

#include <cstddef>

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

// Whether the account's balance is money that the user owes, which reverses the meaning of a debit code.
constexpr bool IsLiability(EBAccountType type) {
  return type == EBAccountType::kCreditCard || type == EBAccountType::kCreditLine;
}

}  // namespace zentor
