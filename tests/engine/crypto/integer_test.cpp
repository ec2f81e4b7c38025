// Big numbers, exponentiation and curves, against OpenSSL's.
#include <algorithm>
#include <array>

#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/objects.h>

#include "engine/crypto/curve/curve.h"
#include "engine/crypto/exponentiation/exp_engine.h"
#include "engine/crypto/exponentiation/mod_exp.h"
#include "engine/crypto/exponentiation/simd_exp.h"
#include "engine/crypto/integer/arithmetic.h"
#include "engine/crypto/integer/montgomery.h"
#include "tests/engine/crypto/crypto_support.h"

namespace zentor::crypto_test {
namespace {

using enum MpStatus;

// A number of OpenSSL's.
class Big {
 public:
  Big() : m_number(BN_new()) {}
  // Reads the bytes as an unsigned number, most significant first; no bytes give zero.
  explicit Big(ByteSpan bytes) : m_number(BN_bin2bn(bytes.data(), static_cast<int>(bytes.size()), nullptr)) {}

  // A const Big still hands out a pointer that can be written through. The tests use this to
  // declare their results const and let OpenSSL fill them in.
  operator BIGNUM*() const { return m_number.get(); }

  // The spare byte keeps the buffer from being empty when the number is zero, as ctMpFromBytes
  // refuses empty input. The sign is lost here: a negative number comes out as its absolute value.
  CT_MPINT Ours() const {
    Bytes bytes(BN_num_bytes(m_number.get()) + 1);
    BN_bn2binpad(*this, bytes.data(), static_cast<int>(bytes.size()));
    CT_MPINT x;
    EXPECT_EQ(ctMpFromBytes(bytes, x), kOk);
    return x;
  }

 private:
  BnPtr<BIGNUM> m_number;
};

// 2^bit + offset.
Big PowerOfTwo(int bit, int offset) {
  Big x;
  BN_set_bit(x, bit);
  // The word functions take unsigned amounts, so a negative offset is turned round and subtracted.
  offset < 0 ? BN_sub_word(x, -offset) : BN_add_word(x, offset);
  return x;
}

// The dice belong to the fixture and start afresh for each test, so a test's numbers do not depend
// on which others ran before it.
class Numbers : public testing::Test {
 protected:
  // Its words are often all zeros or all ones, where carries and quotient estimates go wrong.
  Big Awkward(size_t most_words) {
    Bytes bytes = Hex("00");
    // Joins one to most_words words of four bytes. The five candidates are built, rolls included,
    // before one is picked, so a word is random in two cases of five and a pattern in the other
    // three. The number can come out as zero, which callers have to allow for.
    for (size_t i = m_dice.Below(most_words) + 1; i > 0; --i) {
      bytes = bytes + std::array{Bytes(4), Bytes(4, 0xFF), Hex("80000000"), m_dice.Roll(4),
                                 m_dice.Roll(4)}[m_dice.Below(5)];
    }
    return Big(bytes);
  }

  // Gives an odd number of exactly this many bits, so that it can serve as a Montgomery modulus.
  // For 5 bits that is one of 17, 19 and so on to 31.
  Big OddWithBits(int bits) {
    Big x(m_dice.Roll(bits / 8 + 1));
    // BN_mask_bits fails on a number that is already shorter than the mask. Setting a bit just
    // above it first rules that out, whatever the dice gave.
    BN_set_bit(x, bits);
    BN_mask_bits(x, bits);
    BN_set_bit(x, bits - 1);
    BN_set_bit(x, 0);
    return x;
  }

  // Computes a^e mod m by the path chosen for this modulus and by the general engine, and compares
  // both with OpenSSL. The base must be below the modulus and the modulus odd, as exponentiation
  // refuses other operands.
  void ExpectPowerOnEveryPath(const Big& a, const Big& e, const Big& m) {
    SCOPED_TRACE(testing::Message() << BN_num_bits(e) << "-bit exponent, " << BN_num_bits(m)
                                    << "-bit modulus");
    const Big expected;
    BN_mod_exp(expected, a, e, m, Work());
    for (ModExpPath* path : {ctChooseModExp(m.Ours()), &ctModExpEngine}) {
      CT_MPINT r;
      EXPECT_EQ(path(a.Ours(), e.Ours(), m.Ours(), r), kOk);
      EXPECT_EQ(r, expected.Ours());
    }
  }

