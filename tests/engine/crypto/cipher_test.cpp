// The symmetric ciphers, their chaining and their padding.
#include <openssl/provider.h>

#include "engine/crypto/cipher/algorithms.h"
#include "tests/engine/crypto/crypto_support.h"

namespace zentor::crypto_test {
namespace {

using enum CtError;

// With a zero IV the first CBC block equals the bare block cipher's result, so published values
// for single blocks apply. Ciphers with blocks of eight bytes accept the longer IV as well.
const Bytes kZeroIv(16);

TEST(Ciphers, GiveThePublishedValues) {
  const Bytes counting_iv = Hex("0102030405060708");
  const Bytes nist_iv = Hex("000102030405060708090a0b0c0d0e0f");
  const std::string zeros = "0000000000000000";
  const std::string ones = "ffffffffffffffff";
  const std::string fips_text = "00112233445566778899aabbccddeeff";
  const auto rc2 = [](uint32_t bits) { return Rc2Parameters{bits, kZeroIv}; };
  const auto rc5 = [](uint32_t rounds, ByteSpan iv = kZeroIv) {
    return Rc5Parameters{.rounds = rounds, .iv = iv};
  };
  // For RC2 the number is the count of effective key bits, which is independent of the key's
  // length: the key 88 is one byte long but is used with 64 bits. The RC4 rows encrypt zeros, so
  // their expected output is the key stream itself.
  const struct {
    const CT_INFO_RECORD& type;
    InfoValue value;
    std::string key, plain, cipher;
  } vectors[] = {
      // FIPS 197 and SP 800-38A, which do not show the block of padding that follows.
      {ctInfoAESCBCPad, kZeroIv, "000102030405060708090a0b0c0d0e0f", fips_text,
       "69c4e0d86a7b0430d8cdb78070b4c55a"},
      {ctInfoAESCBCPad, kZeroIv, "000102030405060708090a0b0c0d0e0f1011121314151617", fips_text,
       "dda97ca4864cdfe06eaf70a0ec0d7191"},
      {ctInfoAESCBCPad, kZeroIv, "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
       fips_text, "8ea2b7ca516745bfeafc49904b496089"},
      {ctInfoAESCBCPad, nist_iv, "2b7e151628aed2a6abf7158809cf4f3c",
       "6bc1bee22e409f96e93d7e117393172a ae2d8a571e03ac9c9eb76fac45af8e51",
       "7649abac8119b246cee98e9b12e9197d 5086cb9b507219ee95db113a917678b2"},
      // SP 800-67
      {ctInfoTripleDESCBC, kZeroIv, "0123456789abcdef 23456789abcdef01 456789abcdef0123", "5468652071756663",
       "a826fd8ce53b855f"},
      // RFC 2268
      {ctInfoRC2CBC, rc2(63), zeros, zeros, "ebb773f993278eff"},
      {ctInfoRC2CBC, rc2(64), ones, ones, "278b27e42e2f0d49"},
      {ctInfoRC2CBC, rc2(64), "88", zeros, "61a8a244adacccf0"},
      {ctInfoRC2CBC, rc2(128), "88bca90e90875a7f0f79c384627bafb2", zeros, "2269552ab0f85ca6"},
      {ctInfoRC2CBC, rc2(129), "88bca90e90875a7f0f79c384627bafb216f80a6f85920584c42fceb0be255daf1e", zeros,
       "5b78d3a43dfff1f1"},
      // RFC 6229
      {ctInfoRC4, {}, "0102030405", zeros + zeros, "b2396305f03dc027ccc3524a0a1118a8"},
      {ctInfoRC4, {}, "0102030405060708090a0b0c0d0e0f10", zeros + zeros, "9ac7cc9a609d1ef7b2932899cde41b97"},
      // RFC 2040
      {ctInfoRC5CBC, rc5(0), "00", zeros, "7a7bba4d79111d1e"},
      {ctInfoRC5CBC, rc5(1), "11", zeros, "2f759fe7ad86a378"},
      {ctInfoRC5CBC, rc5(8, counting_iv), "00", "1020304050607080", "9646fb77638f9ca8"},
      {ctInfoRC5CBC, rc5(12, counting_iv), "00", "1020304050607080", "b2b3209db6594da4"},
      {ctInfoRC5CBC, rc5(16, counting_iv), "00", "1020304050607080", "545f7f32a5fc3836"},
      {ctInfoRC5CBC, rc5(12), zeros + zeros, zeros, "21a5dbee154b8f6d"},
      {ctInfoRC5CBCPad, rc5(8), "0102030405", ones, "7875dbf6738c6478 8f34c3c681c99695"},
  };
  for (const auto& [type, value, key, plain, cipher] : vectors) {
    SCOPED_TRACE(cipher);
    const auto key_object = MakeKey(Hex(key));
    Outcome encrypted = Cipher(kEncrypt, type, value, key_object.get()).Run(Hex(plain));
    // Decryption comes before the cut below, because it needs the padding block to find the
    // message's end.
    EXPECT_EQ(Cipher(kDecrypt, type, value, key_object.get()).Run(encrypted.bytes), Gives(Hex(plain)));
    // A message of whole blocks gains a full block of padding, so 16 bytes encrypt to 32, of which
    // the first 16 are compared. The padded RC5 row needs no cut, as its expected value includes
    // that block.
    if (&type == &ctInfoAESCBCPad) encrypted.bytes.resize(Hex(plain).size());
    EXPECT_EQ(encrypted, Gives(Hex(cipher)));
  }
}

TEST(Ciphers, AgreeWithOpenSslOnRandomKeysLengthsAndSplits) {
  // The providers are loaded into a library context of the test's own, which leaves the process's
  // default one alone. Both are needed: RC2 and RC4 come from the legacy provider, the rest from
  // the default one. The context is declared first, so it is freed last, after the providers are
  // unloaded.
  const Owned<OSSL_LIB_CTX> library(OSSL_LIB_CTX_new(), OSSL_LIB_CTX_free);
  const auto unload = [](OSSL_PROVIDER* provider) { OSSL_PROVIDER_unload(provider); };
  const Owned<OSSL_PROVIDER> current(OSSL_PROVIDER_load(library.get(), "default"), unload);
  const Owned<OSSL_PROVIDER> older(OSSL_PROVIDER_load(library.get(), "legacy"), unload);
  const struct {
    const char* name;
    const CT_INFO_RECORD& type;
    // Messages are multiples of this: 8 for the block ciphers used without padding, 1 for those
    // that take any length.
    size_t length_unit;
  } ciphers[] = {
      {"AES-128-CBC", ctInfoAESCBCPad, 1}, {"AES-192-CBC", ctInfoAESCBCPad, 1},
      {"AES-256-CBC", ctInfoAESCBCPad, 1}, {"DES-EDE3-CBC", ctInfoTripleDESCBC, 8},
      {"RC2-CBC", ctInfoRC2CBC, 8},        {"RC4", ctInfoRC4, 1},
  };
  Dice dice;
  for (const auto& [name, type, length_unit] : ciphers) {
    const Owned<EVP_CIPHER> judge(EVP_CIPHER_fetch(library.get(), name, nullptr), EVP_CIPHER_free);
    ASSERT_NE(judge, nullptr) << name;
    // The count starts at 0, so the empty message is covered, and for AES the lengths 0 to 49 pass
    // through every possible amount of padding.
    for (size_t count = 0; count < 50; ++count) {
      const Bytes key = dice.Roll(EVP_CIPHER_get_key_length(judge.get()));
      const Bytes iv = dice.Roll(16);
      const Bytes message = dice.Roll(count * length_unit);
      const Bytes expected = OpenSslEncrypt(judge.get(), key, iv, message);
      // RC2 needs its effective bits named, and 128 matches the sixteen-byte key that OpenSSL uses
      // by default. RC4 is given the IV too, which does not change its output.
      const InfoValue value = &type == &ctInfoRC2CBC ? InfoValue(Rc2Parameters{128, iv}) : InfoValue(iv);
      // The random cuts fall inside blocks as well as between them, so partial blocks must be
      // carried over from one update to the next.
      ASSERT_EQ(Cipher(kEncrypt, type, value, MakeKey(key).get()).RunPieces(dice.Cut(message)),
                Gives(expected))
          << name;
      ASSERT_EQ(Cipher(kDecrypt, type, value, MakeKey(key).get()).RunPieces(dice.Cut(expected)),
                Gives(message))
          << name;
    }
  }
}

TEST(Ciphers, RefuseKeysAndParametersOutOfRange) {
  // Limits are tested from both sides where they have two: 1024 effective bits pass and 1025 fail,
  // and an RC4 key of 256 bytes passes where 257 fail. Some errors come from setting the
  // parameters, others only when the key is loaded.
  const struct {
    const CT_INFO_RECORD& type;
    InfoValue value;
    size_t key_length;
    CtError error;
  } cases[] = {
      {ctInfoAESCBCPad, kZeroIv, 0, kBadKeyLength},
      {ctInfoAESCBCPad, kZeroIv, 20, kBadKeyLength},
      {ctInfoAESCBCPad, ByteSpan(kZeroIv).first(15), 16, kBadInfo},
      {ctInfoTripleDESCBC, kZeroIv, 16, kWrongKeyInfo},
      {ctInfoRC2CBC, Rc2Parameters{1024, kZeroIv}, 128, kOk},
      {ctInfoRC2CBC, Rc2Parameters{1025, kZeroIv}, 8, kBadInfo},
      {ctInfoRC2CBC, Rc2Parameters{0, kZeroIv}, 8, kNotSupported},
      {ctInfoRC2CBC, Rc2Parameters{64, kZeroIv}, 129, kNotSupported},
      {ctInfoRC4, {}, 256, kOk},
      {ctInfoRC4, {}, 257, kBadKeyLength},
      {ctInfoRC5CBC, Rc5Parameters{.rounds = 255, .iv = kZeroIv}, 0, kOk},
      {ctInfoRC5CBC, Rc5Parameters{.rounds = 256, .iv = kZeroIv}, 8, kWrongAlgorithmInfo},
      {ctInfoRC5CBC, Rc5Parameters{.iv = kZeroIv}, 256, kNotSupported},
  };
  for (const auto& row : cases) {
    const auto object = ctCreateAlgorithm();
    CtError error = ctSetAlgorithmInfo(object.get(), row.type, row.value);
    // The key is tried only if the parameters were accepted, so the error compared is the first
    // one met.
    if (!ctFailed(error)) {
      error = ctEncryptInit(object.get(), MakeKey(Bytes(row.key_length)).get(), ctEncryptChooser);
    }
    EXPECT_EQ(error, row.error) << "row " << &row - cases;
  }
}

TEST(Ciphers, WithoutPaddingTakeOnlyWholeBlocks) {
  Cipher cipher(kEncrypt, ctInfoTripleDESCBC, kZeroIv, MakeKey(Bytes(24, 1)).get());
  EXPECT_EQ(ctCipherBlockSize(cipher.Object()), (CtOutput{kOk, 8}));
  EXPECT_EQ(cipher.Run(Bytes(7)).error, kBadInputLength);
  // The refused seven bytes leave no trace: the next run starts from the IV again and matches a
  // fresh encryption by OpenSSL.
  EXPECT_EQ(cipher.Run(Bytes(8)), Gives(OpenSslEncrypt(EVP_des_ede3_cbc(), Bytes(24, 1), kZeroIv, Bytes(8))));
}

TEST(Ciphers, Rc4NeverReusesItsStreamWithoutANewInit) {
  Cipher cipher(kEncrypt, ctInfoRC4, {}, MakeKey(Bytes(5, 1)).get());
  EXPECT_EQ(cipher.Run(Bytes(3)).error, kOk);
  // Finishing a message uses up the RC4 key state. Starting the same stream again would encrypt
  // two messages alike, and their XOR would reveal that of the plain texts.
  EXPECT_EQ(cipher.Run(Bytes(3)).error, kNotKeyed);
}

class PaddedAes : public testing::Test {
 protected:
  Cipher Start(CipherDirection direction) { return {direction, ctInfoAESCBCPad, kZeroIv, m_key.get()}; }
  Bytes Expected(const Bytes& message, const Bytes& iv = kZeroIv) {
    return OpenSslEncrypt(EVP_aes_128_cbc(), m_key_bytes, iv, message);
  }

