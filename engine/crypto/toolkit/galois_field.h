#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zentor {

// Products and inverses in a field of 256 elements, in which addition is XOR.
class GaloisField {
 public:
  constexpr GaloisField(unsigned polynomial, unsigned generator) {
    unsigned power = 1;
    for (size_t exponent = 0; exponent < kOrder; ++exponent) {
      m_powers[exponent] = static_cast<uint8_t>(power);
      m_logarithms[power] = static_cast<uint8_t>(exponent);
      unsigned next = 0;
      for (unsigned bits = generator; bits != 0; bits >>= 1) {
        if ((bits & 1) != 0) next ^= power;
        power = power << 1 ^ (power >= 0x80 ? polynomial : 0);
      }
      power = next;
    }
  }

  constexpr uint8_t Multiply(uint8_t a, uint8_t b) const {
    return a == 0 || b == 0 ? 0 : m_powers[(m_logarithms[a] + m_logarithms[b]) % kOrder];
  }

  // Zero counts as its own inverse.
  constexpr uint8_t Inverse(uint8_t a) const {
    return a == 0 ? 0 : m_powers[(kOrder - m_logarithms[a]) % kOrder];
  }

 private:
  static constexpr size_t kOrder = 255;

  std::array<uint8_t, kOrder> m_powers{};
  std::array<uint8_t, kOrder + 1> m_logarithms{};
};

}  // namespace zentor