  BN_CTX* Work() const { return m_work.get(); }

  Dice m_dice;
  BnPtr<BN_CTX> m_work{BN_CTX_new()};
};

TEST_F(Numbers, ConvertToAndFromBytes) {
  CT_MPINT x;
  Bytes out(6, 0xEE);
  // The refused input leaves x as it was made, a zero, and zero is written as one byte, not as
  // none.
  EXPECT_EQ(ctMpFromBytes({}, x), kEmptyInput);
  EXPECT_EQ(ctMpToBytes(x, out), (Output<MpStatus>{kOk, 1}));
  // Words are stored least significant first and leading zeros are dropped, so nine bytes become
  // two words. Written back, the number takes five bytes at the front and leaves the sixth, EE,
  // alone; the fixed form fills the whole output with zeros on the left instead.
  ASSERT_EQ(ctMpFromBytes(Hex("00 00 00 00 01 02 03 04 05"), x), kOk);
  EXPECT_EQ(x.words, (SecureVector<uint32_t>{0x02030405, 1}));
  EXPECT_EQ(ctMpToBytes(x, out), (Output<MpStatus>{kOk, 5}));
  EXPECT_EQ(out, Hex("01 02 03 04 05 EE"));
  EXPECT_EQ(ctMpToBytesFixed(x, out), kOk);
  EXPECT_EQ(out, Hex("00 01 02 03 04 05"));
  EXPECT_EQ(ctMpToBytesFixed(x, MutableBytes(out).first(4)), kDoesNotFit);
  EXPECT_EQ(ctMpToBytes(x, MutableBytes(out).first(4)).status, kOutputTooSmall);
}

TEST_F(Numbers, SumsProductsQuotientsAndShiftsAgreeWithOpenSsl) {
  for (int round = 0; round < 400; ++round) {
    const Big big_a = Awkward(8), big_b = Awkward(5), expected, expected_rest;
    const CT_MPINT a = big_a.Ours(), b = big_b.Ours();
    CT_MPINT r, rest;
    ASSERT_EQ(ctMpCompare(a, b), BN_cmp(big_a, big_b));
    BN_add(expected, big_a, big_b);
    ASSERT_EQ(ctMpAdd(a, b), expected.Ours());
    BN_sub(expected, big_a, big_b);
    // Numbers have no sign, so a difference below zero is a status. The distance is the same
    // difference without its sign, which Ours drops from OpenSSL's result.
    ASSERT_EQ(ctMpSub(a, b, r), BN_is_negative(expected) ? kNegative : kOk);
    ASSERT_EQ(ctMpDistance(a, b), expected.Ours());
    BN_mul(expected, big_a, big_b, Work());
    ASSERT_EQ(ctMpMul(a, b), expected.Ours());

    // Shifts of 0 to 129 bits include none, whole words of 32 bits, and more than a short number
    // holds, which must shift right to zero.
    const int shift = static_cast<int>(m_dice.Below(130));
    BN_lshift(expected, big_a, shift);
    // The argument first assigns a to r and then passes r itself, so the shift works in place on a
    // fresh copy.
    ctMpShiftLeftBits(shift, r = a);
    ASSERT_EQ(r, expected.Ours());
    BN_rshift(expected, big_a, shift);
    ctMpShiftRightBits(shift, r = a);
    ASSERT_EQ(r, expected.Ours());

    ASSERT_EQ(ctMpDivMod(a, b, r, rest), ctMpIsZero(b) ? kDivisionByZero : kOk);
    // A zero divisor has been checked by its status, and OpenSSL has no quotient to compare with.
    if (ctMpIsZero(b)) continue;
    BN_div(expected, expected_rest, big_a, big_b, Work());
    ASSERT_EQ(r, expected.Ours());
    ASSERT_EQ(rest, expected_rest.Ours());
  }
}

TEST_F(Numbers, ModularArithmeticAgreesWithOpenSsl) {
  const struct {
    decltype(&ctModAdd) ours;
    decltype(&BN_mod_add) theirs;
  } operations[] = {{ctModAdd, BN_mod_add}, {ctModSub, BN_mod_sub}, {ctModMul, BN_mod_mul}};
  for (int round = 0; round < 150; ++round) {
    const Big a = Awkward(4), b = Awkward(4), m = Awkward(3), expected;
    // An awkward number can be zero; adding 2 keeps the modulus from being 0 or 1. The operands
    // are not reduced first, so the functions have to cope with values above the modulus.
    BN_add_word(m, 2);
    CT_MPINT r;
    for (const auto& [ours, theirs] : operations) {
      theirs(expected, a, b, m, Work());
      ASSERT_EQ(ours(a.Ours(), b.Ours(), m.Ours(), r), kOk);
      ASSERT_EQ(r, expected.Ours());
    }
    // From here on a is below the modulus. It may be zero or share a factor with m; then OpenSSL
    // returns null and ctModInv must report kNoInverse.
    BN_mod(a, a, m, Work());
    const bool invertible = BN_mod_inverse(expected, a, m, Work()) != nullptr;
    ASSERT_EQ(ctModInv(a.Ours(), m.Ours(), r), invertible ? kOk : kNoInverse);
    ASSERT_TRUE(!invertible || r == expected.Ours());

    uint32_t n0 = 0;
    // The Montgomery constant is an inverse modulo a power of two, which an even modulus does not
    // have.
    ASSERT_EQ(ctMontN0(m.Ours(), n0), BN_is_odd(m) ? kOk : kBadModulus);
    if (!BN_is_odd(m)) continue;
    BN_mod_exp(expected, a, Big(Hex("03")), m, Work());
    ASSERT_EQ(ctToMont(a.Ours(), m.Ours(), r), kOk);
    // With R as the Montgomery factor, r is aR. Squaring gives a^2 R, multiplying by r gives a^3
    // R, as each product drops one R, and ctFromMont drops the last. The result must be the plain
    // cube computed above.
    ASSERT_EQ(ctFromMont(ctMontMul(ctMontSqr(r, m.Ours(), n0), r, m.Ours(), n0), m.Ours(), n0),
              expected.Ours());
  }
}

TEST_F(Numbers, GreatestCommonDivisorsComeWithTheirCoefficients) {
  CT_MPINT x, y, gcd, sum;
  EXPECT_EQ(ctMpGcd(CT_MPINT(), CT_MPINT(), gcd), kBothZero);
  for (int round = 0; round < 60; ++round) {
    const Big big_a = Awkward(3), big_b = Awkward(3), expected;
    // With both numbers at least 2, the greatest common divisor is below their product. Had both
    // been 1, the sum below would be reduced modulo 1 to 0 and could not equal it.
    BN_add_word(big_a, 2);
    BN_add_word(big_b, 2);
    const CT_MPINT a = big_a.Ours(), b = big_b.Ours();
    BN_gcd(expected, big_a, big_b, Work());
    ASSERT_EQ(ctMpGcd(a, b, gcd), kOk);
    ASSERT_EQ(gcd, expected.Ours());
    ASSERT_EQ(ctMpExtGcd(a, b, x, y, gcd), kOk);
    ASSERT_EQ(gcd, expected.Ours());
    // The coefficients are unsigned, so a*x + b*y equals the divisor modulo a*b rather than
    // exactly. For a = 4 and b = 6, x = 5 and y = 1 would do: 26 leaves 2 modulo 24.
    ASSERT_EQ(ctModAdd(ctMpMul(a, x), ctMpMul(b, y), ctMpMul(a, b), sum), kOk);
    ASSERT_EQ(sum, gcd);
  }
}

// The first loop varies the modulus with short exponents, the second the exponent with a modulus
// of 256 bits. Bases are made with fewer bits than the modulus, which keeps them below it.
TEST_F(Numbers, PowersAgreeWithOpenSslForEverySizeOfModulusAndWindow) {
  for (const int bits : {5, 28, 32, 114, 115, 900, 1024, 1855, 2048, 2049}) {
    for (const char* e : {"02", "03", "010001", "C5A3F1E8"}) {
      ExpectPowerOnEveryPath(OddWithBits(bits - 1), Big(Hex(e)), OddWithBits(bits));
    }
  }
  for (const int bits : {18, 19, 64, 80, 200, 382, 1020}) {
    ExpectPowerOnEveryPath(OddWithBits(250), OddWithBits(bits), OddWithBits(256));
  }
}

// The exponent is a single high bit followed by zeros, with 0, 1 or 110 in binary at the end.
// Lengths on both sides of 255 and 510 matter because a recoded run of squarings is counted in one
// byte.
TEST_F(Numbers, PowersSurviveLongRunsOfZerosInTheExponent) {
  for (const int bit : {254, 255, 256, 257, 510, 511, 600}) {
    for (const int offset : {0, 1, 6}) {
      ExpectPowerOnEveryPath(OddWithBits(90), PowerOfTwo(bit, offset), OddWithBits(100));
    }
  }
}

// The top bit is followed by about a thousand zeros and one small group, so few of the prepared
// odd powers are used, if they are prepared at all.
TEST_F(Numbers, PowersSurviveAnExponentThatUsesFewOfTheOddPowers) {
  for (const int window : {7, 9, 23, 45, 63}) {
    ExpectPowerOnEveryPath(OddWithBits(50), PowerOfTwo(1020, window), OddWithBits(60));
  }
}

TEST_F(Numbers, PowersSurviveModuliOfNearlyAllOnes) {
  for (const int bits : {928, 1024, 1536, 1854, 1970, 2048}) {
    for (const int below : {1, 3, 189}) {
      // The base is the modulus minus 2, so both are almost solid ones and carries run through the
      // whole number. With an odd exponent the power is minus 2^4095 modulo m.
      ExpectPowerOnEveryPath(PowerOfTwo(bits, -below - 2), Big(Hex("0FFF")), PowerOfTwo(bits, -below));
    }
  }
}

// 3^2 is 9, a multiple of the modulus 9 although the base is not. The result must be reduced to 0
// and not left at 9.
TEST_F(Numbers, APowerThatIsAMultipleOfTheModulusIsZero) {
  ExpectPowerOnEveryPath(Big(Hex("03")), Big(Hex("02")), Big(Hex("09")));
  ExpectPowerOnEveryPath(Big(), Big(Hex("05")), Big(Hex("09")));
}

TEST(ModExp, SettlesTrivialAndUnsoundOperands) {
  // The first word is read after a refusal too, so an untouched CT_MPINT must have one.
  const auto power = [](uint32_t a, uint32_t e, uint32_t m, const StopCallback& stop = {}) {
    CT_MPINT r;
    const MpStatus status = ctModExp(CT_MPINT(a), CT_MPINT(e), CT_MPINT(m), r, stop);
    return std::pair(status, r.words.front());
  };
  EXPECT_EQ(power(5, 0, 7), std::pair(kOk, 1U));
  EXPECT_EQ(power(5, 1, 7), std::pair(kOk, 5U));
  // A base equal to the modulus is refused, not reduced; so is the even modulus 8, and a callback
  // that says stop ends the work with kCancelled.
  EXPECT_EQ(power(7, 3, 7).first, kNotBelowModulus);
  EXPECT_EQ(power(5, 3, 8).first, kBadModulus);
  EXPECT_EQ(power(5, 3, 7, [] { return true; }).first, kCancelled);
}

TEST(ModExp, TheChineseRemainderTheoremUndoesAPower) {
  // 65^17 = 2790 (mod 61 * 53), and d = 413.
  CT_MPINT r;
  // After the two primes come 413 mod 60 = 53, 413 mod 52 = 49 and the inverse of 53 modulo 61,
  // which is 38, since 53 * 38 = 2014 = 33 * 61 + 1. The two values of 53 are thus a prime and an
  // exponent.
  ASSERT_EQ(
      ctModExpCrt2(CT_MPINT(2790), CT_MPINT(61), CT_MPINT(53), CT_MPINT(53), CT_MPINT(49), CT_MPINT(38), r),
      kOk);
  EXPECT_EQ(r, CT_MPINT(65));
}

TEST(ModExp, RecodesExponentsIntoWindows) {
  EXPECT_EQ(Copy(ctRecodeExponent(*Big(Hex("010001")))), Hex("0008 01 01  01 10  01 00  00 00"));
  // The exponent is 5 * 2^32 + 7 * 2^3. It appears as 5 with 0x1D = 29 squarings after it and then
  // 7 with 3 more, which together move the 5 up by 32 bits.
  EXPECT_EQ(Copy(ctRecodeExponent(*Big(Hex("05 00000038")))), Hex("0008 03 04  05 1D  07 03  00 00"));
  // A run of 600 squarings does not fit one byte, so it is split into 0x5A = 90 and twice 255,
  // with 0 as the factor where nothing is multiplied in.
  EXPECT_EQ(Copy(ctRecodeExponent(*PowerOfTwo(600, 1))),
            Hex("000C 05 10  01 5A  00 FF  00 FF  01 00  00 00"));
  EXPECT_TRUE(ctSimdPlan(CT_MPINT(65537)).chain.empty());
  EXPECT_EQ(ctSimdPlan(CT_MPINT(65537)).steps, (SecureVector<SimdStep>{{16, 1}}));
  // 0b1011000 is 88, or (1 * 2^3 + 3) * 2^3. Starting from the leading 1, both steps do three
  // squarings; the first then multiplies by the cube, and the second, with 0, by nothing.
  EXPECT_EQ(ctSimdPlan(CT_MPINT(0b1011000)).steps, (SecureVector<SimdStep>{{3, 2}, {3, 0}}));
}

// The fallback stands first and its range covers 1024 bits as well, so taking the first match
// would give the wrong entry. The two methods are empty and told apart by address. A size of 511
// lies just outside the range and finds nothing.
TEST(ModExp, TheRegistryPrefersAnExactEntryToAFallback) {
  const CT_EXP_METHOD fallback{}, exact{};
  const ExpRegistryEntry registry[] = {{&fallback, 512, 4096, true}, {&exact, 1024, 1024}};
  EXPECT_EQ(ctExpLookup(1024, registry), &exact);
  EXPECT_EQ(ctExpLookup(2048, registry), &fallback);
  EXPECT_EQ(ctExpLookup(511, registry), nullptr);
}

struct CurveName {
  CurveId id;
  int nid;
};

constexpr CurveName kPrimeCurves[] = {
    {CurveId::kPrime192v1, NID_X9_62_prime192v1},
    {CurveId::kPrime192v2, NID_X9_62_prime192v2},
    {CurveId::kPrime192v3, NID_X9_62_prime192v3},
    {CurveId::kPrime239v1, NID_X9_62_prime239v1},
    {CurveId::kPrime239v2, NID_X9_62_prime239v2},
    {CurveId::kPrime239v3, NID_X9_62_prime239v3},
    {CurveId::kPrime256v1, NID_X9_62_prime256v1},
    {CurveId::kP224, NID_secp224r1},
    {CurveId::kP384, NID_secp384r1},
};

// OpenSSL calls the 176-bit curve v1 where the toolkit's id says w1; they are paired here on
// purpose.
constexpr CurveName kBinaryCurves[] = {
    {CurveId::kC2pnb163v1, NID_X9_62_c2pnb163v1}, {CurveId::kC2pnb163v2, NID_X9_62_c2pnb163v2},
    {CurveId::kC2pnb163v3, NID_X9_62_c2pnb163v3}, {CurveId::kC2pnb176w1, NID_X9_62_c2pnb176v1},
    {CurveId::kC2tnb191v1, NID_X9_62_c2tnb191v1}, {CurveId::kC2tnb191v2, NID_X9_62_c2tnb191v2},
    {CurveId::kC2tnb191v3, NID_X9_62_c2tnb191v3}, {CurveId::kC2pnb208w1, NID_X9_62_c2pnb208w1},
    {CurveId::kC2tnb239v1, NID_X9_62_c2tnb239v1}, {CurveId::kC2tnb239v2, NID_X9_62_c2tnb239v2},
    {CurveId::kC2tnb239v3, NID_X9_62_c2tnb239v3}, {CurveId::kC2pnb272w1, NID_X9_62_c2pnb272w1},
    {CurveId::kC2pnb304w1, NID_X9_62_c2pnb304w1}, {CurveId::kC2tnb359v1, NID_X9_62_c2tnb359v1},
    {CurveId::kC2pnb368w1, NID_X9_62_c2pnb368w1}, {CurveId::kC2tnb431r1, NID_X9_62_c2tnb431r1},
};

// In as few bytes as possible, unless a size is given.
Bytes BytesOf(const BIGNUM* number, int size = 0) {
  // Pads on the left with zeros up to size. A size below what the number needs is ignored, and
  // zero without a size gives no bytes at all.
  Bytes bytes(std::max(size, BN_num_bytes(number)));
  BN_bn2binpad(number, bytes.data(), static_cast<int>(bytes.size()));
  return bytes;
}

class Curves : public Numbers {
 protected:
  // The object stays in m_object until the next call replaces it, so a test can go on using the
  // one behind the latest parameters.
  CT_EC_PARAMS Parameters(const InfoValue& value) {
    m_object = MakeAlgorithm(ctInfoECParameters, value);
    InfoValue parameters;
    EXPECT_EQ(ctGetAlgorithmInfo(m_object.get(), ctInfoECParameters, parameters), CtError::kOk);
    return std::get<CT_EC_PARAMS>(parameters);
  }

