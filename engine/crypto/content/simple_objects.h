// The algorithm objects that need no key.
#pragma once

#include "engine/crypto/content/secure_object.h"
#include "engine/crypto/toolkit/memory.h"

namespace zentor::SCE {

class CreateHash final : public ISecureObject {
 public:
  explicit CreateHash(const CT_INFO_RECORD& digest) : m_digest(digest) {}

  Result Process(ByteSpan in, std::vector<uint8_t>& out, std::string_view key_file) override;
  Result Reverse(ByteSpan, std::vector<uint8_t>&, std::string_view) override { return Result::kOk; }
  void SetOption(OptionId which, uint32_t value, uint32_t second) override;

 private:
  const CT_INFO_RECORD& m_digest;
  uint32_t m_options = 0;
};

class RFC1113Encode final : public ISecureObject {
 public:
  Result Process(ByteSpan in, std::vector<uint8_t>& out, std::string_view key_file) override;
  Result Reverse(ByteSpan in, std::vector<uint8_t>& out, std::string_view key_file) override;
};

// Derives 32 bytes from a password with PBKDF2 and HMAC-SHA256. It fails until it has an iteration count.
class PBKDF2Crypto final : public ISecureObject {
 public:
  Result Process(ByteSpan in, std::vector<uint8_t>& out, std::string_view key_file) override;
  Result Reverse(ByteSpan, std::vector<uint8_t>&, std::string_view) override { return Result::kOk; }
  void SetBuffer(BufferId which, ByteSpan data) override;
  void SetOption(OptionId which, uint32_t value, uint32_t second) override;

 private:
  SecureBytes m_salt;
  uint32_t m_iterations = 0;
};

}  // namespace zentor::SCE
