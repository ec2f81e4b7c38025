// Modular exponentiation, directly and by the Chinese remainder theorem. None of it runs in constant time.
#pragma once

#include <vector>

#include "engine/crypto/integer/mp_int.h"

namespace zentor {

// True when the caller wants the operation stopped.
bool ctCallbackCheck(const StopCallback& stop);

// r = a^e mod m, for an odd m and a < m. Here and below, `r` may be one of the operands.
MpStatus ctModExp(const CT_MPINT& a, const CT_MPINT& e, const CT_MPINT& m, CT_MPINT& r,
                  const StopCallback& stop = {});

// The same for e > 1, on operands that are known to be sound.
using ModExpPath = MpStatus(const CT_MPINT& a, const CT_MPINT& e, const CT_MPINT& m, CT_MPINT& r);
ModExpPath* ctChooseModExp(const CT_MPINT& m);

// A private exponent as PKCS #1 v2.1 spreads it over the factors of the modulus.
struct CrtKey {
  std::vector<CT_MPINT> primes;        // p, q and any others.
  std::vector<CT_MPINT> exponents;     // One for each prime.
  std::vector<CT_MPINT> coefficients;  // 1 / q (mod p), then one for each other prime.
};

// r = c^d modulo the product of the primes.
MpStatus ctModExpCrt(const CT_MPINT& c, const CrtKey& key, CT_MPINT& r, const StopCallback& stop = {});
MpStatus ctModExpCrt2(const CT_MPINT& c, const CT_MPINT& p, const CT_MPINT& q, const CT_MPINT& dp,
                      const CT_MPINT& dq, const CT_MPINT& q_inverse, CT_MPINT& r,
                      const StopCallback& stop = {});

}  // namespace zentor
