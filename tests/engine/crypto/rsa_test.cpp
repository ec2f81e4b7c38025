/*
 * Checks RSA keys, padding and encodings, mostly by comparing the toolkit with OpenSSL. A key is
 * made on the OpenSSL side and handed over as BER, and then blocks made by one side are opened by
 * the other. Where a block must be malformed, OpenSSL's unpadded operation builds it, so the
 * toolkit sees exactly the bytes chosen in the test. Unusable key numbers and encodings are
 * written out by hand, and each refusal is matched with a particular error code.
 */
#include "engine/crypto/rsa/rsa.h"

#include "engine/crypto/rsa/oaep_parameters.h"
#include "tests/engine/crypto/crypto_support.h"

namespace zentor::crypto_test {
namespace {

using enum CtError;

// Reads a key back in the given form. A failed read is recorded without stopping the test, because
// ASSERT macros cannot be used in a function that returns a value.
Bytes EncodingOf(CT_KEY* key, const KeyInfoRecord& form) {
  InfoValue value = CT_ITEM();
  EXPECT_EQ(ctGetKeyInfo(key, form, value), kOk);
  return Copy(std::get<CT_ITEM>(value));
}

// The parameter holds the modulus length in bits, then the number of primes.
class RsaWithOpenSsl : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(RsaWithOpenSsl, KeysAndBlocksPassInBothDirections) {
  const auto [bits, primes] = GetParam();
  const OpenSslRsaKey judge(bits, primes);
  const auto private_key = MakeKey(judge.PrivateBer(), ctKeyInfoRSAPrivateBER);
  const auto public_key = MakeKey(judge.PublicBer(), ctKeyInfoRSAPublicBER);
  EXPECT_EQ(EncodingOf(private_key.get(), ctKeyInfoRSAPrivateBER), judge.PrivateBer());
  EXPECT_EQ(EncodingOf(private_key.get(), ctKeyInfoRSAPublicBER), judge.PublicBer());
  EXPECT_EQ(EncodingOf(public_key.get(), ctKeyInfoRSAPublicBER), judge.PublicBer());

  // PKCS1 padding ends at its first zero byte. Zeros at the start and near the end of the message
  // show that later ones are kept as data.
  const Bytes message = Hex("00") + Text("pay 100") + Hex("00 01");
  const auto with_public = [&](CipherDirection direction, const CT_INFO_RECORD& type, const Bytes& in) {
    return Cipher(direction, type, {}, public_key.get()).Run(in);
  };
  const auto with_private = [&](CipherDirection direction, const CT_INFO_RECORD& type, const Bytes& in) {
    return Cipher(direction, type, {}, private_key.get()).Run(in);
  };
  // Public-key padding is random, so the ciphertext differs from run to run and cannot be
  // compared. OpenSSL decrypts it instead.
  EXPECT_EQ(judge.Decrypt(RSA_PKCS1_PADDING, with_public(kEncrypt, ctInfoRSAPKCS1Public, message).bytes),
            message);
  EXPECT_EQ(judge.Decrypt(RSA_PKCS1_OAEP_PADDING, with_public(kEncrypt, ctInfoRSAOAEPPublic, message).bytes),
            message);
  EXPECT_EQ(with_public(kDecrypt, ctInfoRSAPKCS1Public, judge.Sign(message)), Gives(message));
  EXPECT_EQ(with_private(kDecrypt, ctInfoRSAPKCS1Private, judge.Encrypt(RSA_PKCS1_PADDING, message)),
            Gives(message));
  EXPECT_EQ(with_private(kDecrypt, ctInfoRSAOAEPPrivate, judge.Encrypt(RSA_PKCS1_OAEP_PADDING, message)),
            Gives(message));
  // Private-key PKCS1 padding consists of fixed FF bytes, so here both outputs must be identical.
  EXPECT_EQ(with_private(kEncrypt, ctInfoRSAPKCS1Private, message), Gives(judge.Sign(message)));
}

INSTANTIATE_TEST_SUITE_P(BitsAndPrimes, RsaWithOpenSsl,
                         testing::Values(std::pair(1024, 2), std::pair(2048, 3), std::pair(3072, 2)));

class Rsa1024 : public testing::Test {
 protected:
  // The cipher gets a plain pointer to m_key, which the fixture keeps alive for the whole test.
  Cipher Start(CipherDirection direction, const CT_INFO_RECORD& type, const InfoValue& value = {}) {
    return {direction, type, value, m_key.get()};
  }

