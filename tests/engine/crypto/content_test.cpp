// The secure content engine, with the wrappers beneath it.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>

#include "engine/crypto/content/key_derivation.h"
#include "engine/crypto/content/secure_content_engine.h"
#include "engine/crypto/digest/digest.h"
#include "engine/crypto/rsa/rsa.h"
#include "engine/crypto/sharing/secret_sharing.h"
#include "engine/crypto/wrappers/buffer.h"
#include "tests/engine/crypto/crypto_support.h"

namespace zentor::crypto_test {
namespace {

using namespace SCE;
using enum AlgorithmId;
using Answer = std::pair<Result, Bytes>;

Answer Ok(const Bytes& bytes) {
  return {Result::kOk, bytes};
}

// An expected refusal has no bytes, so comparing with it also checks that nothing was left in the
// output before the step that failed.
Answer Refused(Result result) {
  return {result, {}};
}

SecureBytes Secure(ByteSpan bytes) {
  return {bytes.begin(), bytes.end()};
}

// A key or IV that is left out stays empty, which the AES algorithms answer with kNoKey rather
// than filling it up.
SecureProperty Property(AlgorithmId id, const Bytes& key = {}, const Bytes& iv = {}) {
  SecureProperty property(id, 1);
  property.key = Secure(key);
  property.iv = Secure(iv);
  return property;
}

// Takes the property by value because processing can clear its key and IV. The caller's property
// stays usable for a second call.
Answer Forward(SecureProperty property, const Bytes& in, std::string_view key_file = {}) {
  Bytes out;
  const Result result = SecureContentEngine::Instance().Process(property, in, out, key_file);
  return {result, out};
}

// Goes through CreateObject instead of the engine's Process because Reverse and SetValue belong to
// the object. An RSA blob needs rsa_scheme: the object has to be switched to the scheme for the
// other half of the key pair before Reverse. The null default leaves the scheme alone.
Answer Backward(SecureProperty property, const Bytes& in, const CT_INFO_RECORD* rsa_scheme = nullptr) {
  const auto object = SecureContentEngine::Instance().CreateObject(property);
  if (rsa_scheme != nullptr) object->SetValue(ValueId::kRsaScheme, *rsa_scheme);
  Bytes out;
  const Result result = object->Reverse(in, out, {});
  return {result, out};
}

// The printable form is the Base64 text of the raw digest, not its hex digits. The empty message
// is included because it has a digest too and must not be refused as missing input.
TEST(SecureContent, DigestsRawAndInPrintableForm) {
  const struct {
    AlgorithmId raw, printable;
    const EVP_MD* judge;
  } digests[] = {{kMd5, kMd5Printable, EVP_md5()},
                 {kSha1, kSha1Printable, EVP_sha1()},
                 {kSha256, kSha256Printable, EVP_sha256()}};
  for (const auto& [raw, printable, judge] : digests) {
    for (const Bytes& message : {Bytes(), Text("abc")}) {
      EXPECT_EQ(Forward(Property(raw), message), Ok(OpenSslDigest(judge, message)));
      EXPECT_EQ(Forward(Property(printable), message), Ok(OpenSslBase64(OpenSslDigest(judge, message))));
    }
  }
  EXPECT_EQ(Forward(Property(AlgorithmId{0xCACAFE02}), Text("abc")), Refused(Result::kUnknownAlgorithm));
}

// One byte leaves two of the four characters as padding. 'f' is 0x66, 01100110 in binary; the
// first six bits give 25, 'Z', and the other two, filled up with zeros, give 32, 'g'. The '*' is
// outside the Base64 alphabet.
TEST(SecureContent, CodesEvenASingleByte) {
  EXPECT_EQ(Forward(Property(kPrintable), Text("f")), Ok(Text("Zg==")));
  EXPECT_EQ(Backward(Property(kPrintable), Text("Zg==")), Ok(Text("f")));
  EXPECT_EQ(Backward(Property(kPrintable), Text("Z*==")), Refused(Result::kEncodingFailed));
}

// An empty password is refused first, with a status of its own. A password without an iteration
// count gets as far as the derivation and fails there, so salt and count must be set on the object
// before Process.
TEST(SecureContent, DerivesAKeyOnlyOnceItHasACount) {
  EXPECT_EQ(Forward(Property(kPbkdf2), {}), Refused(Result::kNoPassword));
  EXPECT_EQ(Forward(Property(kPbkdf2), Text("passwd")), Refused(Result::kDerivationFailed));
  SecureProperty property = Property(kPbkdf2);
  const auto object = SecureContentEngine::Instance().CreateObject(property);
  object->SetBuffer(BufferId::kSalt, Text("salt"));
  object->SetOption(OptionId::kIterations, 1, 0);
  Bytes key;
  ASSERT_EQ(object->Process(Text("passwd"), key, {}), Result::kOk);
  // The published vector has 64 bytes and these are its first 32. PBKDF2 computes its output in
  // blocks of one digest that do not depend on the total length, so the shorter key is a prefix of
  // the longer.
  EXPECT_EQ(key, Hex("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"));  // RFC 7914
}

const Bytes kKey = Hex("0102030405060708090a0b0c0d0e0f10");
const Bytes kIv = Hex("1112131415161718191a1b1c1d1e1f20");
const Bytes kMessage = Text("0123456789");
// Two Base64 texts, one directly after the other. The second has 24 characters because the
// ten-byte message is padded to one block of 16. A fixed literal catches a change of format that
// both directions share, which a round trip would let pass.
const Bytes kSealedBlob =
    Text("AQAh777KCo1zyPtmPLjKEcvIL6bEPW8+3mxN+1S8ZTWzHp56oGA=ABKAFDeyp2n8jOTfntHQLQ==");

TEST(AesBlob, HasItsKnownFormAndReverses) {
  EXPECT_EQ(Forward(Property(kAesSealed, kKey, kIv), kMessage), Ok(kSealedBlob));
  EXPECT_EQ(Backward(Property(kAesSealed, kKey, kIv), kSealedBlob), Ok(kMessage));
  for (const AlgorithmId id : {kAes, kAesSigned, kDerivedAesSigned, kDerivedAesSealed}) {
    EXPECT_EQ(Backward(Property(id, kKey, kIv), Forward(Property(id, kKey, kIv), kMessage).second),
              Ok(kMessage));
  }
}

// Each case spoils one part of a signed blob and expects the status of the step that notices it.
// Key, IV and message are fixed, so the wrong key gives the same outcome in each run.
TEST(AesBlob, IsRefusedWhenItWasTamperedWith) {
  const Bytes blob = Forward(Property(kAesSigned, kKey, kIv), kMessage).second;
  const auto reverse = [](const Bytes& in) { return Backward(Property(kAesSigned, kKey, kIv), in); };
  const auto front = [&](size_t count) { return Copy(ByteSpan(blob).first(count)); };
  // The first 52 characters are the protected front, and the message follows as plain Base64:
  // signing does not hide it. The cases below rely on this split.
  EXPECT_EQ(blob, front(52) + OpenSslBase64(kMessage));
  // The new body is valid Base64 and as long as the old one, so decoding passes and the digest
  // comparison has to find the changed first digit.
  EXPECT_EQ(reverse(front(52) + OpenSslBase64(Text("9123456789"))), Refused(Result::kDigestMismatch));
  EXPECT_EQ(reverse(front(52) + Text("****")), Refused(Result::kDecodingFailed));
  EXPECT_EQ(reverse(front(52)), Refused(Result::kInputTooShort));
  EXPECT_EQ(reverse(front(8)), Refused(Result::kInputTooShort));
  // A sealed blob, or a signed one with eight characters put before it, does not start with the
  // header that kAesSigned expects.
  EXPECT_EQ(reverse(kSealedBlob), Refused(Result::kWrongHeader));
  EXPECT_EQ(reverse(Text("AQAg7w==") + blob), Refused(Result::kWrongHeader));
  EXPECT_EQ(Backward(Property(kAesSigned, Bytes(16, 9), kIv), blob), Refused(Result::kDecryptionFailed));
}

// The number of key bytes picks the cipher. A key between two sizes is filled up with 0xAA to the
// next one, a short IV with 0xBB to 16 bytes, and a key above 32 bytes is cut. So 20 bytes become
// 24 and mean AES-192, while 40 become 32 and mean AES-256.
TEST(AesBlob, UsesEveryKeyAndIvThatItIsGivenAndInventsNone) {
  const auto expect_as = [](const Bytes& key, const Bytes& iv, const EVP_CIPHER* type, const Bytes& real_key,
                            const Bytes& real_iv) {
    EXPECT_EQ(Forward(Property(kAes, key, iv), kMessage),
              Ok(OpenSslEncrypt(type, real_key, real_iv, kMessage)));
  };
  expect_as(Bytes(16), Bytes(16), EVP_aes_128_cbc(), Bytes(16), Bytes(16));
  expect_as(Bytes(20, 1), Bytes(8, 2), EVP_aes_192_cbc(), Bytes(20, 1) + Bytes(4, 0xAA),
            Bytes(8, 2) + Bytes(8, 0xBB));
  expect_as(Bytes(40, 1), kIv, EVP_aes_256_cbc(), Bytes(32, 1), kIv);
  // Filling up applies to short values, not to absent ones: without a key or without an IV nothing
  // is encrypted.
  EXPECT_EQ(Forward(Property(kAes, kKey), kMessage), Refused(Result::kNoKey));
  EXPECT_EQ(Forward(Property(kAes, {}, kIv), kMessage), Refused(Result::kNoKey));
  EXPECT_EQ(Backward(Property(kAesSealed), kSealedBlob), Refused(Result::kNoKey));
}

TEST(AesBlob, DerivesItsKeyWithTheConfiguredSalt) {
  // The settings are shared by the whole process. They are exchanged for the one call that reads
  // them and put back before the expectation, so other tests see the defaults again.
  const auto defaults = std::exchange(TheKeyDerivationSettings(), {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 9, 9, 9}});
  const Bytes blob = Forward(Property(kDerivedAesSealed, Text("pass"), kIv), kMessage).second;
  TheKeyDerivationSettings() = defaults;
  // SHA-1 over password and salt gives 20 bytes, and the four configured bytes of 9 complete them
  // to 24, hence AES-192 below.
  const Bytes key = OpenSslDigest(EVP_sha1(), Text("pass") + Hex("0102030405060708")) + Bytes(4, 9);
  EXPECT_EQ(Copy(ByteSpan(blob).subspan(52)),
            OpenSslBase64(OpenSslEncrypt(EVP_aes_192_cbc(), key, kIv, kMessage)));
}

TEST(SecureContent, ACipherClearsThePropertysKey) {
  SecureProperty property = Property(kAes, kKey, kIv);
  // The view is taken beforehand because the property's key is empty afterwards and no longer
  // tells where its bytes were. Reading through it later relies on the storage staying allocated
  // when the key is cleared.
  const ByteSpan key = property.key;
  Bytes out;
  // Calls the engine directly, since Forward would hand it a copy and the clearing could not be
  // seen here.
  ASSERT_EQ(SecureContentEngine::Instance().Process(property, kMessage, out), Result::kOk);
  EXPECT_EQ(Copy(key), Bytes(16));
  EXPECT_TRUE(property.key.empty() && property.iv.empty());
}

// The length is set to 2 of 4 bytes, so a wipe that stopped at the length would leave the last two
// bytes as they were. Wiping writes 0xFF and keeps the length.
TEST(Buffers, AreWipedOverTheirWholeCapacity) {
  Buffer buffer(4);
  buffer.SetLength(2);
  buffer.Wipe();
  EXPECT_EQ(Copy(buffer.Data()), Bytes(4, 0xFF));
  EXPECT_EQ(buffer.Length(), 2U);
}

// GoogleTest builds the fixture anew for each test, so each one has its own 1024-bit key pair. An
// RSA block is therefore 128 bytes, or 172 Base64 characters, a number that the tests below use as
// an offset.
class RsaBlob : public testing::Test {
 protected:
  SecureProperty WithPublicKey(AlgorithmId id) { return WithKeyText(Property(id), m_judge.PublicBer()); }
  SecureProperty WithPrivateKey(AlgorithmId id, const Bytes& aes_key = {}) {
    return WithKeyText(Property(id, aes_key), m_judge.PrivateBer());
  }

