// The exponentiation method "Word", and the recoding of exponents that drives it.
#include <limits>
#include <utility>
#include <vector>

#include <openssl/bn.h>

#include "engine/crypto/exponentiation/exp_engine.h"

namespace zentor {
namespace {

constexpr size_t kLengthSize = sizeof(uint16_t);
constexpr size_t kWidthOffset = 2;
constexpr size_t kTableSizeOffset = 3;
constexpr size_t kHeaderSize = 4;

// A wider window saves multiplications but needs a larger table, so the width grows with the
// exponent's length in words: 20 bits are 1 word and give 1, 65 bits are 3 words and give 3, 1024
// bits are 32 words and give 5.
int WindowWidth(int exponent_bits) {
  const size_t words = (exponent_bits + kMpWordBits - 1) / kMpWordBits;
  if (words >= 8) return 5;
  if (words >= 4) return 4;
  return words >= 2 ? 3 : 1;
}

// The pairs and their terminator. They are found from the lowest bit upward, so they are collected backwards.
SecureBytes ctRecodeWindows(const BIGNUM& exponent, int width) {
  constexpr uint8_t kMostSquarings = std::numeric_limits<uint8_t>::max();
  // Becomes the terminator (0, 0) once the order is reversed.
  SecureBytes backwards{0, 0};
  int previous = 0;
  for (int bit = 0; bit < BN_num_bits(&exponent); ++bit) {
    // A window starts at a set bit, so its value is odd and a table of odd powers is enough. At
    // width 3, 83 (binary 1010011) gives 3 at bit 0 and 5 at bit 4, which come out as (5, 4), (3,
    // 0), (0, 0): 5 * 2^4 + 3 = 83.
    if (!BN_is_bit_set(&exponent, bit)) continue;
    int value = 0;
    for (int i = width; i-- > 0;) value = 2 * value + BN_is_bit_set(&exponent, bit + i);
    int squarings = bit - std::exchange(previous, bit);
    // A count must fit a byte, so 300 squarings become (v, 45), (0, 255). Splitting leaves at
    // least 1 over, which matters because FollowPairs stops at a count of 0.
    for (; squarings > kMostSquarings; squarings -= kMostSquarings) {
      backwards.insert(backwards.end(), {kMostSquarings, 0});
    }
    backwards.insert(backwards.end(), {static_cast<uint8_t>(squarings), static_cast<uint8_t>(value)});
    bit += width - 1;
  }
  return {backwards.rbegin(), backwards.rend()};
}

bool ctMontSet(CT_MONT_CONTEXT& context, const BIGNUM& modulus, BN_CTX& work) {
  // Cleared first and filled last, so a failure leaves no modulus and ctWordModExp then refuses to
  // run.
  context = {};
  if (!BN_is_odd(&modulus)) return false;
  CT_MONT_CONTEXT fresh{BnPtr<BIGNUM>(BN_dup(&modulus)), BnPtr<BN_MONT_CTX>(BN_MONT_CTX_new())};
  if (!fresh.modulus || !fresh.constants || BN_MONT_CTX_set(fresh.constants.get(), &modulus, &work) != 1) {
    return false;
  }
  context = std::move(fresh);
  return true;
}

// One exponentiation. Its numbers are borrowed from the work context, and any step can run out of memory.
class WordRun {
 public:
  // Opens a frame in the work context. The destructor closes it and so gives back the numbers
  // taken in between, which must happen once; hence a run cannot be copied.
  WordRun(const CT_MONT_CONTEXT& montgomery, BN_CTX& work) : m_montgomery(montgomery), m_work(&work) {
    BN_CTX_start(m_work);
  }
  WordRun(const WordRun&) = delete;
  WordRun& operator=(const WordRun&) = delete;
  ~WordRun() { BN_CTX_end(m_work); }

  bool BuildTable(const BIGNUM& base, size_t size) {
    m_base = BN_CTX_get(m_work);
    BIGNUM* square = BN_CTX_get(m_work);
    m_table.resize(size);
    for (BIGNUM*& entry : m_table) entry = BN_CTX_get(m_work);
    // Once the work context has failed to give a number, it gives no more.
    if (m_table.back() == nullptr || BN_mod(m_base, &base, m_montgomery.modulus.get(), m_work) != 1 ||
        BN_to_montgomery(m_table[0], m_base, m_montgomery.constants.get(), m_work) != 1) {
      return false;
    }
    if (size > 1 && !Multiply(square, m_table[0], m_table[0])) return false;
    for (size_t i = 1; i < size; ++i) {
      // base^(2i - 1) times base^2 gives base^(2i + 1).
      if (!Multiply(m_table[i], m_table[i - 1], square)) return false;
    }
    return true;
  }

