// The byte order of the values' stored forms.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

namespace zentor::little_endian {

template <std::integral T>
constexpr void Put(std::span<uint8_t> bytes, size_t offset, T value) {
  const auto bits = static_cast<std::make_unsigned_t<T>>(value);
  for (size_t i = 0; i < sizeof(T); ++i) bytes[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
}

template <std::integral T>
constexpr T Get(std::span<const uint8_t> bytes, size_t offset) {
  uint64_t bits = 0;
  for (size_t i = 0; i < sizeof(T); ++i) bits |= uint64_t{bytes[offset + i]} << (8 * i);
  return static_cast<T>(bits);
}

}  // namespace zentor::little_endian