  // The engine takes key text as the Base64 of the encoded key, without PEM lines around it.
  static SecureProperty WithKeyText(SecureProperty property, const Bytes& encoded_key) {
    property.key_text = Secure(OpenSslBase64(encoded_key));
    return property;
  }

  OpenSslRsaKey m_judge{1024};
};

TEST_F(RsaBlob, ReversesWithTheOtherHalfOfTheKeyPair) {
  for (const AlgorithmId id : {kRsaOaep, kRsaOaepSigned, kRsaOaepSealed, kRsaOaepAesSealed}) {
    EXPECT_EQ(
        Backward(WithPrivateKey(id), Forward(WithPublicKey(id), kMessage).second, &ctInfoRSAOAEPPrivate),
        Ok(kMessage));
  }
  // Here the private half produces the blob and the public half recovers the message, so the
  // scheme for the way back is the PKCS #1 public one.
  for (const AlgorithmId id :
       {kRsaPrivateSigned, kRsaPrivateSealed, kRsaPrivatePrintable, kRsaPrivateAesFixedIv}) {
    EXPECT_EQ(
        Backward(WithPublicKey(id), Forward(WithPrivateKey(id), kMessage).second, &ctInfoRSAPKCS1Public),
        Ok(kMessage));
  }
}

TEST_F(RsaBlob, CarriesAFreshKeyAndIvForEachMessage) {
  const Bytes first = Forward(WithPublicKey(kRsaOaepAesSealed), kMessage).second;
  const Bytes second = Forward(WithPublicKey(kRsaOaepAesSealed), kMessage).second;
  // Eight characters of header, 172 for the RSA block and 24 for the single AES block that a
  // ten-byte message fills.
  ASSERT_EQ(first.size(), 8U + 172 + 24);
  EXPECT_NE(Copy(ByteSpan(first).last(24)), Copy(ByteSpan(second).last(24)));

  const Bytes block = Backward(Property(kPrintable), Copy(ByteSpan(first).subspan(8, 172))).second;
  const Bytes carried = m_judge.Decrypt(RSA_PKCS1_OAEP_PADDING, block);
  // The RSA block carries the message's SHA-1 digest, the AES key and the IV, in this order.
  // Encrypting the message again with the carried key and IV must give the blob's last part.
  ASSERT_EQ(carried.size(), 20U + 16 + 16);
  const ByteSpan parts = carried;
  EXPECT_EQ(Copy(parts.first(20)), OpenSslDigest(EVP_sha1(), kMessage));
  EXPECT_EQ(
      Copy(ByteSpan(first).last(24)),
      OpenSslBase64(OpenSslEncrypt(EVP_aes_128_cbc(), parts.subspan(20, 16), parts.last(16), kMessage)));
}

// The key comes after the digest inside the RSA block, so its offset depends on the digest: 16 for
// MD5 and 32 for SHA-256 instead of SHA-1's 20. Both sides must be set to the same digest, or the
// key would be taken from the wrong place.
TEST_F(RsaBlob, FindsItsKeyBehindADigestOfAnyLength) {
  for (const CT_INFO_RECORD* digest : {&ctInfoMD5, &ctInfoSHA256}) {
    const auto make = [&](SecureProperty property, const CT_INFO_RECORD& scheme) {
      auto object = SecureContentEngine::Instance().CreateObject(property);
      object->SetValue(ValueId::kDigest, *digest);
      object->SetValue(ValueId::kRsaScheme, scheme);
      return object;
    };
    Bytes blob, message;
    ASSERT_EQ(make(WithPublicKey(kRsaOaepAesSealed), ctInfoRSAOAEPPublic)->Process(kMessage, blob, {}),
              Result::kOk);
    EXPECT_EQ(make(WithPrivateKey(kRsaOaepAesSealed), ctInfoRSAOAEPPrivate)->Reverse(blob, message, {}),
              Result::kOk);
    EXPECT_EQ(message, kMessage);
  }
}

// Five bytes are filled up with 0xAA to 16, and 32 are cut to 24, although plain AES above uses
// all 32. The blob has no eight-character header. Signature padding is not random, so the first
// 172 characters can be compared exactly.
TEST_F(RsaBlob, WithTheFixedIvUsesAtMost24BytesOfAKey) {
  for (const auto& [given, used] :
       {std::pair(Bytes(5, 1), Bytes(5, 1) + Bytes(11, 0xAA)), {Bytes(32, 1), Bytes(24, 1)}}) {
    const Bytes blob = Forward(WithPrivateKey(kRsaPrivateAesFixedIv, given), kMessage).second;
    ASSERT_EQ(blob.size(), 172U + 24);
    EXPECT_EQ(Copy(ByteSpan(blob).first(172)),
              OpenSslBase64(m_judge.Sign(OpenSslDigest(EVP_sha1(), kMessage) + used)));
  }
}

// In a block of 128 bytes PKCS #1 padding takes at least 11, which leaves 117. OAEP with SHA-1
// takes 2 * 20 + 2, which leaves 86. Both limits are tried at the last length that fits and at the
// first that does not.
TEST_F(RsaBlob, RefusesWhatDoesNotFitOneBlock) {
  EXPECT_EQ(m_judge.Decrypt(RSA_PKCS1_PADDING, Forward(WithPublicKey(kRsaPkcs1), Bytes(117, 1)).second),
            Bytes(117, 1));
  EXPECT_EQ(Forward(WithPublicKey(kRsaPkcs1), Bytes(118)), Refused(Result::kInputTooLong));
  EXPECT_EQ(Forward(WithPublicKey(kRsaOaep), Bytes(86)).first, Result::kOk);
  EXPECT_EQ(Forward(WithPublicKey(kRsaOaep), Bytes(87)), Refused(Result::kInputTooLong));
}

TEST_F(RsaBlob, TakesItsKeyFromAFileOrFromShares) {
  const Bytes text = OpenSslBase64(m_judge.PrivateBer());
  const Answer expected = Ok(OpenSslBase64(m_judge.Sign(kMessage)));
  EXPECT_EQ(Forward(Property(kRsaPrivatePrintable), kMessage), Refused(Result::kNoKey));
  // A public key in the property does not serve an algorithm that needs the private one.
  EXPECT_EQ(Forward(WithPublicKey(kRsaPrivatePrintable), kMessage), Refused(Result::kNoKey));

  const std::string path = testing::TempDir() + "zentor-key-" + std::to_string(getpid());
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before it is read. The newline shows that white space after the key text is accepted.
  std::ofstream(path) << AsText(text) << '\n';
  EXPECT_EQ(Forward(Property(kRsaPrivatePrintable), kMessage, path), expected);
  std::filesystem::remove(path);
  // The file is gone but the property holds a good key. The refusal shows that a path, once given,
  // takes precedence and that there is no falling back to the property.
  EXPECT_EQ(Forward(WithPrivateKey(kRsaPrivatePrintable), kMessage, path), Refused(Result::kNoKey));

  // The secret goes in once per share, and the three shares come out one after another, each a
  // byte longer than the secret. TakeFront moves rest forward, so the loop hands them out in
  // order.
  const Bytes split =
      Cipher(kEncrypt, ctInfoSecretSharing, ShareCount{3}, nullptr).RunPieces({text, text, text}).bytes;
  SecureProperty property = Property(kRsaPrivatePrintable);
  ByteSpan rest = split;
  for (SecureBytes& share : property.private_shares) share = Secure(TakeFront(rest, text.size() + 1));
  EXPECT_EQ(Forward(property, kMessage), expected);
}

}  // namespace
}  // namespace zentor::crypto_test
