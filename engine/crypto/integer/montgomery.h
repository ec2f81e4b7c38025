// Arithmetic modulo an odd m in Montgomery form, in which x stands as x * R, with R = 2^(32 * words of m).
#pragma once

#include "engine/crypto/integer/mp_int.h"

namespace zentor {

// n0 = -1 / m (mod 2^32).
MpStatus ctMontN0(const CT_MPINT& m, uint32_t& n0);
MpStatus ctToMont(const CT_MPINT& a, const CT_MPINT& m, CT_MPINT& r);

// Operands are below m, and so are results.
CT_MPINT ctFromMont(const CT_MPINT& a, const CT_MPINT& m, uint32_t n0);
CT_MPINT ctMontMul(const CT_MPINT& a, const CT_MPINT& b, const CT_MPINT& m, uint32_t n0);
CT_MPINT ctMontSqr(const CT_MPINT& a, const CT_MPINT& m, uint32_t n0);

}  // namespace zentor
