// Products, quotients and modular arithmetic. A result may be the same object as an operand.
#pragma once

#include "engine/crypto/integer/mp_int.h"

namespace zentor {

CT_MPINT ctMpMul(const CT_MPINT& a, const CT_MPINT& b);
MpStatus ctMpDivMod(const CT_MPINT& a, const CT_MPINT& b, CT_MPINT& quotient, CT_MPINT& remainder);
MpStatus ctMpMod(const CT_MPINT& a, const CT_MPINT& m, CT_MPINT& r);

MpStatus ctMpGcd(const CT_MPINT& a, const CT_MPINT& b, CT_MPINT& gcd);
// Also gives x and y with a * x + b * y = gcd (mod a * b).
MpStatus ctMpExtGcd(const CT_MPINT& a, const CT_MPINT& b, CT_MPINT& x, CT_MPINT& y, CT_MPINT& gcd);

MpStatus ctModAdd(const CT_MPINT& a, const CT_MPINT& b, const CT_MPINT& m, CT_MPINT& r);
MpStatus ctModSub(const CT_MPINT& a, const CT_MPINT& b, const CT_MPINT& m, CT_MPINT& r);
MpStatus ctModMul(const CT_MPINT& a, const CT_MPINT& b, const CT_MPINT& m, CT_MPINT& r);
MpStatus ctModInv(const CT_MPINT& a, const CT_MPINT& m, CT_MPINT& r);
// For any modulus, but only for a < m.
MpStatus ctModInvEuclid(const CT_MPINT& a, const CT_MPINT& m, CT_MPINT& r);

}  // namespace zentor
