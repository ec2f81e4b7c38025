// Constant byte strings, written in hexadecimal: "0500"_hex.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/os/bytes.h"
#include "platform/os/text.h"

namespace zentor {

template <size_t kSize>
struct HexLiteral {
  consteval HexLiteral(const char (&digits)[kSize]) {
    // The array of a literal includes its terminator, so an even number of digits gives an odd
    // size: "0500" has size 5 and makes 2 bytes.
    static_assert(kSize % 2 == 1, "A byte takes two digits");
    for (size_t i = 0; i + 1 < kSize; ++i) {
      const int value = IsDigit(digits[i]) ? digits[i] - '0' : ToUpper(digits[i]) - 'A' + 10;
      // The first digit moves up when the second arrives: "5A" gives 5, then 0x5A.
      bytes[i / 2] = static_cast<uint8_t>(bytes[i / 2] << 4 | value);
    }
  }

  std::array<uint8_t, kSize / 2> bytes{};
};

template <HexLiteral kLiteral>
inline constexpr auto kHexBytes = kLiteral.bytes;

template <HexLiteral kLiteral>
constexpr ByteSpan operator""_hex() {
  return kHexBytes<kLiteral>;
}

}  // namespace zentor