  // The product is written in the same length as the base point: a lead byte and two coordinates.
  // An empty table means multiplication without one.
  static Bytes Multiply(const CT_EC_PARAMS& parameters, ByteSpan scalar, ByteSpan comb_table = {}) {
    Bytes point(parameters.curve.base_point.size());
    EXPECT_EQ(parameters.multiply(parameters.curve, scalar, parameters.curve.base_point, point, comb_table),
              (MethodOutput{MethodStatus::kOk, point.size()}));
    return point;
  }

  Bytes OpenSslMultiply(int nid, ByteSpan scalar) {
    const Owned<EC_GROUP> group(EC_GROUP_new_by_curve_name(nid), EC_GROUP_free);
    const Owned<EC_POINT> product(EC_POINT_new(group.get()), EC_POINT_free);
    // With the last point and its factor null, OpenSSL multiplies the group's generator by the
    // scalar. The result is written uncompressed, as the toolkit writes its products even where
    // the base point is stored in hybrid form.
    EC_POINT_mul(group.get(), product.get(), Big(scalar), nullptr, nullptr, Work());
    return Encoded(group.get(), product.get(), POINT_CONVERSION_UNCOMPRESSED);
  }

  Bytes Encoded(const EC_GROUP* group, const EC_POINT* point, point_conversion_form_t form) {
    // Ample for the curves here: the longest, of 431 bits, needs 1 + 2 * 54 bytes.
    Bytes bytes(200);
    bytes.resize(EC_POINT_point2oct(group, point, form, bytes.data(), bytes.size(), Work()));
    return bytes;
  }

