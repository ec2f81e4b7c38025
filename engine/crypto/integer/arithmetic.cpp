/*
 * Multiplies and divides word by word, as on paper, and builds modular arithmetic, greatest common
 * divisors and inverses on top. Reductions go through Divide, which works on copies, so a result
 * can be written over an operand. Divide doesn't test for a zero divisor, so its callers rule that
 * out first. Inverses modulo an odd number take a binary route; even moduli, and values that route
 * finds no inverse for, go to the extended Euclidean algorithm.
 */
#include "engine/crypto/integer/arithmetic.h"

#include <limits>
#include <utility>

namespace zentor {
namespace {

// The quotient of two words by one, or the greatest word when it is larger than that.
uint32_t ctDivWords(uint32_t divisor, uint32_t high, uint32_t low) {
  // Past this test high < divisor, so the quotient fits in 32 bits.
  if (high >= divisor) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>((uint64_t{high} << kMpWordBits | low) / divisor);
}

// Takes the divisor from `rest` as often as it goes, which must be less than 2^32 times. With the divisor's
// top bit set, the estimate from the top words is at most two too high.
uint32_t ctMpQuotientDigit(CT_MPINT& rest, const CT_MPINT& divisor) {
  const size_t length = divisor.Length();
  // With the divisor's top bit set, a rest of no more words is below twice the divisor, so one
  // subtraction is enough.
  if (rest.Length() <= length) return ctMpSubIfNotBelow(divisor, rest) ? 1 : 0;
  uint32_t digit = ctDivWords(divisor.words.back(), rest.words[length], rest.words[length - 1]);
  CT_MPINT product = ctMpMul(CT_MPINT(digit), divisor);
  // The subtraction fails while the product is above the rest, and each failure takes one divisor
  // off the product. The one that succeeds leaves the remainder in `rest`.
  for (; !ctMpSubIfNotBelow(product, rest); --digit) ctMpSubIfNotBelow(divisor, product);
  return digit;
}

struct Division {
  CT_MPINT quotient;
  CT_MPINT remainder;
};

// The divisor is not zero.
Division Divide(CT_MPINT dividend, CT_MPINT divisor) {
  if (ctMpCompare(dividend, divisor) < 0) return {CT_MPINT(), std::move(dividend)};
  // Shifting both numbers alike sets the divisor's top bit, as ctMpQuotientDigit needs, and keeps
  // the quotient. The remainder is scaled too, hence the shift back at the end.
  const size_t shift = ctMpLeadingZeros(divisor);
  ctMpShiftLeftBits(shift, dividend);
  ctMpShiftLeftBits(shift, divisor);

  const size_t digits = dividend.Length() - divisor.Length() + 1;
  Division result{CT_MPINT(), dividend};
  result.quotient.words.resize(digits);
  // Keeps the top words, one fewer than the divisor has, so the remainder starts below the
  // divisor. Each round restores that, which is why each digit fits in one word.
  ctMpShiftRightWords(digits, result.remainder);
  for (size_t i = digits; i-- > 0;) {
    ctMpShiftInWord(dividend.words[i], result.remainder);
    result.quotient.words[i] = ctMpQuotientDigit(result.remainder, divisor);
  }
  ctMpNormalize(result.quotient);
  ctMpShiftRightBits(shift, result.remainder);
  return result;
}

struct Bezout {
  CT_MPINT of_larger;
  CT_MPINT of_smaller;
  CT_MPINT gcd;
};

// Needs larger >= smaller. The loop tracks the factor of `larger` alone; the other one follows
// from an exact division at the end.
Bezout ExtendedEuclid(const CT_MPINT& larger, const CT_MPINT& smaller) {
  if (ctMpIsZero(smaller)) return {CT_MPINT(1), CT_MPINT(0), larger};
  CT_MPINT gcd = larger;
  CT_MPINT rest = smaller;
  SignedMpInt factor{CT_MPINT(1)};  // Of `larger`, in `gcd`,
  SignedMpInt next_factor;          // and in `rest`.
  while (!ctMpIsZero(rest)) {
    Division step = Divide(gcd, rest);
    const SignedMpInt taken{ctMpMul(step.quotient, next_factor.magnitude), next_factor.negative};
    factor = std::exchange(next_factor, ctMpSignedSub(factor, taken));
    gcd = std::exchange(rest, std::move(step.remainder));
  }
  // Here `smaller` divides `larger` and is itself the gcd.
  if (ctMpIsZero(factor.magnitude)) return {CT_MPINT(0), CT_MPINT(1), gcd};
  const SignedMpInt other_term = ctMpSignedSub({gcd}, {ctMpMul(factor.magnitude, larger), factor.negative});
  const CT_MPINT other_factor = Divide(other_term.magnitude, smaller).quotient;
  // The two factors have opposite signs, so the negative one is raised by the other operand. For 7
  // and 3, factor is 1 and other_term 1 - 7 = -6, so other_factor is 2 and the results are 1 and 7
  // - 2 = 5: 7 + 15 = 22 = 1 (mod 21).
  if (factor.negative) return {ctMpDistance(smaller, factor.magnitude), other_factor, gcd};
  return {factor.magnitude, ctMpDistance(larger, other_factor), gcd};
}

// One side of the binary inversion: factor * a = value (mod m).
struct InverseTerm {
  CT_MPINT value;
  CT_MPINT factor;

  // Halves both sides modulo an odd m, adding m to an odd factor first. For m = 7 a factor of 1
  // becomes (1 + 7) / 2 = 4. The value must not be zero, or the loop would never end.
  void MakeOdd(const CT_MPINT& m) {
    while (ctMpIsEven(value)) {
      ctMpShiftRight1(value);
      if (!ctMpIsEven(factor)) ctMpAddTo(m, factor);
      ctMpShiftRight1(factor);
    }
  }