  // Must stay declared before the key object, whose initializer reads it. Its sixteen characters
  // select AES-128.
  Bytes m_key_bytes = Text("sixteen byte key");
  std::unique_ptr<CT_KEY> m_key = MakeKey(m_key_bytes);
};

TEST_F(PaddedAes, ReportsBadPaddingAndThenGoesOn) {
  Cipher cipher = Start(kDecrypt);
  const auto decrypt_block_ending = [&](const Bytes& end) {
    // The message fills one block exactly, and the true padding block after it is cut off, so the
    // three chosen bytes are what the decryption takes for padding.
    return cipher.Run(Copy(ByteSpan(Expected(Bytes(13, 'a') + end)).first(16)));
  };
  EXPECT_EQ(decrypt_block_ending({1, 1, 0}), Outcome{kBadInput});
  EXPECT_EQ(decrypt_block_ending({1, 1, 17}), Outcome{kBadInput});
  // A count of 0 or 17 is out of range and yields no bytes. Here the count of 3 is in range but
  // the byte 4 does not agree with it, so the 13 bytes before the padding are still delivered
  // along with the error.
  EXPECT_EQ(decrypt_block_ending({3, 4, 3}), (Outcome{kBadInput, Bytes(13, 'a')}));
  // Even an empty message encrypts to one block of padding, so no input at all is as wrong as 20
  // bytes.
  EXPECT_EQ(cipher.Run({}).error, kBadInputLength);
  EXPECT_EQ(cipher.Run(Bytes(20)).error, kBadInputLength);
  EXPECT_EQ(decrypt_block_ending({3, 3, 3}), Gives(Bytes(13, 'a')));
}

TEST_F(PaddedAes, AnUpdateThatLackedRoomCanBeRepeated) {
  const Bytes message(21, 'a');
  Bytes small(15);
  Cipher encryption = Start(kEncrypt);
  // Of 21 bytes one whole block can go out and 5 wait, so 16 bytes of room are needed. The
  // matching run afterwards shows that the failed update took in nothing; otherwise the message
  // would be encrypted with its start doubled.
  EXPECT_EQ(ctEncryptUpdate(encryption.Object(), small, message), (CtOutput{kOutputTooSmall, 16}));
  EXPECT_EQ(encryption.Run(message), Gives(Expected(message)));

  Cipher decryption = Start(kDecrypt);
  // Decryption too refuses without taking input, but reports 0 and not the room it needs.
  EXPECT_EQ(ctDecryptUpdate(decryption.Object(), small, Expected(message)), (CtOutput{kOutputTooSmall, 0}));
  EXPECT_EQ(decryption.Run(Expected(message)), Gives(message));
}

TEST_F(PaddedAes, TakesANewIvAtTheNextFinalOrInit) {
  const Bytes message = Text("message");
  Cipher cipher = Start(kEncrypt);
  EXPECT_EQ(ctSetAlgorithmInfo(cipher.Object(), ctInfoNextIV8, Bytes(8)), kAlreadyHasInfo);
  ASSERT_EQ(ctSetAlgorithmInfo(cipher.Object(), ctInfoNextIV16, Bytes(16, 1)), kOk);
  // The message under way keeps the old IV; the new one takes over when this run finishes, as the
  // second run shows.
  EXPECT_EQ(cipher.Run(message), Gives(Expected(message)));
  EXPECT_EQ(cipher.Run(message), Gives(Expected(message, Bytes(16, 1))));

  ASSERT_EQ(ctSetAlgorithmInfo(cipher.Object(), ctInfoNextIV16, Bytes(16, 2)), kOk);
  // Init puts the waiting IV into force at once. Without it the next run would still use the IV of
  // ones.
  ASSERT_EQ(cipher.Init(m_key.get()), kOk);
  EXPECT_EQ(cipher.Run(message), Gives(Expected(message, Bytes(16, 2))));
  InfoValue iv;
  ASSERT_EQ(ctGetAlgorithmInfo(cipher.Object(), ctInfoAESCBCPad, iv), kOk);
  // What is read back is the IV that messages start from, not the last block of cipher text.
  EXPECT_EQ(Copy(std::get<CT_ITEM>(iv)), Bytes(16, 2));
}

TEST(Ciphers, Rc2KeepsItsEffectiveBitsWithANewIv) {
  const auto key = MakeKey(Bytes(8));
  Cipher cipher(kEncrypt, ctInfoRC2CBC, Rc2Parameters{63, Bytes(8, 9)}, key.get());
  ASSERT_EQ(ctSetAlgorithmInfo(cipher.Object(), ctInfoNextIV8, Bytes(8)), kOk);
  ASSERT_EQ(cipher.Init(key.get()), kOk);
  // This is the published value for 63 effective bits with a zero IV, so it appears only if the
  // new IV replaced the nines and the bit count did not fall back to the key's own 64.
  EXPECT_EQ(cipher.Run(Bytes(8)), Gives(Hex("ebb773f993278eff")));
}

}  // namespace
}  // namespace zentor::crypto_test
