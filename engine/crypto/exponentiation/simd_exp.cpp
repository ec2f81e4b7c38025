#include "engine/crypto/exponentiation/simd_exp.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <limits>
#include <memory>
#include <utility>

#include "engine/crypto/integer/arithmetic.h"
#include "engine/crypto/integer/montgomery.h"

namespace zentor {
namespace {

constexpr size_t kDigitBits = 29;
constexpr uint64_t kDigitMask = (uint64_t{1} << kDigitBits) - 1;
constexpr size_t kMaxWindow = 6;

// With R = 2^(29 * digits) above 4m, products stay below 2m without any subtraction.
constexpr size_t DigitCount(size_t modulus_bits) {
  return ((modulus_bits + 1) / kDigitBits + 4) / 4 * 4;
}

constexpr size_t kMaxDigits = DigitCount(kMaxSimdModulusBits);

// One digit to a 64-bit lane, between lanes of zero, so that the digits can also be read one lane early.
class Digits {
 public:
  uint64_t* Lanes() { return m_lanes.data() + kMargin; }
  const uint64_t* Lanes() const { return m_lanes.data() + kMargin; }

  void Assign(const CT_MPINT& x) {
    m_lanes = {};
    uint64_t bits = 0;
    size_t bit_count = 0;
    uint64_t* lane = Lanes();
    for (const uint32_t word : x.words) {
      bits |= uint64_t{word} << bit_count;
      for (bit_count += kMpWordBits; bit_count >= kDigitBits; bit_count -= kDigitBits, bits >>= kDigitBits) {
        *lane++ = bits & kDigitMask;
      }
    }
    *lane = bits;
  }

  CT_MPINT Value() const {
    CT_MPINT x;
    for (size_t i = kMaxDigits; i-- > 0;) {
      ctMpShiftLeftBits(kDigitBits, x);
      x.words.front() |= static_cast<uint32_t>(Lanes()[i]);
    }
    return x;
  }

 private:
  static constexpr size_t kMargin = 2;

  alignas(16) std::array<uint64_t, kMargin + kMaxDigits + kMargin> m_lanes{};
};

// Sums of digit products, one for each power of 2^29. Carries are put off for as long as 64 bits allow.
class Columns {
 public:
  void Clear(size_t digits) {
    m_digits = digits;
    m_rows_since_carry = 0;
    std::fill_n(m_sums.begin(), 2 * digits + 2, 0);
  }

  uint64_t& operator[](size_t column) { return m_sums[column]; }

  // Must come before each AddTwoRows; the columns below `first` are no longer needed.
  void MakeRoom(size_t first) {
    if (m_rows_since_carry == kRowsBetweenCarries) Carry(first);
  }

  // Adds (low + high * 2^29) * row at an even column.
  void AddTwoRows(size_t column, uint64_t low, uint64_t high, const Digits& row) {
    const __m128i low_factor = _mm_set1_epi64x(static_cast<int64_t>(low));
    const __m128i high_factor = _mm_set1_epi64x(static_cast<int64_t>(high));
    auto* sums = reinterpret_cast<__m128i*>(&m_sums[column]);
    const auto* digits = reinterpret_cast<const __m128i*>(row.Lanes());
    const auto* early_digits = reinterpret_cast<const __m128i_u*>(row.Lanes() - 1);
    const size_t pairs = m_digits / 2 + 1;
#pragma GCC unroll 2
    for (size_t i = 0; i < pairs; ++i) {
      const __m128i products = _mm_add_epi64(_mm_mul_epu32(low_factor, digits[i]),
                                             _mm_mul_epu32(high_factor, _mm_loadu_si128(early_digits + i)));
      sums[i] = _mm_add_epi64(sums[i], products);
    }
    m_rows_since_carry += 2;
  }

  // Leaves one digit in each column from `first` on.
  void Carry(size_t first) {
    uint64_t carry = 0;
    for (uint64_t& sum : std::span(m_sums).subspan(first, 2 * m_digits + 1 - first)) {
      carry += sum;
      sum = carry & kDigitMask;
      carry >>= kDigitBits;
    }
    m_rows_since_carry = 0;
  }

 private:
  // A row adds less than 2^58 to a column, and the carries that come in need a little room too.
  static constexpr size_t kRowsBetweenCarries = 62;

  alignas(16) std::array<uint64_t, 2 * kMaxDigits + 2> m_sums{};
  size_t m_digits = 0;
  size_t m_rows_since_carry = 0;
};

class SimdExponentiation : public WipedObject {
 public:
  SimdExponentiation(const CT_MPINT& m, uint32_t n0)
      : m_m(m), m_digits(DigitCount(ctMpBitLength(m))), m_n0(n0) {
    m_modulus.Assign(m);
  }

  MpStatus Run(const CT_MPINT& a, const SimdPlan& plan, CT_MPINT& r) {
    if (const MpStatus status = ctSimdToMont(a, m_table[1]); ctFailed(status)) return status;
    BuildTable(plan.chain);
    m_power = m_table[1];
    for (const SimdStep& step : plan.steps) {
      for (int i = 0; i < step.squarings; ++i) ctSimdMontSqr(m_power, m_power);
      if (step.entry != 0) ctSimdMontMul(m_power, m_table[step.entry], m_power);
    }
    m_table[0].Assign(CT_MPINT(1));
    ctSimdMontMul(m_power, m_table[0], m_power);
    CT_MPINT result = m_power.Value();
    ctMpSubIfNotBelow(m_m, result);  // Zero can come out as m.
    r = std::move(result);
    return MpStatus::kOk;
  }

