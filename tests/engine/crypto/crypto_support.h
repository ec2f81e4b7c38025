// What the toolkit's tests share: byte strings, toolkit objects, and OpenSSL as the judge.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include "engine/crypto/cipher/cipher.h"
#include "engine/crypto/random/random.h"

namespace zentor::crypto_test {

using Bytes = std::vector<uint8_t>;

inline Bytes Copy(ByteSpan bytes) {
  return {bytes.begin(), bytes.end()};
}

inline Bytes Text(std::string_view text) {
  return Copy(AsBytes(text));
}

// Blanks may stand between the bytes.
inline Bytes Hex(std::string digits) {
  // The digits are read in pairs once the blanks are gone, so their number should be even: "ABC"
  // would give AB 0C. A character that is no hex digit makes stoi throw when it begins a pair.
  std::erase(digits, ' ');
  Bytes bytes;
  for (size_t i = 0; i < digits.size(); i += 2) bytes.push_back(std::stoi(digits.substr(i, 2), nullptr, 16));
  return bytes;
}

inline Bytes operator+(Bytes a, const Bytes& b) {
  for (const uint8_t byte : b) a.push_back(byte);
  return a;
}

// The same sequence in every run.
class Dice {
 public:
  // Gives 0 to limit - 1; the limit must not be zero. Each draw moves the one engine on, so an
  // extra draw in a test changes the values that follow it.
  size_t Below(size_t limit) { return m_engine() % limit; }

  Bytes Roll(size_t count) {
    Bytes bytes(count);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(m_engine());
    return bytes;
  }

  // Cuts at random places. A piece may be empty, since Below gives 0 to the number of bytes left,
  // and the loop ends once nothing is left. The pieces view the given bytes without copying them,
  // so those must outlive the result; joined in order they give the whole again.
  std::vector<ByteSpan> Cut(ByteSpan bytes) {
    std::vector<ByteSpan> pieces;
    while (!bytes.empty()) pieces.push_back(TakeFront(bytes, Below(bytes.size() + 1)));
    return pieces;
  }

 private:
  std::mt19937 m_engine{2040};
};

// Uses EXPECT because GoogleTest's ASSERT cannot leave a function that returns a value. After a
// failure the test is marked as failed but still gets the object.
inline std::unique_ptr<CT_ALGORITHM> MakeAlgorithm(const InfoType& type, const InfoValue& value = {}) {
  auto object = ctCreateAlgorithm();
  EXPECT_EQ(ctSetAlgorithmInfo(object.get(), type, value), CtError::kOk);
  return object;
}

inline std::unique_ptr<CT_KEY> MakeKey(const InfoValue& value, const InfoType& type = ctKeyInfoItem) {
  auto key = ctCreateKey();
  EXPECT_EQ(ctSetKeyInfo(key.get(), type, value), CtError::kOk);
  return key;
}

// The parameters are set before the initialization, which works on the object as it is by then.
inline std::unique_ptr<CT_ALGORITHM> MakeGenerator(const InfoValue& parameters = {}) {
  auto generator = MakeAlgorithm(ctInfoFIPS186Random, parameters);
  EXPECT_EQ(ctRandomInit(generator.get(), ctRandomChooser), CtError::kOk);
  return generator;
}

// What a message gave, up to and including the first step that failed.
struct Outcome {
  CtError error = CtError::kOk;
  Bytes bytes;

  bool operator==(const Outcome&) const = default;
  friend void PrintTo(const Outcome& outcome, std::ostream* out) {
    *out << static_cast<int>(outcome.error) << ' ' << testing::PrintToString(outcome.bytes);
  }
};

inline Outcome Gives(ByteSpan bytes) {
  return {CtError::kOk, Copy(bytes)};
}

// One direction of one cipher.
class Cipher {
 public:
  // An error from the initialization is kept, not reported, so that a test can expect it:
  // RunPieces starts from it and then does nothing else. Init runs in the body because it needs
  // the finished m_object.
  Cipher(CipherDirection direction, const CT_INFO_RECORD& type, const InfoValue& value, CT_KEY* key)
      : m_encrypts(direction == CipherDirection::kEncrypt), m_object(MakeAlgorithm(type, value)) {
    m_init_error = Init(key);
  }

  CT_ALGORITHM* Object() const { return m_object.get(); }

  // May be called again with another key. The result goes to the caller alone; m_init_error keeps
  // what the constructor got.
  CtError Init(CT_KEY* key) {
    return m_encrypts ? ctEncryptInit(Object(), key, ctEncryptChooser)
                      : ctDecryptInit(Object(), key, ctDecryptChooser);
  }

  Outcome Run(const Bytes& message) { return RunPieces({message}); }

  // Makes one update per piece and then, in the extra round where i equals the number of pieces,
  // the final call. With no pieces there is just that final call. The loop stops at the first
  // failure, whose error and bytes are included.
  Outcome RunPieces(const std::vector<ByteSpan>& pieces) {
    Outcome outcome{m_init_error};
    // Written from the start again in each step, so it has to hold the output of one step, not of
    // the whole message.
    Bytes out(1024);
    const auto random = MakeGenerator();
    for (size_t i = 0; i <= pieces.size() && !ctFailed(outcome.error); ++i) {
      const auto [error, length] =
          i < pieces.size()
              ? (m_encrypts ? ctEncryptUpdate : ctDecryptUpdate)(Object(), out, pieces[i], random.get(), {})
              : (m_encrypts ? ctEncryptFinal : ctDecryptFinal)(Object(), out, random.get(), {});
      outcome = {error, outcome.bytes + Copy(ByteSpan(out).first(length))};
    }
    return outcome;
  }

