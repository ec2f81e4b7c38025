#pragma once

#include <array>
#include <cstdint>

#include "engine/crypto/toolkit/memory.h"

namespace zentor::SCE {

// "Signed" blobs carry a digest block, "sealed" ones the same with the data encrypted. Both are printable and
// begin with a version header.
enum class AlgorithmId : uint32_t {
  kPrintable = 0xCACAFE01,
  kSha1 = 0xCACAFE20,
  kMd5 = 0xCACAFE21,
  kSha1Printable = 0xCACAFE22,
  kMd5Printable = 0xCACAFE23,
  kSha256 = 0xCACAFE24,
  kSha256Printable = 0xCACAFE25,
  kPbkdf2 = 0xCACAFE26,
  kAes = 0xCACAFE40,
  kRsaOaep = 0xCACAFE60,
  kRsaPkcs1 = 0xCACAFE61,
  kRsaPrivateAesFixedIv = 0xCACAFE80,  // Like a sealed blob, without the header.
  kRsaPrivateSigned = 0xCABEEF01,
  kRsaOaepSigned = 0xCABEEF02,
  kRsaOaepSealed = 0xCABEEF03,
  kRsaPrivateSealed = 0xCABEEF04,
  kRsaPrivatePrintable = 0xCABEEF05,
  kAesSigned = 0xCABEEF20,
  kAesSealed = 0xCABEEF21,
  kDerivedAesSigned = 0xCABEEF22,
  kDerivedAesSealed = 0xCABEEF23,
  kRsaOaepAesSealed = 0xCABEEF40,
};

// The printable form of an RSA key, split so that all three shares are needed.
using KeyShares = std::array<SecureBytes, 3>;

// Describes one operation. A cipher takes the key material and clears it here, so fill it for each operation.
struct SecureProperty {
  SecureProperty(AlgorithmId algorithm, uint32_t flag_word) : id(algorithm), flags(flag_word) {}

  // Both overwrite and empty every buffer; WipeBuffers also frees them.
  void ClearBuffers();
  void WipeBuffers();

  AlgorithmId id;
  uint32_t flags;  // The low 16 bits are the version in a blob's header.
  SecureBytes iv;
  SecureBytes key;
  uint32_t key_length = 0;  // Unless 0: the most that is used of `key`, and the length of a random key.
  KeyShares public_shares;
  KeyShares private_shares;
  uint32_t modulus_bits = 0;  // 0 means 1024.
  SecureBytes key_text;       // An RSA key in printable form.
};

}  // namespace zentor::SCE
