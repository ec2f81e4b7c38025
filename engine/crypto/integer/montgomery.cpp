#include "engine/crypto/integer/montgomery.h"

#include "engine/crypto/integer/arithmetic.h"

namespace zentor {
namespace {

// x / R (mod m), for x < m * R.
CT_MPINT Reduce(CT_MPINT x, const CT_MPINT& m, uint32_t n0) {
  x.words.resize(2 * m.Length() + 1);
  for (size_t i = 0; i < m.Length(); ++i) {
    ctMpMulAddRow(x.words[i] * n0, m.words, std::span(x.words).subspan(i));
  }
  ctMpShiftRightWords(m.Length(), x);
  ctMpSubIfNotBelow(m, x);
  return x;
}

// Each cross product is computed once and doubled.
CT_MPINT Square(const CT_MPINT& a) {
  const std::span words(a.words);
  CT_MPINT square;
  square.words.resize(2 * words.size());
  for (size_t i = 0; i < words.size(); ++i) {
    ctMpMulAddRow(words[i], words.subspan(i + 1), std::span(square.words).subspan(2 * i + 1));
  }
  ctMpShiftLeftBits(1, square);
  for (size_t i = 0; i < words.size(); ++i) {
    ctMpMulAddRow(words[i], words.subspan(i, 1), std::span(square.words).subspan(2 * i));
  }
  ctMpNormalize(square);
  return square;
}

}  // namespace

MpStatus ctMontN0(const CT_MPINT& m, uint32_t& n0) {
  if (ctMpIsEven(m)) return MpStatus::kBadModulus;
  // An odd number is its own inverse in three bits, and each of Newton's steps doubles them.
  const uint32_t low = m.words.front();
  uint32_t inverse = low;
  while (low * inverse != 1) inverse *= 2 - low * inverse;
  n0 = -inverse;
  return MpStatus::kOk;
}

MpStatus ctToMont(const CT_MPINT& a, const CT_MPINT& m, CT_MPINT& r) {
  if (ctMpCompare(a, m) >= 0) return MpStatus::kNotBelowModulus;
  CT_MPINT shifted = a;
  ctMpShiftLeftWords(m.Length(), shifted);
  return ctMpMod(shifted, m, r);
}

CT_MPINT ctFromMont(const CT_MPINT& a, const CT_MPINT& m, uint32_t n0) {
  return Reduce(a, m, n0);
}

CT_MPINT ctMontMul(const CT_MPINT& a, const CT_MPINT& b, const CT_MPINT& m, uint32_t n0) {
  return Reduce(ctMpMul(a, b), m, n0);
}

CT_MPINT ctMontSqr(const CT_MPINT& a, const CT_MPINT& m, uint32_t n0) {
  return Reduce(Square(a), m, n0);
}

}  // namespace zentor
