// Single DES (FIPS 46-3) on one block. The RPX sign-on needs it for its PIN blocks; it is too weak for
// anything else.
#pragma once

#include <array>
#include <cstdint>

namespace zentor {

using DesBlock = std::array<uint8_t, 8>;

// The sixteen 48-bit round keys, in the order in which they are applied.
using DesSchedule = std::array<uint64_t, 16>;

enum class DesDirection { kEncrypt, kDecrypt };

// The lowest bit of each key byte is a parity bit and is ignored.
DesSchedule deskey(const DesBlock& key, DesDirection direction);

DesBlock des(const DesSchedule& schedule, const DesBlock& block);

}  // namespace zentor
