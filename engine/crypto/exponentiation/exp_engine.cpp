/*
 * Raises big numbers to powers modulo an odd number with OpenSSL's BIGNUM, through a table of
 * functions that a context carries. ctModExpEngine is the whole path: it converts the operands,
 * sets the modulus, then the exponent, runs the base and converts the result back. The modulus
 * goes first because setting it may replace the context's method, and the exponent is stored in
 * the form of the method in force.
 */
#include "engine/crypto/exponentiation/exp_engine.h"

#include <array>

#include <openssl/bn.h>

namespace zentor {
namespace {

// kFailed, which is 1, lies in none of these ranges and so takes the default that ctExpStatus
// passes, as do gaps such as 10012 to 10015.
constexpr auto kStatusRanges = std::to_array<StatusRange>({
    {0, 0, MethodStatus::kOk},
    {10002, 10004, MethodStatus::kCancelled},
    {10005, 10005, MethodStatus::kNoMemory},
    {10006, 10007, MethodStatus::kCancelled},
    {10008, 10011, MethodStatus::kBadParameter},
    {10016, 10016, MethodStatus::kOutputTooSmall},
    {10018, 10022, MethodStatus::kBadInput},
    {10023, 10023, MethodStatus::kBadInputLength},
    {10024, 10024, MethodStatus::kBadParameter},
    {10076, 10077, MethodStatus::kNotKeyed},
    {10078, 10078, MethodStatus::kInternalFailure},
    {10079, 10079, MethodStatus::kBadParameter},
});

// Null when memory is exhausted.
BnPtr<BIGNUM> ToBigNumber(const CT_MPINT& x) {
  SecureBytes bytes(ctMpByteLength(x));
  if (ctFailed(ctMpToBytesFixed(x, bytes))) return nullptr;
  return BnPtr<BIGNUM>(BN_bin2bn(bytes.data(), static_cast<int>(bytes.size()), nullptr));
}

MpStatus FromBigNumber(const BIGNUM& number, CT_MPINT& x) {
  // The extra byte keeps the buffer from being empty for zero, whose byte count is 0. The padding
  // goes in front, so the value is unchanged.
  SecureBytes bytes(BN_num_bytes(&number) + 1);
  BN_bn2binpad(&number, bytes.data(), static_cast<int>(bytes.size()));
  return ctMpFromBytes(bytes, x);
}

ExpStatus StatusOf(bool succeeded) {
  return succeeded ? ExpStatus::kOk : ExpStatus::kFailed;
}

}  // namespace

void BigNumberDeleter::operator()(BIGNUM* number) const {
  BN_clear_free(number);
}

void BigNumberDeleter::operator()(BN_CTX* work) const {
  BN_CTX_free(work);
}

void BigNumberDeleter::operator()(BN_MONT_CTX* montgomery) const {
  BN_MONT_CTX_free(montgomery);
}

MethodStatus ctExpStatus(ExpStatus status) {
  return FindStatus(kStatusRanges, static_cast<int32_t>(status), ctMpStatus(MpStatus::kEngineFailed));
}

// Relies on the ascending order to stop early. With a fallback for 0 to 4096 bits followed by a
// plain entry for 1024 to 2048, a 1536-bit modulus gets the plain entry and a 3000-bit one the
// fallback.
const CT_EXP_METHOD* ctExpLookup(size_t modulus_bits, CT_EXP_REGISTRY registry) {
  const CT_EXP_METHOD* fallback = nullptr;
  for (const ExpRegistryEntry& entry : registry) {
    if (entry.high < modulus_bits) continue;
    if (modulus_bits < entry.low) break;
    if (!entry.fallback) return entry.method;
    fallback = entry.method;
  }
  return fallback;
}

std::unique_ptr<CT_EXP_CONTEXT> ctExpNew(const CT_EXP_METHOD& method) {
  return method.new_context(method);
}

ExpStatus ctExpSet(CT_EXP_CONTEXT& context, const BIGNUM& value, ExpParameter which, BN_CTX& work,
                   MethodChoice choice) {
  if (which == ExpParameter::kModulus && choice == MethodChoice::kByModulus) {
    const CT_EXP_METHOD* registered = ctExpLookup(BN_num_bits(&value));
    context.method = registered != nullptr ? registered : &ctExpDefaultMethod();
  }
  return context.method->set_parameter(context, value, which, work);
}

ExpStatus ctExpRun(CT_EXP_CONTEXT& context, BIGNUM& result, const BIGNUM& base, const BIGNUM* exponent,
                   BN_CTX& work) {
  // The method does not see these cases. The base is tested first, so 0^0 gives 0, and an exponent
  // of 1 copies the base unreduced, so it must already be below the modulus.
  if (BN_is_zero(&base)) return StatusOf(BN_set_word(&result, 0) == 1);
  if (exponent != nullptr && BN_is_zero(exponent)) return StatusOf(BN_set_word(&result, 1) == 1);
  if (exponent != nullptr && BN_is_one(exponent)) return StatusOf(BN_copy(&result, &base) != nullptr);
  return context.method->exponentiate(context, result, base, exponent, work);
}

MpStatus ctModExpEngine(const CT_MPINT& a, const CT_MPINT& e, const CT_MPINT& m, CT_MPINT& r) {
  const auto base = ToBigNumber(a);
  const auto exponent = ToBigNumber(e);
  const auto modulus = ToBigNumber(m);
  const BnPtr<BIGNUM> result(BN_new());
  const BnPtr<BN_CTX> work(BN_CTX_new());
  if (!base || !exponent || !modulus || !result || !work) return MpStatus::kNoMemory;
  const auto context = ctExpNew();
  if (!context) return MpStatus::kEngineFailed;

  ExpStatus status = ctExpSet(*context, *modulus, ExpParameter::kModulus, *work);
  if (!ctFailed(status)) status = ctExpSet(*context, *exponent, ExpParameter::kExponent, *work);
  // The null exponent selects the one just stored. r is written after this, when the operands are
  // no longer needed, so it may be one of them.
  if (!ctFailed(status)) status = ctExpRun(*context, *result, *base, nullptr, *work);
  return ctFailed(status) ? static_cast<MpStatus>(ctExpStatus(status)) : FromBigNumber(*result, r);
}

}  // namespace zentor
