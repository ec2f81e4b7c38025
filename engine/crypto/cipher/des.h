// DES (FIPS 46-3) on one block. Alone it is too weak for anything new: it serves triple DES, and the PIN
// blocks of the RPX sign-on.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace zentor {

using DesBlock = std::array<uint8_t, 8>;
// Six bits for each box.
using DesSubkey = std::array<uint8_t, 8>;
// In the order in which they are applied.
using DesSchedule = std::array<DesSubkey, 16>;

enum class DesDirection { kEncrypt, kDecrypt };

// The lowest bit of each key byte is a parity bit and is ignored.
DesSchedule deskey(std::span<const uint8_t, sizeof(DesBlock)> key, DesDirection direction);

DesBlock des(const DesSchedule& schedule, const DesBlock& block);
// The same as one call for each schedule in turn.
DesBlock DesPasses(std::span<const DesSchedule> schedules, const DesBlock& block);

}  // namespace zentor