  bool FollowPairs(ByteSpan pairs, BIGNUM* power) {
    if (BN_copy(power, m_table[pairs[0] / 2]) == nullptr) return false;
    // The increment reads the count of the pair that the body has moved on to. For (5, 4), (3, 0)
    // the power goes from base^5 over base^80 to base^83, where the count of 0 ends the loop.
    for (int squarings = pairs[1]; squarings > 0; squarings = pairs[1]) {
      for (; squarings > 0; --squarings) {
        if (!Multiply(power, power, power)) return false;
      }
      pairs = pairs.subspan(2);
      const uint8_t value = pairs[0];
      // A last multiplication by the plain base leaves the Montgomery form as well.
      if (value == 1 && pairs[1] == 0) return Multiply(power, power, m_base);
      if (value != 0 && !Multiply(power, power, m_table[value / 2])) return false;
    }
    return BN_from_montgomery(power, power, m_montgomery.constants.get(), m_work) == 1;
  }

 private:
  bool Multiply(BIGNUM* product, const BIGNUM* a, const BIGNUM* b) {
    return BN_mod_mul_montgomery(product, a, b, m_montgomery.constants.get(), m_work) == 1;
  }

  const CT_MONT_CONTEXT& m_montgomery;
  BN_CTX* m_work;
  BIGNUM* m_base = nullptr;
  std::vector<BIGNUM*> m_table;  // base^(2i + 1), in Montgomery form.
};

ExpStatus ctWordModExp(CT_EXP_CONTEXT& context, BIGNUM& result, const BIGNUM& base, const BIGNUM* exponent,
                       BN_CTX& work) {
  // An exponent given here serves this run alone; the stored one stays as it is.
  const SecureBytes recoded = exponent != nullptr ? ctRecodeExponent(*exponent) : context.recoded_exponent;
  // An empty recoding stands for an exponent that is zero, too long or not yet set.
  if (recoded.empty() || !context.montgomery.modulus) return ExpStatus::kFailed;
  WordRun run(context.montgomery, work);
  const bool done = run.BuildTable(base, recoded[kTableSizeOffset]) &&
                    run.FollowPairs(ByteSpan(recoded).subspan(kHeaderSize), &result);
  return done ? ExpStatus::kOk : ExpStatus::kFailed;
}

std::unique_ptr<CT_EXP_CONTEXT> ctWordNewContext(const CT_EXP_METHOD& method) {
  auto context = std::make_unique<CT_EXP_CONTEXT>();
  if (context) context->method = &method;
  return context;
}

ExpStatus ctWordSetParam(CT_EXP_CONTEXT& context, const BIGNUM& value, ExpParameter which, BN_CTX& work) {
  if (which == ExpParameter::kModulus) {
    return ctMontSet(context.montgomery, value, work) ? ExpStatus::kOk : ExpStatus::kFailed;
  }
  if (which != ExpParameter::kExponent) return ExpStatus::kFailed;
  SecureBytes recoded = ctRecodeExponent(value);
  // A refused exponent leaves the earlier one in place.
  if (recoded.empty()) return ExpStatus::kFailed;
  context.recoded_exponent = std::move(recoded);
  return ExpStatus::kOk;
}

constexpr CT_EXP_METHOD kWordMethod{"Word", ctWordModExp, ctWordNewContext, ctWordSetParam};

}  // namespace

const CT_EXP_METHOD& ctExpDefaultMethod() {
  return kWordMethod;
}

SecureBytes ctRecodeExponent(const BIGNUM& exponent) {
  if (BN_is_zero(&exponent)) return {};
  const int width = WindowWidth(BN_num_bits(&exponent));
  SecureBytes recoded = ctRecodeWindows(exponent, width);
  recoded.insert(recoded.begin(), kHeaderSize, 0);
  // The length counts what follows its own two bytes. 83 has width 1 and needs 4 pairs and the
  // terminator, 10 bytes, so with the width and the table size the rest is 12.
  const size_t rest = recoded.size() - kLengthSize;
  if (!std::in_range<uint16_t>(rest)) return {};
  StoreBigEndian(recoded, static_cast<uint16_t>(rest));
  recoded[kWidthOffset] = static_cast<uint8_t>(width);
  // Width 3 needs the powers 1, 3, 5 and 7, which makes 2^2 entries; FollowPairs finds them at
  // value / 2.
  recoded[kTableSizeOffset] = static_cast<uint8_t>(1 << (width - 1));
  return recoded;
}

}  // namespace zentor
