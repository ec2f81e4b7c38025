// Exponentiation on OpenSSL's big numbers, for what the SIMD path does not take. A context is given its
// modulus and exponent, and is then run on bases.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include <openssl/types.h>

#include "engine/crypto/integer/mp_int.h"

namespace zentor {

// r = a^e mod m, for an odd m and e > 0.
MpStatus ctModExpEngine(const CT_MPINT& a, const CT_MPINT& e, const CT_MPINT& m, CT_MPINT& r);

// Another method than "Word" may give other numbers; see ctExpStatus.
enum class [[nodiscard]] ExpStatus : int32_t{kOk = 0, kFailed = 1};
MethodStatus ctExpStatus(ExpStatus status);

enum class ExpParameter { kModulus = 1, kExponent = 3 };

struct CT_EXP_CONTEXT;

struct CT_EXP_METHOD {
  std::string_view name;
  // With a null exponent it takes the context's.
  ExpStatus (*exponentiate)(CT_EXP_CONTEXT& context, BIGNUM& result, const BIGNUM& base,
                            const BIGNUM* exponent, BN_CTX& work);
  std::unique_ptr<CT_EXP_CONTEXT> (*new_context)(const CT_EXP_METHOD& method);
  ExpStatus (*set_parameter)(CT_EXP_CONTEXT& context, const BIGNUM& value, ExpParameter which, BN_CTX& work);
};

struct BigNumberDeleter {
  void operator()(BIGNUM* number) const;
  void operator()(BN_CTX* work) const;
  void operator()(BN_MONT_CTX* montgomery) const;
};

template <typename T>
using BnPtr = std::unique_ptr<T, BigNumberDeleter>;

struct CT_MONT_CONTEXT {
  BnPtr<BIGNUM> modulus;  // Null until one is set.
  BnPtr<BN_MONT_CTX> constants;
};

struct CT_EXP_CONTEXT : WipedObject {
  const CT_EXP_METHOD* method = nullptr;
  CT_MONT_CONTEXT montgomery;
  SecureBytes recoded_exponent;
};

// Which method serves moduli of `low` to `high` bits. A fallback serves only where no other entry does.
struct ExpRegistryEntry {
  const CT_EXP_METHOD* method;
  size_t low;
  size_t high;
  bool fallback = false;
};

// In ascending order of the ranges. The toolkit's own is empty.
using CT_EXP_REGISTRY = std::span<const ExpRegistryEntry>;

// "Word": Montgomery exponentiation over a table of odd powers.
const CT_EXP_METHOD& ctExpDefaultMethod();
// Null when no entry matches.
const CT_EXP_METHOD* ctExpLookup(size_t modulus_bits, CT_EXP_REGISTRY registry = {});

enum class MethodChoice { kByModulus, kKeep };

// Null when memory is exhausted.
std::unique_ptr<CT_EXP_CONTEXT> ctExpNew(const CT_EXP_METHOD& method = ctExpDefaultMethod());
ExpStatus ctExpSet(CT_EXP_CONTEXT& context, const BIGNUM& value, ExpParameter which, BN_CTX& work,
                   MethodChoice choice = MethodChoice::kByModulus);
ExpStatus ctExpRun(CT_EXP_CONTEXT& context, BIGNUM& result, const BIGNUM& base, const BIGNUM* exponent,
                   BN_CTX& work);

// The exponent as "Word" consumes it; empty for zero:
//
//   length of the rest (2 bytes, big-endian), window width, number of odd powers, pairs, (0, 0)
//
// A pair (v, c) multiplies by base^v, unless v is 0, and then squares c times.
SecureBytes ctRecodeExponent(const BIGNUM& exponent);

}  // namespace zentor
