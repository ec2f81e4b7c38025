#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/os/bytes.h"

namespace zentor {
struct CT_INFO_RECORD;
}

namespace zentor::SCE {

// Compare with kOk: some failures are positive.
enum class [[nodiscard]] Result : int32_t{
    kOk = 7000,
    kNoDigest = -7004,
    kNoKey = -7005,
    kEncodingFailed = -7006,
    kDecodingFailed = -7007,
    kEncryptionFailed = -7008,
    kDecryptionFailed = -7009,
    kJoinFailed = -7010,
    kSplitFailed = -7011,
    kWrongHeader = -7013,
    kDigestMismatch = -7014,
    kUnknownAlgorithm = -7015,
    kInputTooShort = -7016,
    kInputTooLong = -7017,
    kNoPassword = 7018,
    kNoDigestLength = 7019,
    kDerivationFailed = 7020,
};

enum class ValueId : int32_t { kDigest = 10, kCipher = 11, kRsaScheme = 12 };

enum class BufferId : int32_t {
  kIv = 1,
  kKey = 2,
  kPublicShare1 = 3,
  kPublicShare2 = 4,
  kPublicShare3 = 5,
  kPrivateShare1 = 6,
  kPrivateShare2 = 7,
  kPrivateShare3 = 8,
  kKeyText = 21,
  kSalt = 22,
};

enum class OptionId : int32_t {
  kIdAndFlags = 0,
  kBits = 9,
  kKeyLength = 13,
  kModulusBits = 19,
  kIterations = 23,
};

// The bits of OptionId::kBits.
inline constexpr uint32_t kEncryptData = 0x1;
inline constexpr uint32_t kWithDigestBlock = 0x10;
inline constexpr uint32_t kInPrintableForm = 0x100;
inline constexpr uint32_t kWithHeader = 0x1000;
inline constexpr uint32_t kIvNotCarried = 0x10000;
inline constexpr uint32_t kDeriveKey = 0x100000;

// One configured algorithm, good for one operation. It ignores settings that it has no use for.
class ISecureObject {
 public:
  virtual ~ISecureObject() = default;

  // Forward (encrypt, digest, encode) and backward (decrypt, decode). `out` changes only on success.
  // `key_file` may name a file that holds an RSA key in printable form.
  virtual Result Process(ByteSpan in, std::vector<uint8_t>& out, std::string_view key_file) = 0;
  virtual Result Reverse(ByteSpan in, std::vector<uint8_t>& out, std::string_view key_file) = 0;

  virtual void SetValue(ValueId, const CT_INFO_RECORD&) {}
  virtual void SetExtra(uint32_t, uint32_t) {}
  virtual void SetBuffer(BufferId, ByteSpan) {}
  // Only kIdAndFlags has a second value.
  virtual void SetOption(OptionId, uint32_t /*value*/, uint32_t /*second*/) {}
};

}  // namespace zentor::SCE
