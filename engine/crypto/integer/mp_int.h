// The toolkit's unsigned integers of any size: conversions, comparison, sums and shifts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/crypto/toolkit/memory.h"
#include "engine/crypto/toolkit/status.h"

namespace zentor {

enum class [[nodiscard]] MpStatus : int32_t{
    kOk = 0,
    kCancelled = 1,
    kNoMemory = 256,
    kEmptyInput = 258,
    kNotNormalised = 260,
    kOutputTooSmall = 261,
    kDivisionByZero = 262,
    kBadModulus = 263,  // Zero, or even where it must be odd.
    kNotBelowModulus = 264,
    kNegative = 265,
    kBothZero = 266,
    kNoInverse = 267,
    kDoesNotFit = 268,
    kEngineFailed = 10001,
};

MethodStatus ctMpStatus(MpStatus status);

inline constexpr size_t kMpWordBits = 32;

// Every operation expects and leaves it normalised: at least one word, and no zero on top of others.
struct CT_MPINT {
  CT_MPINT() : CT_MPINT(0) {}
  explicit CT_MPINT(uint32_t value) : words{value} {}

  size_t Length() const { return words.size(); }
  bool operator==(const CT_MPINT&) const = default;

  SecureVector<uint32_t> words;  // The least significant first.
};

struct SignedMpInt {
  CT_MPINT magnitude;
  bool negative = false;
};

void ctMpNormalize(CT_MPINT& x);

// Bytes are big-endian.
MpStatus ctMpFromBytes(ByteSpan bytes, CT_MPINT& x);
// As few bytes as possible, but at least one.
Output<MpStatus> ctMpToBytes(const CT_MPINT& x, MutableBytes out);
// Fills all of `out`, with zeros in front.
MpStatus ctMpToBytesFixed(const CT_MPINT& x, MutableBytes out);

// -1, 0 or 1.
int ctMpCompare(const CT_MPINT& a, const CT_MPINT& b);
// Zero has one bit, and so one byte.
size_t ctMpBitLength(const CT_MPINT& x);
size_t ctMpByteLength(const CT_MPINT& x);
bool ctMpTestBit(size_t index, const CT_MPINT& x);
bool ctMpIsEven(const CT_MPINT& x);
bool ctMpIsZero(const CT_MPINT& x);
// Of the top word.
size_t ctMpLeadingZeros(const CT_MPINT& x);

CT_MPINT ctMpAdd(CT_MPINT a, const CT_MPINT& b);
void ctMpAddTo(const CT_MPINT& a, CT_MPINT& x);
void ctMpAddWord(uint32_t word, CT_MPINT& x);

// A result below zero is refused, and nothing changes.
MpStatus ctMpSub(const CT_MPINT& a, const CT_MPINT& b, CT_MPINT& difference);
MpStatus ctMpSubFrom(const CT_MPINT& a, CT_MPINT& x);
MpStatus ctMpSubWord(uint32_t word, CT_MPINT& x);
// Subtracts `a` unless it is the greater; tells whether it did.
bool ctMpSubIfNotBelow(const CT_MPINT& a, CT_MPINT& x);
// |a - b|.
CT_MPINT ctMpDistance(CT_MPINT a, CT_MPINT b);
SignedMpInt ctMpSignedSub(const SignedMpInt& a, const SignedMpInt& b);

void ctMpShiftLeftWords(size_t count, CT_MPINT& x);
void ctMpShiftLeftBits(size_t count, CT_MPINT& x);
void ctMpShiftRightWords(size_t count, CT_MPINT& x);
void ctMpShiftRightBits(size_t count, CT_MPINT& x);
void ctMpShiftRight1(CT_MPINT& x);
// x = x * 2^32 + word.
void ctMpShiftInWord(uint32_t word, CT_MPINT& x);

// sum += factor * row, the inner loop of every product. `sum` must have room for the result.
void ctMpMulAddRow(uint32_t factor, std::span<const uint32_t> row, std::span<uint32_t> sum);

}  // namespace zentor