 private:
  bool m_encrypts;
  std::unique_ptr<CT_ALGORITHM> m_object;
  CtError m_init_error;
};

inline constexpr CipherDirection kEncrypt = CipherDirection::kEncrypt;
inline constexpr CipherDirection kDecrypt = CipherDirection::kDecrypt;

// The deleter is a plain function pointer, so an owner must be given its free function when it is
// made, even if it is still empty.
template <typename T>
using Owned = std::unique_ptr<T, void (*)(T*)>;

inline Bytes OpenSslDigest(const EVP_MD* type, ByteSpan data) {
  Bytes digest(EVP_MD_get_size(type));
  EXPECT_EQ(EVP_Digest(data.data(), data.size(), digest.data(), nullptr, type, nullptr), 1);
  return digest;
}

// EVP_EncodeBlock writes four characters for each three bytes begun, and a zero byte at the end.
// For ten bytes that is 17, and 24 are reserved. The resize drops the zero.
inline Bytes OpenSslBase64(ByteSpan data) {
  Bytes text(2 * data.size() + 4);
  text.resize(EVP_EncodeBlock(text.data(), data.data(), static_cast<int>(data.size())));
  return text;
}

// Pads only with a block of 16 bytes, as the toolkit's ciphers that OpenSSL also has.
inline Bytes OpenSslEncrypt(const EVP_CIPHER* type, ByteSpan key, ByteSpan iv, ByteSpan message) {
  const Owned<EVP_CIPHER_CTX> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  Bytes out(message.size() + 32);
  int head = 0;
  int tail = 0;
  // The operands run in order and stop at the first failure. Padding is set after the cipher is
  // known and before data goes in. A cipher with blocks of 8 bytes gets none, so its message must
  // be a whole number of blocks.
  EXPECT_TRUE(
      EVP_EncryptInit_ex(context.get(), type, nullptr, key.data(), iv.data()) &&
      EVP_CIPHER_CTX_set_padding(context.get(), EVP_CIPHER_get_block_size(type) == 16) &&
      EVP_EncryptUpdate(context.get(), out.data(), &head, message.data(), static_cast<int>(message.size())) &&
      EVP_EncryptFinal_ex(context.get(), out.data() + head, &tail));
  out.resize(head + tail);
  return out;
}

// Makes a fresh random key pair for each object, so tests can compare with this judge but not with
// fixed texts.
class OpenSslRsaKey {
 public:
  explicit OpenSslRsaKey(int bits, int primes = 2) : m_key(nullptr, EVP_PKEY_free) {
    const Owned<EVP_PKEY_CTX> context(EVP_PKEY_CTX_new_id(EVP_PKEY_RSA, nullptr), EVP_PKEY_CTX_free);
    EVP_PKEY* key = nullptr;
    EXPECT_TRUE(EVP_PKEY_keygen_init(context.get()) > 0 &&
                EVP_PKEY_CTX_set_rsa_keygen_bits(context.get(), bits) > 0 &&
                EVP_PKEY_CTX_set_rsa_keygen_primes(context.get(), primes) > 0 &&
                EVP_PKEY_keygen(context.get(), &key) > 0);
    m_key.reset(key);
  }

  Bytes PublicBer() const { return Encoded(i2d_PUBKEY, m_key.get()); }
  Bytes PrivateBer() const {
    const Owned<PKCS8_PRIV_KEY_INFO> info(EVP_PKEY2PKCS8(m_key.get()), PKCS8_PRIV_KEY_INFO_free);
    return Encoded(i2d_PKCS8_PRIV_KEY_INFO, info.get());
  }

  Bytes Encrypt(int padding, ByteSpan in) const {
    return Apply(EVP_PKEY_encrypt_init, EVP_PKEY_encrypt, padding, in);
  }
  Bytes Decrypt(int padding, ByteSpan in) const {
    return Apply(EVP_PKEY_decrypt_init, EVP_PKEY_decrypt, padding, in);
  }
  // No digest is named, so OpenSSL pads and signs the bytes as they are, without a digest
  // identifier. The input must be at least 11 bytes shorter than the modulus.
  Bytes Sign(ByteSpan in) const { return Apply(EVP_PKEY_sign_init, EVP_PKEY_sign, RSA_PKCS1_PADDING, in); }

 private:
  template <typename T>
  static Bytes Encoded(int (*encode)(const T*, unsigned char**), const T* object) {
    // The first call, without a target, just returns the length. The second moves the pointer that
    // it is given past what it wrote, which is why it gets a copy.
    Bytes bytes(encode(object, nullptr));
    uint8_t* end = bytes.data();
    encode(object, &end);
    return bytes;
  }

  // Signing, encrypting and decrypting have the same signature in OpenSSL, so one function serves
  // them. The length goes in as the room available and comes back as the bytes written, fewer than
  // a block after decryption.
  Bytes Apply(decltype(EVP_PKEY_sign_init) init, decltype(EVP_PKEY_sign) operation, int padding,
              ByteSpan in) const {
    const Owned<EVP_PKEY_CTX> context(EVP_PKEY_CTX_new(m_key.get(), nullptr), EVP_PKEY_CTX_free);
    Bytes out(EVP_PKEY_get_size(m_key.get()));
    size_t length = out.size();
    EXPECT_TRUE(init(context.get()) > 0 && EVP_PKEY_CTX_set_rsa_padding(context.get(), padding) > 0 &&
                operation(context.get(), out.data(), &length, in.data(), in.size()) > 0);
    out.resize(length);
    return out;
  }

  Owned<EVP_PKEY> m_key;
};

}  // namespace zentor::crypto_test
