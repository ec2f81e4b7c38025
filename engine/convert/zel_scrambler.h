// The reversible scrambling under which ZEL files keep their keys and record bodies.
//
// It keeps text from a casual reader and is no cipher. The engine's own records never use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zentor {

// Chooses the rotations. Key 0 rotates nothing.
enum class ScramblerKey : uint16_t {};

// The key of every record body in a scrambled ZEL file.
inline constexpr ScramblerKey kZelRecordKey{0x2B67};

// The key for the strings of one record type, which is the seed.
ScramblerKey BuildEncryptionKey(uint16_t seed);

// The result holds no NUL, is one byte longer than the text (which counts as at least eight) and does not
// begin with a blank. Nothing in the rare case that a long text leaves no byte value free to stand for NUL.
std::optional<std::string> EncryptString(std::string_view text, ScramblerKey key);

// Nothing when `scrambled` is too short to be a result of EncryptString.
std::optional<std::string> DecryptString(std::string_view scrambled, ScramblerKey key);

// Both work in place, and leave a block of fewer than four bytes as it is.
void ScrambleRecordData(std::span<uint8_t> block, ScramblerKey key);
void UnscrambleRecordData(std::span<uint8_t> block, ScramblerKey key);

}  // namespace zentor
