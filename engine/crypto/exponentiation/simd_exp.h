// Montgomery exponentiation with SSE2, on digits of 29 bits.
#pragma once

#include <cstdint>

#include "engine/crypto/integer/mp_int.h"

namespace zentor {

inline constexpr size_t kMaxSimdModulusBits = 2048;

// r = a^e mod m, for a < m, e > 1 and an odd m of at most kMaxSimdModulusBits.
MpStatus ctModExpSimd(const CT_MPINT& a, const CT_MPINT& e, const CT_MPINT& m, CT_MPINT& r);

// Square so often, then multiply by entry i of the table, x^(2i - 1), unless i is 0.
struct SimdStep {
  uint8_t squarings;
  uint8_t entry;

  bool operator==(const SimdStep&) const = default;
};

// The width of the sliding window for an exponent of that many bits.
size_t ctExpWindow(size_t exponent_bits);
// The steps that lead from x to x^e.
SecureVector<SimdStep> ctSimdPlan(const CT_MPINT& e);

}  // namespace zentor
