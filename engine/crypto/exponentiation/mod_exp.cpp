/*
 * Computes modular powers, either directly or from one smaller power for each prime factor.
 * ctModExp checks its operands and settles exponents 0 and 1 itself, then hands the rest to the
 * SSE2 or the OpenSSL path. ctModExpCrt calls it once for each prime and joins the results. The
 * stop callback is asked before each power, not during one.
 */
#include "engine/crypto/exponentiation/mod_exp.h"

#include <utility>

#include "engine/crypto/exponentiation/exp_engine.h"
#include "engine/crypto/exponentiation/simd_exp.h"
#include "engine/crypto/integer/arithmetic.h"
#include "engine/crypto/toolkit/processor.h"

namespace zentor {
namespace {

MpStatus PowerModuloPrime(const CT_MPINT& c, const CrtKey& key, size_t index, CT_MPINT& r,
                          const StopCallback& stop) {
  CT_MPINT reduced;
  // ctModExp refuses a base that is not below the modulus, and c may be nearly as large as the
  // product of the primes.
  if (const MpStatus status = ctMpMod(c, key.primes[index], reduced); ctFailed(status)) return status;
  return ctModExp(reduced, key.exponents[index], key.primes[index], r, stop);
}

}  // namespace

bool ctCallbackCheck(const StopCallback& stop) {
  return stop && stop();
}

MpStatus ctModExp(const CT_MPINT& a, const CT_MPINT& e, const CT_MPINT& m, CT_MPINT& r,
                  const StopCallback& stop) {
  if (ctCallbackCheck(stop)) return MpStatus::kCancelled;
  if (ctMpCompare(a, m) >= 0) return MpStatus::kNotBelowModulus;
  if (ctMpIsEven(m)) return MpStatus::kBadModulus;
  if (ctMpBitLength(e) > 1) return ctChooseModExp(m)(a, e, m, r);
  r = ctMpIsZero(e) ? CT_MPINT(1) : a;
  return MpStatus::kOk;
}

ModExpPath* ctChooseModExp(const CT_MPINT& m) {
  const bool fits_simd = ProcessorHasFeatures(kFeatureSse2) && ctMpBitLength(m) <= kMaxSimdModulusBits;
  return fits_simd ? ctModExpSimd : ctModExpEngine;
}

MpStatus ctModExpCrt(const CT_MPINT& c, const CrtKey& key, CT_MPINT& r, const StopCallback& stop) {
  const size_t count = key.primes.size();
  if (count < 2 || key.exponents.size() != count || key.coefficients.size() != count - 1) {
    return MpStatus::kEmptyInput;
  }
  if (ctCallbackCheck(stop)) return MpStatus::kCancelled;

  // Garner's recombination. It starts from q, because the first coefficient is q's inverse.
  CT_MPINT sum;
  if (const MpStatus status = PowerModuloPrime(c, key, 1, sum, stop); ctFailed(status)) return status;
  CT_MPINT product = key.primes[1];
  for (size_t step = 1; step < count; ++step) {
    // Step 1 serves p, at index 0, because q has already been used; from step 2 on, step and index
    // agree.
    const size_t index = step == 1 ? 0 : step;
    const CT_MPINT& prime = key.primes[index];
    CT_MPINT h;
    MpStatus status = PowerModuloPrime(c, key, index, h, stop);
    if (!ctFailed(status)) status = ctModSub(h, sum, prime, h);
    if (!ctFailed(status)) status = ctModMul(h, key.coefficients[step - 1], prime, h);
    if (ctFailed(status)) return status;
    // product is a multiple of each prime handled so far, so this leaves the earlier remainders
    // alone. For p = 5, q = 3 and remainders 3 and 2, h = (3 - 2) * 2 = 2 and the sum becomes 2 +
    // 3 * 2 = 8.
    ctMpAddTo(ctMpMul(product, h), sum);
    product = ctMpMul(product, prime);
  }
  r = std::move(sum);
  return MpStatus::kOk;
}

MpStatus ctModExpCrt2(const CT_MPINT& c, const CT_MPINT& p, const CT_MPINT& q, const CT_MPINT& dp,
                      const CT_MPINT& dq, const CT_MPINT& q_inverse, CT_MPINT& r, const StopCallback& stop) {
  return ctModExpCrt(c, {{p, q}, {dp, dq}, {q_inverse}}, r, stop);
}

}  // namespace zentor
