/*
 * Keeps numbers as vectors of 32-bit words and does the carrying that products, division and
 * modular arithmetic build on. Additions run through ctMpMulAddRow and subtractions through
 * ctMpSubIfNotBelow, which compares first and leaves its operand alone when the result would be
 * negative. Functions that may leave zero words on top normalise at the end, because comparison,
 * zero tests and bit lengths rely on the top word.
 */
#include "engine/crypto/integer/mp_int.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

namespace zentor {

namespace {

// What arithmetic other than the toolkit's own may report.
constexpr auto kForeignStatuses = std::to_array<StatusRange>({
    {100, 101, MethodStatus::kBadInput},
    {257, 257, MethodStatus::kBadInput},
    {259, 259, MethodStatus::kBadInput},
    {500, 501, MethodStatus::kBadInput},
    {503, 504, MethodStatus::kBadInput},
    {505, 505, MethodStatus::kOutputTooSmall},
    {507, 507, MethodStatus::kBadInput},
    {1001, 1001, MethodStatus::kNoMemory},
    {1002, 1002, MethodStatus::kBadInput},
    {1007, 1007, MethodStatus::kBadInput},
    {1008, 1008, MethodStatus::kOutputTooSmall},
    {1009, 1012, MethodStatus::kBadInput},
    {1201, 1203, MethodStatus::kBadInput},
});

}  // namespace

MethodStatus ctMpStatus(MpStatus status) {
  switch (status) {
    using enum MpStatus;
    case kNoMemory: return MethodStatus::kNoMemory;
    case kBadModulus: return MethodStatus::kBadModulus;
    case kDoesNotFit: return MethodStatus::kOutputTooSmall;
    case kEmptyInput:
    case kNotNormalised:
    case kOutputTooSmall:
    case kDivisionByZero:
    case kNotBelowModulus:
    case kNegative:
    case kBothZero:
    case kNoInverse: return MethodStatus::kBadInput;
    // kOk, kCancelled and kEngineFailed come here too, as do numbers that MpStatus has no name
    // for.
    default:
      return FindStatus(kForeignStatuses, static_cast<int32_t>(status), static_cast<MethodStatus>(status));
  }
}

void ctMpNormalize(CT_MPINT& x) {
  while (x.Length() > 1 && x.words.back() == 0) x.words.pop_back();
  // A right shift can erase all words, and ctMpIsZero and ctMpLeadingZeros read the top one, so
  // zero must keep a word.
  if (x.words.empty()) x.words.push_back(0);
}

MpStatus ctMpFromBytes(ByteSpan bytes, CT_MPINT& x) {
  if (bytes.empty()) return MpStatus::kEmptyInput;
  x.words.assign((bytes.size() + 3) / 4, 0);
  for (size_t i = 0; i < bytes.size(); ++i) {
    // The last byte is the lowest: 01 02 03 04 05 gives the words 0x02030405 and 0x01.
    x.words[i / 4] |= uint32_t{bytes[bytes.size() - 1 - i]} << 8 * (i % 4);
  }
  ctMpNormalize(x);
  return MpStatus::kOk;
}

Output<MpStatus> ctMpToBytes(const CT_MPINT& x, MutableBytes out) {
  // A zero top word would make the length wrong: the words 5, 0 would count as 33 bits, and so
  // five bytes instead of one.
  if (x.Length() > 1 && x.words.back() == 0) return {MpStatus::kNotNormalised};
  const size_t length = ctMpByteLength(x);
  if (length > out.size()) return {MpStatus::kOutputTooSmall, length};
  return {ctMpToBytesFixed(x, out.first(length)), length};
}

MpStatus ctMpToBytesFixed(const CT_MPINT& x, MutableBytes out) {
  const size_t length = ctMpByteLength(x);
  if (length > out.size()) return MpStatus::kDoesNotFit;
  for (size_t i = 0; i < out.size(); ++i) {
    out[out.size() - 1 - i] = i < length ? static_cast<uint8_t>(x.words[i / 4] >> 8 * (i % 4)) : 0;
  }
  return MpStatus::kOk;
}

int ctMpCompare(const CT_MPINT& a, const CT_MPINT& b) {
  // More words means a greater number only because neither operand has zeros on top.
  if (a.Length() != b.Length()) return a.Length() < b.Length() ? -1 : 1;
  for (size_t i = a.Length(); i-- > 0;) {
    if (a.words[i] != b.words[i]) return a.words[i] < b.words[i] ? -1 : 1;
  }
  return 0;
}

size_t ctMpBitLength(const CT_MPINT& x) {
  // The limit of 31 gives zero its one bit: 32 - 31 = 1. For 5 it is 32 - 29 = 3.
  return x.Length() * kMpWordBits - std::min(ctMpLeadingZeros(x), kMpWordBits - 1);
}

size_t ctMpByteLength(const CT_MPINT& x) {
  return (ctMpBitLength(x) + 7) / 8;
}

bool ctMpTestBit(size_t index, const CT_MPINT& x) {
  return index / kMpWordBits < x.Length() && (x.words[index / kMpWordBits] >> index % kMpWordBits & 1) != 0;
}

bool ctMpIsEven(const CT_MPINT& x) {
  return !ctMpTestBit(0, x);
}

bool ctMpIsZero(const CT_MPINT& x) {
  return x.words.back() == 0;
}

size_t ctMpLeadingZeros(const CT_MPINT& x) {
  return std::countl_zero(x.words.back());
}

CT_MPINT ctMpAdd(CT_MPINT a, const CT_MPINT& b) {
  ctMpAddTo(b, a);
  return a;
}

void ctMpAddTo(const CT_MPINT& a, CT_MPINT& x) {
  // `a` and `x` may be the same object, and then the resize lengthens both. The length is read
  // before it and the span taken after it, so the row has the old length and points to the current
  // storage.
  const size_t length = a.Length();
  x.words.resize(std::max(length, x.Length()) + 1);
  ctMpMulAddRow(1, std::span(a.words).first(length), x.words);
  ctMpNormalize(x);
}

void ctMpAddWord(uint32_t word, CT_MPINT& x) {
  ctMpAddTo(CT_MPINT(word), x);
}

MpStatus ctMpSub(const CT_MPINT& a, const CT_MPINT& b, CT_MPINT& difference) {
  if (ctMpCompare(a, b) < 0) return MpStatus::kNegative;
  difference = ctMpDistance(a, b);
  return MpStatus::kOk;
}

MpStatus ctMpSubFrom(const CT_MPINT& a, CT_MPINT& x) {
  return ctMpSubIfNotBelow(a, x) ? MpStatus::kOk : MpStatus::kNegative;
}

MpStatus ctMpSubWord(uint32_t word, CT_MPINT& x) {
  return ctMpSubFrom(CT_MPINT(word), x);
}

bool ctMpSubIfNotBelow(const CT_MPINT& a, CT_MPINT& x) {
  if (ctMpCompare(x, a) < 0) return false;
  uint32_t* word = x.words.data();
  int64_t borrow = 0;
  for (const uint32_t subtrahend : a.words) {
    // borrow is 0 or -1 between words. The low half of the sum is the new word, and the signed
    // shift brings down -1 if the sum was negative.
    borrow += int64_t{*word} - subtrahend;
    *word++ = static_cast<uint32_t>(borrow);
    borrow >>= kMpWordBits;
  }
  // Passes a borrow on through zero words, which become 0xFFFFFFFF, to the first that isn't zero.
  // There is one, since x >= a. For 2^32 - 1 the upper word drops from 1 to 0 and is then
  // normalised away.
  for (; borrow != 0; ++word) {
    if ((*word)-- != 0) borrow = 0;
  }
  ctMpNormalize(x);
  return true;
}

CT_MPINT ctMpDistance(CT_MPINT a, CT_MPINT b) {
  if (ctMpSubIfNotBelow(b, a)) return a;
  // The failed attempt left `a` unchanged, so the reverse subtraction must succeed.
  ctMpSubIfNotBelow(a, b);
  return b;
}

SignedMpInt ctMpSignedSub(const SignedMpInt& a, const SignedMpInt& b) {
  if (a.negative != b.negative) return {ctMpAdd(a.magnitude, b.magnitude), a.negative};
  const bool changes_sign = ctMpCompare(a.magnitude, b.magnitude) < 0;
  // -3 - (-5) has magnitude 2 and changes sign, giving +2. Equal negative operands give a zero
  // still marked negative, so test the magnitude for zero, not the sign.
  return {ctMpDistance(a.magnitude, b.magnitude), a.negative != changes_sign};
}

void ctMpShiftLeftWords(size_t count, CT_MPINT& x) {
  // Zero stays a single word; added words would break normal form.
  if (!ctMpIsZero(x)) x.words.insert(x.words.begin(), count, 0);
}

void ctMpShiftLeftBits(size_t count, CT_MPINT& x) {
  uint64_t carry = 0;
  for (uint32_t& word : x.words) {
    // The carry holds just the bits pushed out of the word below, which fall into the places this
    // shift leaves empty, so OR is enough.
    carry |= uint64_t{word} << count % kMpWordBits;
    word = static_cast<uint32_t>(carry);
    carry >>= kMpWordBits;
  }
  if (carry != 0) x.words.push_back(static_cast<uint32_t>(carry));
  ctMpShiftLeftWords(count / kMpWordBits, x);
}

void ctMpShiftRightWords(size_t count, CT_MPINT& x) {
  x.words.erase(x.words.begin(), x.words.begin() + std::min(count, x.Length()));
  ctMpNormalize(x);
}

void ctMpShiftRightBits(size_t count, CT_MPINT& x) {
  ctMpShiftRightWords(count / kMpWordBits, x);
  uint64_t pair = 0;
  for (size_t i = x.Length(); i-- > 0;) {
    uint32_t& word = x.words[i];
    // The upper half keeps the old value of the word above, whose low bits move down into this
    // word.
    pair = pair << kMpWordBits | word;
    word = static_cast<uint32_t>(pair >> count % kMpWordBits);
  }
  ctMpNormalize(x);
}

void ctMpShiftRight1(CT_MPINT& x) {
  ctMpShiftRightBits(1, x);
}

void ctMpShiftInWord(uint32_t word, CT_MPINT& x) {
  // Zero isn't lengthened by the shift, so its single word is simply replaced and the result has
  // no zero on top.
  ctMpShiftLeftWords(1, x);
  x.words.front() = word;
}

void ctMpMulAddRow(uint32_t factor, std::span<const uint32_t> row, std::span<uint32_t> sum) {
  const size_t length = row.size();
  const uint32_t* from = row.data();
  uint32_t* to = sum.first(length).data();
  uint64_t carry = 0;
#pragma GCC unroll 8
  for (size_t i = 0; i < length; ++i) {
    // Can't overflow: (2^32 - 1)^2 + 2 * (2^32 - 1) is exactly 2^64 - 1. from[i] is read before
    // to[i] is written, so row and sum may start at the same word, as when ctMpAddTo doubles a
    // number.
    carry += uint64_t{factor} * from[i] + to[i];
    to[i] = static_cast<uint32_t>(carry);
    carry >>= kMpWordBits;
  }
  // Runs as far as the carry goes with no check against the end of `sum`, so the caller must
  // provide the room.
  for (size_t i = length; carry != 0; ++i) {
    carry += sum[i];
    sum[i] = static_cast<uint32_t>(carry);
    carry >>= kMpWordBits;
  }
}

}  // namespace zentor
