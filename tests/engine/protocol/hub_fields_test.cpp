// The small conversions of the hub's protocols: PIN blocks, validators, card fields and error replies.
#include <array>
#include <memory>
#include <random>
#include <string>

#include <gmock/gmock.h>
#include <openssl/evp.h>

#include "engine/crypto/cipher/des.h"
#include "engine/protocol/rpx/rpx_support.h"
#include "engine/protocol/rpx/rpx_validators.h"
#include "engine/protocol/zac/zac_codec.h"
#include "engine/session/hub/hub_reply.h"
#include "platform/ofx/values/oe_buffer.h"
#include "tests/support/host_test.h"

namespace zentor {
namespace {

using namespace std::string_view_literals;

// Triple DES under three equal keys.
DesBlock OpenSslDes(const DesBlock& key, DesBlock block) {
  // The 8-byte key is repeated three times. With equal keys the decryption in the middle undoes
  // the first encryption, so the result is that of single DES.
  std::array<uint8_t, 24> keys;
  for (size_t i = 0; i < keys.size(); ++i) keys[i] = key[i % key.size()];
  const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> cipher(EVP_CIPHER_CTX_new(),
                                                                               &EVP_CIPHER_CTX_free);
  int size = 0;
  EXPECT_EQ(EVP_EncryptInit_ex(cipher.get(), EVP_des_ede3_ecb(), nullptr, keys.data(), nullptr), 1);
  // Input and output are the same block. One whole block comes out of this call at once; finishing
  // the cipher would only add a block of padding.
  EXPECT_EQ(EVP_EncryptUpdate(cipher.get(), block.data(), &size, block.data(), block.size()), 1);
  return block;
}

TEST(Des, AgreesWithOpenSsl) {
  // The fixed seed gives the same keys and blocks on each run, so a failure can be repeated.
  std::mt19937_64 random(46);
  for (int i = 0; i < 500; ++i) {
    DesBlock key;
    DesBlock plain;
    StoreBigEndian(key, random());
    StoreBigEndian(plain, random());
    const DesBlock cipher = des(deskey(key, DesDirection::kEncrypt), plain);
    ASSERT_EQ(cipher, OpenSslDes(key, plain));
    ASSERT_EQ(des(deskey(key, DesDirection::kDecrypt), cipher), plain);
  }
}

TEST(RpxPin, KeyIsTheUsersDigitsWithTheirBitsReversed) {
  // The key comes from the first eight digits. '1' is 0x31, or 00110001, which reversed is
  // 10001100, or 0x8C. The four characters of the PIN are followed by zero bytes up to the block's
  // eight.
  EXPECT_EQ(RpxEncrypt("123-45-6789", "4711"),
            OpenSslDes({0x8C, 0x4C, 0xCC, 0x2C, 0xAC, 0x6C, 0xEC, 0x1C}, {'4', '7', '1', '1'}));
  // Nine characters don't fit into a block of eight, so there is no result rather than a shortened
  // PIN.
  EXPECT_EQ(RpxEncrypt("123-45-6789", "123456789"), std::nullopt);
  // Eight digits get a zero in front, and of eleven only the first nine are kept.
  EXPECT_EQ(RpxCleanSSN("123-45-678"), "012345678");
  EXPECT_EQ(RpxCleanSSN("12345678901"), "123456789");
}

using HubFields = HostTest;

TEST_F(HubFields, ValidatorsNameTheProblemAndNormaliseTheText) {
  using Validator = RpxFieldError (*)(std::string&, bool);
  // These three validators take no flag. The lambdas give them the signature of the others, so
  // that one table can hold them all.
  const Validator phone = [](std::string& text, bool) { return olValidateRpxPhone(text); };
  const Validator account = [](std::string& text, bool) { return olValidateRpxAccount(text); };
  const Validator amount = [](std::string& text, bool) { return olValidateRpxAmt(text); };
  // Each accented letter takes two bytes, and counts as one character.
  const auto accented = [](size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) text += "\xC3\xA9";  // é
    return text;
  };
  // Code 0 means that the text is acceptable. A missing `normalised` means that the text must come
  // back unchanged. It is also checked after a refusal: "ab  " is too short, with code 2, and is
  // trimmed to "ab" all the same. Lengths are limited in characters, so 32 accented letters pass
  // as a payee although they take 64 bytes.
  const struct {
    Validator validate;
    std::string text;
    int code;
    std::optional<std::string> normalised;
  } cases[] = {
      {olValidateRpxPayee, "city mcPOWER  ", 0, "City McPOWER"},
      {olValidateRpxPayee, "ab  ", 2, "ab"},
      {olValidateRpxPayee, std::string(33, 'x'), 3},
      {olValidateRpxPayee, accented(32), 0},
      {olValidateRpxPayee, accented(33), 3},
      {olValidateRpxAddr1, accented(32), 0},
      {olValidateRpxAddr1, accented(33), 6},
      {olValidateRpxAddr2, accented(33), 7},
      {olValidateRpxCity, accented(20), 0},
      {olValidateRpxAddr1, "  ", 4, ""},
      {olValidateRpxAddr2, "", 0},
      {olValidateRpxCity, std::string(21, 'x'), 10},
      {olValidateRpxState, "me", 0, "ME"},
      {olValidateRpxState, "zz", 12, "ZZ"},
      {olValidateRpxZip, "04101", 0},
      {olValidateRpxZip, "04101 1234", 0, "04101-1234"},
      {olValidateRpxZip, "04101 12", 13},
      {phone, "(207) 555-0142", 0, "2075550142"},
      {phone, "555-0142", 15, "5550142"},
      {account, "  ", 16},
      {account, "12/34", 17},
      {amount, "1,250.00", 0},
      {amount, "12.", 0},
      {amount, "-1", 18},
      {amount, "1..", 19},
      {amount, "$1", 20},
      {amount, "0.00", 21},
      {amount, "1.5", 22},
  };
  for (const auto& test : cases) {
    // The validators rewrite their argument, so each works on a copy and the table keeps the
    // original for comparison.
    std::string text = test.text;
    EXPECT_EQ(test.validate(text, true), RpxFieldError{test.code}) << test.text;
    EXPECT_EQ(text, test.normalised.value_or(test.text));
  }
}

TEST_F(HubFields, ErrorRepliesMapByCodeSubcodeAndService) {
  // The zero byte stands in a literal of its own because "\0100006" would be read as the octal
  // escape \010. The suffix sv keeps the text from ending at that byte. The same code can mean
  // different things: 100006 gives 90 with subcode 1 from AMEX and 19 with subcode 7 from RPX. An
  // empty reply and one with nothing after its code give 21.
  const std::pair<std::string_view, int> cases[] = {
      {"\0"
       "100006:1:AMEX:"sv,
       90},
      {"\0"
       "100006:7:RPX:"sv,
       19},
      {"\0"
       "100005:0:RPX:"sv,
       21},
      {"\0"
       "100001:2:"sv,
       8},
      {"E100001:2:CIS:more", 10},
      {"E100004:0:RPX:", 92},
      {"E100008:12:RPX:", 21},
      {"E100007", 21},
      {"", 21},
      {"\1", 0},
  };
  for (const auto& [reply, status] : cases) {
    EXPECT_EQ(CheckHubReply(OEBuffer(reply)), EBStatus{status}) << reply;
  }
}

TEST(CardFields, AreBigEndianAndAFailureSticks) {
  // Exactly enough for the three fields: 4 bytes for the number, 4 + 2 + 1 for the text with its
  // length and closing zero, and 8 for the real number.
  ZacFieldWriter writer(19);
  writer.PutZacField(int32_t{-2});
  writer.PutZacField("ab");
  writer.PutZacField(1.5);
  EXPECT_EQ(AsText(writer.Bytes()), "\xFF\xFF\xFF\xFE\0\0\0\2ab\0\x3F\xF8\0\0\0\0\0\0"sv);
  // Even an empty text needs five bytes, and none are left. The failure stays set, but the 19
  // bytes written before remain readable below.
  writer.PutZacField("");
  EXPECT_TRUE(writer.Failed());

  ZacFieldReader reader(writer.Bytes());
  int32_t number = 0;
  std::string_view text;
  double real = 0;
  reader.GetZacField(number);
  reader.GetZacField(text);
  reader.GetZacField(real);
  EXPECT_THAT(std::tie(number, text, real), testing::FieldsAre(-2, "ab", 1.5));
  EXPECT_FALSE(reader.Failed());
}

TEST(CardFields, TextIsRefusedWhenItsLengthLies) {
  // In turn: a length far beyond the data, one that swallows the closing zero, one that ends
  // before a letter instead of a zero, a sound text longer than the 3 allowed, and too few bytes
  // for a length.
  for (const std::string_view field : {"\xFF\xFF\xFF\xFF"
                                       "ab\0"sv,
                                       "\0\0\0\3ab\0"sv, "\0\0\0\1ab"sv, "\0\0\0\4long\0"sv, "\0\0"sv}) {
    ZacFieldReader reader(AsBytes(field));
    std::string text = "old";
    reader.GetZacField(text, 3);
    EXPECT_TRUE(reader.Failed());
    // After a failure the old value must not survive, or a caller could take it for the field's
    // content.
    EXPECT_EQ(text, "");
  }
}

}  // namespace
}  // namespace zentor
