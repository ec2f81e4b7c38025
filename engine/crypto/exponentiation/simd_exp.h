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

// Entry `product` of the table is entry `first` times entry `second`. Entry 0 is x^2.
struct SimdLink {
  uint8_t first;
  uint8_t second;
  uint8_t product;

  bool operator==(const SimdLink&) const = default;
};

struct SimdPlan {
  SecureVector<SimdLink> chain;  // Builds the odd powers, up to the highest that a step needs.
  SecureVector<SimdStep> steps;  // Lead from x to x^e.
};

// The width of the sliding window for an exponent of that many bits.
size_t ctExpWindow(size_t exponent_bits);
SimdPlan ctSimdPlan(const CT_MPINT& e);

}  // namespace zentor