 private:
  MpStatus ctSimdToMont(CT_MPINT a, Digits& out) const {
    ctMpShiftLeftBits(kDigitBits * m_digits, a);
    if (const MpStatus status = ctMpMod(a, m_m, a); ctFailed(status)) return status;
    out.Assign(a);
    return MpStatus::kOk;
  }

  void BuildTable(std::span<const SimdLink> chain) {
    if (!chain.empty()) ctSimdMontSqr(m_table[1], m_table[0]);
    for (const SimdLink& link : chain) {
      ctSimdMontMul(m_table[link.first], m_table[link.second], m_table[link.product]);
    }
  }

  void ctSimdMontSqr(const Digits& x, Digits& out) { ctSimdMontMul(x, x, out); }

  void ctSimdMontMul(const Digits& x, const Digits& y, Digits& out) {
    m_columns.Clear(m_digits);
    for (size_t i = 0; i < m_digits; i += 2) {
      m_columns.MakeRoom(0);
      m_columns.AddTwoRows(i, x.Lanes()[i], x.Lanes()[i + 1], y);
    }
    for (size_t i = 0; i < m_digits; i += 2) ReduceTwoColumns(i);
    m_columns.Carry(m_digits);
    std::copy_n(&m_columns[m_digits], m_digits, out.Lanes());
  }

  // Adds the multiple of m that makes the digits of two columns zero, and carries the rest of them upward.
  void ReduceTwoColumns(size_t i) {
    m_columns.MakeRoom(i);
    const uint64_t* m = m_modulus.Lanes();
    const uint64_t low = m_columns[i] * m_n0 & kDigitMask;
    const uint64_t next = m_columns[i + 1] + low * m[1] + ((m_columns[i] + low * m[0]) >> kDigitBits);
    const uint64_t high = next * m_n0 & kDigitMask;
    m_columns.AddTwoRows(i, low, high, m_modulus);
    m_columns[i + 2] += (next + high * m[0]) >> kDigitBits;
  }

  const CT_MPINT& m_m;
  size_t m_digits;
  uint32_t m_n0;
  Digits m_modulus;
  Digits m_power;
  std::array<Digits, 1 + (1 << kMaxWindow) / 2> m_table;  // Entry 0 is scratch.
  Columns m_columns;
};

void AddStep(SecureVector<SimdStep>& steps, size_t squarings, uint8_t entry) {
  constexpr uint8_t kMost = std::numeric_limits<uint8_t>::max();
  for (; squarings > kMost; squarings -= kMost) steps.push_back({kMost, 0});
  steps.push_back({static_cast<uint8_t>(squarings), entry});
}

uint8_t EntryOf(size_t odd_power) {
  return static_cast<uint8_t>((odd_power + 1) / 2);
}

// The odd powers that the chain may build on.
using PowerMarks = std::bitset<1 << kMaxWindow>;

// Appends the links that build x^n, for an odd n: x^2 * x^(n - 2), or else a square times x or x^3.
void ctSimdChainStep(size_t n, PowerMarks& marks, SecureVector<SimdLink>& chain) {
  if (marks[n - 2]) {
    chain.push_back({0, EntryOf(n - 2), EntryOf(n)});
    return;
  }
  const size_t root = (n / 2 - 1) | 1;
  if (!marks[root]) ctSimdChainStep(root, marks, chain);
  marks.set(root);
  chain.push_back({EntryOf(root), EntryOf(root), EntryOf(n)});
  chain.push_back({EntryOf(n), EntryOf(n - 2 * root), EntryOf(n)});
}

}  // namespace

size_t ctExpWindow(size_t exponent_bits) {
  constexpr std::array<size_t, 4> kWiderFrom{19, 80, 382, 1020};
  return kMaxWindow - std::ranges::count_if(kWiderFrom, [&](size_t bits) { return exponent_bits < bits; });
}

SimdPlan ctSimdPlan(const CT_MPINT& e) {
  const size_t window = ctExpWindow(ctMpBitLength(e));
  SimdPlan plan;
  PowerMarks marks;
  size_t highest = 1;
  size_t done = ctMpBitLength(e) - 1;  // The lowest bit that the plan accounts for.
  for (size_t bit = done; bit-- > 0;) {
    if (!ctMpTestBit(bit, e)) continue;
    size_t lowest = bit - std::min(bit, window - 1);
    while (!ctMpTestBit(lowest, e)) ++lowest;
    size_t value = 0;
    for (size_t i = bit + 1; i-- > lowest;) value = 2 * value + ctMpTestBit(i, e);
    AddStep(plan.steps, done - lowest, EntryOf(value));
    marks.set(value);
    highest = std::max(highest, value);
    done = bit = lowest;
  }
  if (done > 0) AddStep(plan.steps, done, 0);

  marks.set(1).set(3);
  for (size_t n = 3; n <= highest; n += 2) ctSimdChainStep(n, marks, plan.chain);
  return plan;
}

MpStatus ctModExpSimd(const CT_MPINT& a, const CT_MPINT& e, const CT_MPINT& m, CT_MPINT& r) {
  uint32_t n0 = 0;
  if (const MpStatus status = ctMontN0(m, n0); ctFailed(status)) return status;
  if (ctMpBitLength(m) > kMaxSimdModulusBits) return MpStatus::kBadModulus;
  const auto exponentiation = std::make_unique<SimdExponentiation>(m, n0);
  return exponentiation ? exponentiation->Run(a, ctSimdPlan(e), r) : MpStatus::kNoMemory;
}

}  // namespace zentor