  void ExpectOpenSslsValues(const CurveName& name, FieldKind kind) {
    SCOPED_TRACE(OBJ_nid2sn(name.nid));
    const Owned<EC_GROUP> owned(EC_GROUP_new_by_curve_name(name.nid), EC_GROUP_free);
    const EC_GROUP* group = owned.get();
    const Big field, a, b;
    // Stops here if OpenSSL was built without this curve, because the calls below would use the
    // null group.
    ASSERT_TRUE(group != nullptr && EC_GROUP_get_curve(group, field, a, b, Work()) == 1);
    const int bits = EC_GROUP_get_degree(group);
    // Relies on the order of CurveId: the curves before kP224 keep their base point in hybrid
    // form, whose lead byte also tells which of the two y values is meant.
    const bool hybrid = name.id < CurveId::kP224;

    const CT_EC_CURVE curve = Parameters(name.id).curve;
    EXPECT_EQ(curve.field_kind, kind);
    EXPECT_EQ(curve.field_bits, static_cast<uint32_t>(bits));
    EXPECT_EQ(Copy(curve.field), BytesOf(field));
    // Coefficients have the full width of a field element, while the field itself takes as few
    // bytes as it can. For the 176-bit curve that is 22 bytes against 23, because its polynomial
    // has 177 bits.
    EXPECT_EQ(Copy(curve.a), BytesOf(a, (bits + 7) / 8));
    EXPECT_EQ(Copy(curve.b), BytesOf(b, (bits + 7) / 8));
    EXPECT_EQ(curve.hybrid_form, hybrid);
    EXPECT_EQ(Copy(curve.base_point),
              Encoded(group, EC_GROUP_get0_generator(group),
                      hybrid ? POINT_CONVERSION_HYBRID : POINT_CONVERSION_UNCOMPRESSED));
    EXPECT_EQ(Copy(curve.order), BytesOf(EC_GROUP_get0_order(group)));
    EXPECT_EQ(Copy(curve.cofactor), BytesOf(EC_GROUP_get0_cofactor(group)));
  }