  bool SubtractIfNotBelow(const InverseTerm& other, const CT_MPINT& m) {
    if (!ctMpSubIfNotBelow(other.value, value)) return false;
    while (!ctMpSubIfNotBelow(other.factor, factor)) ctMpAddTo(m, factor);
    return true;
  }
};

}  // namespace

CT_MPINT ctMpMul(const CT_MPINT& a, const CT_MPINT& b) {
  CT_MPINT product;
  product.words.resize(a.Length() + b.Length());
  for (size_t i = 0; i < a.Length(); ++i) {
    ctMpMulAddRow(a.words[i], b.words, std::span(product.words).subspan(i));
  }
  ctMpNormalize(product);
  return product;
}

MpStatus ctMpDivMod(const CT_MPINT& a, const CT_MPINT& b, CT_MPINT& quotient, CT_MPINT& remainder) {
  if (ctMpIsZero(b)) return MpStatus::kDivisionByZero;
  Division result = Divide(a, b);
  quotient = std::move(result.quotient);
  remainder = std::move(result.remainder);
  return MpStatus::kOk;
}

MpStatus ctMpMod(const CT_MPINT& a, const CT_MPINT& m, CT_MPINT& r) {
  if (ctMpIsZero(m)) return MpStatus::kBadModulus;
  r = Divide(a, m).remainder;
  return MpStatus::kOk;
}

MpStatus ctMpGcd(const CT_MPINT& a, const CT_MPINT& b, CT_MPINT& gcd) {
  if (ctMpIsZero(a) && ctMpIsZero(b)) return MpStatus::kBothZero;
  // The order of a and b doesn't matter: if x < y, the first division leaves x as the remainder
  // and so swaps them.
  CT_MPINT x = a;
  CT_MPINT y = b;
  while (!ctMpIsZero(y)) x = std::exchange(y, Divide(x, y).remainder);
  gcd = std::move(x);
  return MpStatus::kOk;
}

MpStatus ctMpExtGcd(const CT_MPINT& a, const CT_MPINT& b, CT_MPINT& x, CT_MPINT& y, CT_MPINT& gcd) {
  if (ctMpIsZero(a) && ctMpIsZero(b)) return MpStatus::kBothZero;
  const bool a_is_smaller = ctMpCompare(a, b) < 0;
  Bezout result = a_is_smaller ? ExtendedEuclid(b, a) : ExtendedEuclid(a, b);
  x = std::move(result.of_larger);
  y = std::move(result.of_smaller);
  if (a_is_smaller) std::swap(x, y);
  gcd = std::move(result.gcd);
  return MpStatus::kOk;
}

MpStatus ctModAdd(const CT_MPINT& a, const CT_MPINT& b, const CT_MPINT& m, CT_MPINT& r) {
  CT_MPINT sum = ctMpAdd(a, b);
  // For a and b below m this one subtraction is enough, and Divide then returns at once. A zero m
  // changes nothing here and is refused by ctMpMod.
  ctMpSubIfNotBelow(m, sum);
  return ctMpMod(sum, m, r);
}

MpStatus ctModSub(const CT_MPINT& a, const CT_MPINT& b, const CT_MPINT& m, CT_MPINT& r) {
  SignedMpInt difference = ctMpSignedSub({a}, {b});
  CT_MPINT& size = difference.magnitude;
  if (const MpStatus status = ctMpMod(size, m, size); ctFailed(status)) return status;
  // Without the zero test, 2 - 9 (mod 7) would give 7 instead of 0.
  r = difference.negative && !ctMpIsZero(size) ? ctMpDistance(m, size) : size;
  return MpStatus::kOk;
}

MpStatus ctModMul(const CT_MPINT& a, const CT_MPINT& b, const CT_MPINT& m, CT_MPINT& r) {
  return ctMpMod(ctMpMul(a, b), m, r);
}

MpStatus ctModInv(const CT_MPINT& a, const CT_MPINT& m, CT_MPINT& r) {
  if (ctMpIsEven(m)) return ctModInvEuclid(a, m, r);
  InverseTerm u{a, CT_MPINT(1)};
  InverseTerm v{m, CT_MPINT(0)};
  while (!ctMpIsZero(u.value)) {
    u.MakeOdd(m);
    v.MakeOdd(m);
    // Both values are odd here, so the difference is even and gets halved next round. v is reduced
    // only when u is smaller, so it never reaches zero and ends as the gcd. For a = 3 and m = 7 it
    // ends as 1 with factor 5, and 3 * 5 = 15 = 1 (mod 7).
    if (!u.SubtractIfNotBelow(v, m)) v.SubtractIfNotBelow(u, m);
  }
  return v.value == CT_MPINT(1) ? ctMpMod(v.factor, m, r) : ctModInvEuclid(a, m, r);
}

MpStatus ctModInvEuclid(const CT_MPINT& a, const CT_MPINT& m, CT_MPINT& r) {
  if (ctMpIsZero(m)) return MpStatus::kBadModulus;
  if (ctMpCompare(a, m) >= 0) return MpStatus::kNotBelowModulus;
  Bezout result = ExtendedEuclid(m, a);
  if (result.gcd != CT_MPINT(1)) return MpStatus::kNoInverse;
  // The multiple of m vanishes modulo m, which leaves the factor of `a` as its inverse.
  r = std::move(result.of_smaller);
  return MpStatus::kOk;
}

}  // namespace zentor