  // Must stay declared before m_key, whose initialiser reads it: members are initialised in order
  // of declaration.
  OpenSslRsaKey m_judge{1024};
  std::unique_ptr<CT_KEY> m_key = MakeKey(m_judge.PrivateBer(), ctKeyInfoRSAPrivateBER);
};

TEST_F(Rsa1024, TheLongestMessagePassesAndOneMoreByteDoesNot) {
  // A 1024-bit modulus gives blocks of 128 bytes. PKCS1 padding takes at least 11 of them, which
  // leaves 117.
  const Outcome pkcs1 = Start(kEncrypt, ctInfoRSAPKCS1Public).Run(Bytes(117, 1));
  EXPECT_EQ(Start(kDecrypt, ctInfoRSAPKCS1Private).Run(pkcs1.bytes), Gives(Bytes(117, 1)));
  EXPECT_EQ(Start(kEncrypt, ctInfoRSAPKCS1Public).Run(Bytes(118, 1)).error, kBadInputLength);
  // OAEP with SHA-1 takes two 20-byte digests and two more bytes: 128 - 40 - 2 = 86.
  const Outcome oaep = Start(kEncrypt, ctInfoRSAOAEPPublic).Run(Bytes(86, 1));
  EXPECT_EQ(Start(kDecrypt, ctInfoRSAOAEPPrivate).Run(oaep.bytes), Gives(Bytes(86, 1)));
  EXPECT_EQ(Start(kEncrypt, ctInfoRSAOAEPPublic).Run(Bytes(87, 1)).error, kBadInputLength);
  EXPECT_EQ(Start(kEncrypt, ctInfoRSAOAEPPrivate).Run(Bytes(1)).error, kNotSupported);
}

TEST_F(Rsa1024, MalformedBlocksAreRefused) {
  // Fills the block up to 128 bytes with 'a', which is not zero, so a separator can come only from
  // the given start. The unpadded encryption keeps OpenSSL from adding padding of its own.
  const auto decrypt = [&](const Bytes& start) {
    const Bytes block = start + Bytes(128 - start.size(), 'a');
    return Start(kDecrypt, ctInfoRSAPKCS1Private).Run(m_judge.Encrypt(RSA_NO_PADDING, block)).error;
  };
  // Eight padding bytes before the zero are the minimum, and the next case has seven. After that
  // come a block with no separator and one of type 1 where type 2 is expected.
  EXPECT_EQ(decrypt(Hex("0002 0102030405060708 00")), kOk);
  EXPECT_EQ(decrypt(Hex("0002 01020304050607 00")), kBadInput);
  EXPECT_EQ(decrypt(Hex("0002")), kBadInput);
  EXPECT_EQ(decrypt(Hex("0001 FFFFFFFFFFFFFFFF 00")), kBadInput);
  // The unpadded private operation yields a block that the public key turns back into these bytes.
  // Eight FF bytes are present, so the padding is long enough and the stray 01 is what makes it
  // malformed.
  const Bytes forged = m_judge.Decrypt(RSA_NO_PADDING, Hex("0001 FFFFFFFFFFFFFFFF 01 00") + Bytes(116));
  EXPECT_EQ(Start(kDecrypt, ctInfoRSAPKCS1Public).Run(forged).error, kBadInput);
  EXPECT_EQ(Start(kDecrypt, ctInfoRSAPKCS1Public).Run(Bytes(127)).error, kBadInputLength);
}

TEST_F(Rsa1024, AnOaepBlockOpensOnlyUndamagedAndWithItsLabel) {
  const Bytes label = Text("tag");
  const InfoValue labelled = OaepParameters{.hash = AsBytes("sha1"), .label = label};
  const Bytes block = Start(kEncrypt, ctInfoRSAOAEPPublic, labelled).Run(Text("secret")).bytes;
  // The digest of the label is part of the block, so leaving the label out must fail just as
  // damage does.
  EXPECT_EQ(Start(kDecrypt, ctInfoRSAOAEPPrivate).Run(block).error, kBadInput);
  // Byte 0 is the leading zero, byte 5 lies in the masked seed and byte 127 ends the masked data.
  // All three give the same error, so the caller cannot tell which check failed.
  for (const size_t damaged : {0, 5, 127}) {
    Bytes encoded = m_judge.Decrypt(RSA_NO_PADDING, block);
    encoded[damaged] ^= 1;
    EXPECT_EQ(
        Start(kDecrypt, ctInfoRSAOAEPPrivate, labelled).Run(m_judge.Encrypt(RSA_NO_PADDING, encoded)).error,
        kBadInput);
  }
  // Carries the label to the decrypting side inside the encoded algorithm identifier instead of
  // passing the parameters directly.
  const auto source = MakeAlgorithm(ctInfoRSAOAEPPublic, labelled);
  InfoValue identifier;
  ASSERT_EQ(ctGetAlgorithmInfo(source.get(), ctInfoRSAOAEPBER, identifier), kOk);
  EXPECT_EQ(Start(kDecrypt, ctInfoRSAOAEPBER, identifier).Run(block), Gives(Text("secret")));
}

TEST_F(Rsa1024, AFinalThatFailedCanBeRepeatedWithTheSameMessage) {
  Cipher cipher = Start(kEncrypt, ctInfoRSAPKCS1Private);
  Bytes out(128);
  ASSERT_EQ(ctEncryptUpdate(cipher.Object(), {}, Text("pay 100")).status, kOk);
  // The output is one byte short of the 128-byte block. Neither this failure nor the cancellation
  // below may discard the message collected by the update.
  EXPECT_EQ(ctEncryptFinal(cipher.Object(), MutableBytes(out).first(127)).status, kOutputTooSmall);
  EXPECT_EQ(ctEncryptFinal(cipher.Object(), out, nullptr, [] { return true; }).status, kCancelled);
  // No further data is supplied, so a correct result proves that "pay 100" was still held.
  EXPECT_EQ(cipher.Run({}), Gives(m_judge.Sign(Text("pay 100"))));
}

TEST_F(Rsa1024, TheBareOperationTakesWholeBlocksBelowTheModulus) {
  const Bytes block(128, 1);
  // The 130 bytes make one whole block with two left over. The first block is still delivered, and
  // the outcome carries both its bytes and the error for the remainder.
  EXPECT_EQ(Start(kEncrypt, ctInfoRSAPublic).RunPieces(Dice().Cut(block + Bytes(2))),
            (Outcome{kBadInputLength, m_judge.Encrypt(RSA_NO_PADDING, block)}));
  // A block of FF bytes is larger than any 1024-bit modulus here, so it cannot be a valid input
  // number.
  EXPECT_EQ(Start(kEncrypt, ctInfoRSAPublic).Run(Bytes(128, 0xFF)).error, kBadInput);
  EXPECT_EQ(Start(kDecrypt, ctInfoRSAPrivate).Run(Bytes(128, 0xFF)).error, kBadInput);
}

TEST_F(Rsa1024, AKeyWithoutItsPublicExponentWorksUnblinded) {
  InfoValue numbers;
  ASSERT_EQ(ctGetKeyInfo(m_key.get(), ctKeyInfoRSAPrivate, numbers), kOk);
  // Blinding multiplies the input by a random number raised to the public exponent, so it is
  // impossible without that exponent. The result must be the same either way.
  std::get<RsaPrivateKey>(numbers).public_exponent = {};
  EXPECT_EQ(
      Cipher(kEncrypt, ctInfoRSAPKCS1Private, {}, MakeKey(numbers, ctKeyInfoRSAPrivate).get()).Run(Text("x")),
      Gives(m_judge.Sign(Text("x"))));
  std::get<RsaPrivateKey>(numbers).primes.pop_back();
  EXPECT_EQ(ctSetKeyInfo(ctCreateKey().get(), ctKeyInfoRSAPrivate, numbers), kBadInfo);
}

TEST(RsaKeys, UnusableNumbersAreRefused) {
  const auto encrypt = [](const Bytes& modulus, const Bytes& exponent,
                          const CT_INFO_RECORD& type = ctInfoRSAPublic) {
    // Encrypts as many zero bytes as the modulus is long, which is one whole block for the bare
    // operation.
    const auto key = MakeKey(RsaPublicKey{modulus, exponent}, ctKeyInfoRSAPublic);
    return Cipher(kEncrypt, type, {}, key.get()).Run(Bytes(modulus.size())).error;
  };
  // 512 bytes, or 4096 bits, is the longest modulus accepted.
  EXPECT_EQ(encrypt(Bytes(512, 0xFF), Hex("03")), kOk);
  EXPECT_EQ(encrypt(Bytes(513, 0x01), Hex("03")), kModulusTooLong);
  // An even modulus, here ending in FE, gets the same error as one that is too long.
  EXPECT_EQ(encrypt(Bytes(16, 0xFE), Hex("03")), kModulusTooLong);
  // The leading zero byte must not hide that the exponent is one.
  EXPECT_EQ(encrypt(Bytes(16, 0xFF), Hex("0001")), kExponentIsOne);
  EXPECT_EQ(encrypt(Bytes(16, 0xFF), Hex("00")), kBadInput);
  // Padding needs 11 bytes, so an 11-byte modulus would leave no room for a message.
  EXPECT_EQ(encrypt(Bytes(11, 0xFF), Hex("03"), ctInfoRSAPKCS1Public), kNotSupported);
  EXPECT_EQ(encrypt(Bytes(16, 0xFF), Hex("03"), ctInfoRSAPrivate), kKeyInfoUnavailable);
}

TEST(RsaKeys, OnlyAKeyWithTwoPrimesHasTheTwoPrimeForm) {
  for (const int primes : {2, 3}) {
    const OpenSslRsaKey judge(1024, primes);
    const auto key = MakeKey(judge.PrivateBer(), ctKeyInfoRSAPrivateBER);
    InfoValue numbers;
    ASSERT_EQ(ctGetKeyInfo(key.get(), ctKeyInfoRSAPrivate, numbers), kOk);
    RsaTwoPrimeKey two_prime;
    ASSERT_EQ(ToTwoPrimeKey(std::get<RsaPrivateKey>(numbers), two_prime),
              primes == 2 ? kOk : kKeyInfoUnavailable);
    if (primes != 2) continue;
    // Going to the two-prime form and back must lose nothing, down to the last byte of the
    // encoding.
    const auto rebuilt = MakeKey(FromTwoPrimeKey(two_prime), ctKeyInfoRSAPrivate);
    EXPECT_EQ(EncodingOf(rebuilt.get(), ctKeyInfoRSAPrivateBER), judge.PrivateBer());
  }
}

// An element with a short length.
Bytes Element(uint8_t identifier, const Bytes& content) {
  // One length byte is enough only for content below 128 bytes, and nothing here checks that.
  return Bytes{identifier, static_cast<uint8_t>(content.size())} + content;
}

TEST(RsaKeys, EncodingsAreCheckedForVersionAlgorithmAndOtherPrimes) {
  const std::string rsa = "2A864886F70D010101";
  const auto algorithm = [](const std::string& oid) {
    return Element(0x30, Element(0x06, Hex(oid)) + Hex("0500"));
  };
  const auto read_private = [&](const std::string& version, const std::string& oid,
                                const std::string& key_version, const std::string& tail) {
    // A tiny but consistent key: modulus 33 = 11 * 3, exponents 3 and 7, then 7 mod 10 = 7, 7 mod
    // 2 = 1, and 4 as the inverse of 3 modulo 11. The tail goes inside the same sequence.
    const Bytes key = Element(
        0x30, Hex("0201" + key_version + "020121 020103 020107 02010B 020103 020107 020101 020104" + tail));
    const Bytes info =
        Element(0x30, Hex("0201" + version) + algorithm(oid) + Element(0x04, key) + Hex("A000"));
    return ctSetKeyInfo(ctCreateKey().get(), ctKeyInfoRSAPrivateBER, info);
  };
  EXPECT_EQ(read_private("00", rsa, "01", ""), kOk);
  EXPECT_EQ(read_private("01", rsa, "00", ""), kBadInput);
  EXPECT_EQ(read_private("00", rsa, "02", ""), kBadInput);
  EXPECT_EQ(read_private("00", "55080101", "00", ""), kWrongKeyInfo);
  // The tail lists 5 as a further prime, in an element of indefinite length closed by 0000. The
  // product 11 * 3 * 5 = 165 does not match the modulus 33.
  EXPECT_EQ(read_private("00", rsa, "01", "300D 3080 020105 020103 020102 0000"), kBadInput);
  // The inner element claims nine bytes but just one follows.
  EXPECT_EQ(read_private("00", rsa, "01", "3003 3009 02"), kBadInputLength);

  const auto read_public = [&](const std::string& oid, const std::string& unused_bits) {
    const Bytes info = Element(0x30, algorithm(oid) + Element(0x03, Hex(unused_bits + "3006 020121 020103")));
    return ctSetKeyInfo(ctCreateKey().get(), ctKeyInfoRSAPublicBER, info);
  };
  // This identifier is accepted for a public key, although the private form above refuses it.
  EXPECT_EQ(read_public("55080101", "00"), kOk);
  // An identifier that merely begins with the right bytes must not match.
  EXPECT_EQ(read_public(rsa + "01", "00"), kWrongKeyInfo);
  // The first byte of a bit string counts its unused bits, which must be zero for a whole number
  // of bytes.
  EXPECT_EQ(read_public(rsa, "01"), kBadInput);
}

TEST(OaepParameters, AreWrittenInFullAndReadOnlyForSha1) {
  // The part after the hash identifier stays fixed, so the cases below differ in the hash alone.
  const Bytes rest = Hex(
      "A118 3016 0609 2A864886F70D010108 3009 0605 2B0E03021A 0500  A20F 300D 0609 2A864886F70D010109 0400");
  const auto with_hash = [&](const Bytes& oid) {
    return Element(0x30, Element(0xA0, Element(0x30, Element(0x06, oid) + Hex("0500"))) + rest);
  };
  const auto read = [](const Bytes& encoding) {
    return ctOaepParamsFromBer(ctInfoRSAOAEPPrivate, *ctCreateAlgorithm(), encoding);
  };
  SecureBytes written;
  ASSERT_EQ(ctOaepParamsToBer(*MakeAlgorithm(ctInfoRSAOAEPPublic), written), kOk);
  EXPECT_EQ(Copy(written), with_hash(Hex("2B0E03021A")));
  EXPECT_EQ(read(Copy(written)), kOk);
  // An empty sequence would mean all defaults, but the reader wants the fields written out.
  EXPECT_EQ(read(Hex("3000")), kBadInput);
  // A different identifier, the right one with a byte added, its first two bytes, none at all, and
  // the name as text.
  for (const Bytes& oid :
       {Hex("608648016503040201"), Hex("2B0E03021A01"), Hex("2B0E"), Bytes(), Text("sha1")}) {
    EXPECT_EQ(read(with_hash(oid)), kBadInfo);
  }
}

}  // namespace
}  // namespace zentor::crypto_test