  std::unique_ptr<CT_ALGORITHM> m_object;
};

TEST_F(Curves, EveryNamedCurveHasOpenSslsValues) {
  for (const CurveName& name : kPrimeCurves) ExpectOpenSslsValues(name, FieldKind::kPrime);
  for (const CurveName& name : kBinaryCurves) ExpectOpenSslsValues(name, FieldKind::kBinaryPolynomialBasis);
}

// The table holds G, 2^8 G and (2^8 + 1) G, so bits of the scalar that are 8 apart can be handled
// together. That covers 16 bits; the scalar 01C5A3 has 17 and must still come out right.
TEST_F(Curves, ACombTableServesOnlyWhenItFits) {
  const CT_EC_PARAMS parameters = Parameters(CurveId::kPrime192v1);
  const auto times = [&](const Bytes& scalar) { return OpenSslMultiply(NID_X9_62_prime192v1, scalar); };
  const auto table_of = [&](const std::vector<std::string>& multiples) {
    Bytes table = Hex("02 08");
    for (const std::string& multiple : multiples) {
      // Leaves out the lead byte, so an entry is just the two coordinates.
      table = table + Copy(ByteSpan(times(Hex(multiple))).subspan(1));
    }
    return table;
  };
  const Bytes table = table_of({"01", "0100", "0101"});
  for (const char* scalar : {"01", "8000", "C5A3", "FFFF", "01C5A3"}) {
    EXPECT_EQ(Multiply(parameters, Hex(scalar), table), times(Hex(scalar))) << scalar;
  }
  // A false entry shows that the table is really used.
  EXPECT_EQ(Multiply(parameters, Hex("0100"), table_of({"01", "07", "0101"})), times(Hex("07")));

  // In turn: a cut header, no rows, far more rows than there are entries, a missing entry,
  // multiples of 2G instead of G, and a last entry of 48 bytes FF that is no point. The product
  // must be right in spite of them, so such a table may not be used or reported as an error.
  const Bytes unusable[] = {Hex("02"),
                            Hex("0008"),
                            Hex("FF08"),
                            table_of({"01", "0100"}),
                            table_of({"02", "0200", "0202"}),
                            table_of({"01", "0100"}) + Bytes(48, 0xFF)};
  for (const Bytes& other : unusable) EXPECT_EQ(Multiply(parameters, Hex("C5A3"), other), times(Hex("C5A3")));
}

TEST_F(Curves, PointMultiplicationAgreesWithOpenSsl) {
  for (const auto& [id, nid] : kPrimeCurves) {
    const CT_EC_PARAMS parameters = Parameters(id);
    // The random scalar is as long as the order and may exceed it. The product is still the same
    // point, because multiples of the base point repeat with the order.
    for (const Bytes& scalar : {Hex("01"), Hex("05"), m_dice.Roll(parameters.curve.order.size())}) {
      EXPECT_EQ(Multiply(parameters, scalar), OpenSslMultiply(nid, scalar)) << OBJ_nid2sn(nid);
    }
  }
}

// The named prime curves have a = p - 3, which allows a shorter doubling formula; the coefficients
// 2, 1 and 0 here need the general one. b is not given, as adding and doubling do not use it.
TEST_F(Curves, ExplicitParametersMayHaveAnyCoefficient) {
  // The textbook curves y^2 = x^3 + ax + b over 17 and 23 elements.
  const struct {
    std::string prime, a, point, scalar, product;
  } cases[] = {
      {"11", "02", "04 05 01", "07", "04 00 06"},
      {"11", "02", "04 05 01", "15", "04 06 03"},
      {"17", "01", "04 03 0A", "02", "04 07 0C"},
      {"11", "00", "04 0F 0D", "02", "04 02 0A"},
  };
  // The second case wraps round: (5, 1) has order 19, so 21 times it is its double. The slope is
  // (3 * 25 + 2) / 2 = 13 modulo 17, x is 13^2 - 10 = 6 and y is 13 * (5 - 6) - 1 = 3.
  for (const auto& [prime, a, point, scalar, product] : cases) {
    const CT_EC_PARAMS parameters =
        Parameters(CT_EC_CURVE{.field = Hex(prime), .a = Hex(a), .base_point = Hex(point), .field_bits = 5});
    EXPECT_EQ(parameters.id, CurveId::kExplicit);
    EXPECT_EQ(Multiply(parameters, Hex(scalar)), Hex(product)) << product;
  }
}

TEST_F(Curves, InfinityIsAllZerosAndBadArgumentsAreRefused) {
  const CT_EC_PARAMS parameters = Parameters(CurveId::kPrime192v1);
  // Infinity keeps the full length, 04 and 48 zeros, where OpenSSL would write a single zero byte.
  // That is why the expected value is spelled out here.
  EXPECT_EQ(Multiply(parameters, parameters.curve.order), Hex("04") + Bytes(48));
  EXPECT_EQ(Multiply(parameters, Hex("00")), Hex("04") + Bytes(48));
  Bytes out(48);
  // The output is one byte too short in both calls. A point of the wrong length is reported ahead
  // of that; with 49 bytes the output's size is what counts, although the lead byte 01 is no valid
  // form.
  EXPECT_EQ(MultiplyPoint(parameters.curve, Hex("05"), Bytes(48, 1), out).status, MethodStatus::kBadInput);
  EXPECT_EQ(MultiplyPoint(parameters.curve, Hex("05"), Bytes(49, 1), out).status,
            MethodStatus::kOutputTooSmall);

  // Binary curves have parameters but no multiplication. The next line uses the object that this
  // call left in m_object: it holds parameters and cannot be made to encrypt.
  EXPECT_EQ(Parameters(CurveId::kC2tnb191v1).multiply, nullptr);
  EXPECT_EQ(ctEncryptInit(m_object.get(), nullptr, ctEncryptChooser), CtError::kWrongKind);
  // An enum can be given a number that names no value, so the toolkit has to check the id itself.
  // The object is a temporary that lives until the call has returned.
  for (const uint32_t id : {4095, 4103, 4104, 4109, 4110, 4125}) {
    EXPECT_EQ(ctSetAlgorithmInfo(ctCreateAlgorithm().get(), ctInfoECParameters, CurveId{id}),
              CtError::kBadInfo);
  }
}

}  // namespace
}  // namespace zentor::crypto_test
