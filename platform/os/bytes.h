// Views of raw bytes, and integers in a fixed byte order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

namespace zentor {

using ByteSpan = std::span<const uint8_t>;

// The view borrows the text's storage and is valid only as long as that is.
inline ByteSpan AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

inline std::string_view AsText(ByteSpan bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Each of these reads or writes the first sizeof(Integer) bytes, which must exist.

template <typename Integer>
constexpr Integer LoadLittleEndian(ByteSpan bytes) {
  // Unsigned, so that shifting a set top bit along is not signed arithmetic; the cast at the end
  // restores the sign.
  std::make_unsigned_t<Integer> value = 0;
  // Runs from the last byte down, so that the first one ends up lowest: 34 12 gives 0x1234.
  for (size_t i = sizeof(Integer); i-- > 0;) value = value << 8 | bytes[i];
  return static_cast<Integer>(value);
}

template <typename Integer>
constexpr Integer LoadBigEndian(ByteSpan bytes) {
  std::make_unsigned_t<Integer> value = 0;
  // The first byte is shifted up the furthest: 12 34 gives 0x1234.
  for (size_t i = 0; i < sizeof(Integer); ++i) value = value << 8 | bytes[i];
  return static_cast<Integer>(value);
}

template <typename Integer>
constexpr void StoreLittleEndian(std::span<uint8_t> bytes, Integer value) {
  // The cast keeps the low eight bits of each shift, so 0x1234 is stored as 34 12.
  for (size_t i = 0; i < sizeof(Integer); ++i) bytes[i] = static_cast<uint8_t>(value >> 8 * i);
}

template <typename Integer>
constexpr void StoreBigEndian(std::span<uint8_t> bytes, Integer value) {
  for (size_t i = 0; i < sizeof(Integer); ++i) {
    // The lowest byte goes to the last place.
    bytes[sizeof(Integer) - 1 - i] = static_cast<uint8_t>(value >> 8 * i);
  }
}

// The argument's type sets the length: an int32_t gives four bytes, an int64_t eight.
template <typename Integer>
constexpr std::array<uint8_t, sizeof(Integer)> ToLittleEndian(Integer value) {
  std::array<uint8_t, sizeof(Integer)> bytes{};
  StoreLittleEndian(bytes, value);
  return bytes;
}

}  // namespace zentor
