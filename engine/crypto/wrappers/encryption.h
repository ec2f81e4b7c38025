// One whole buffer through a cipher. The buffer must outlive the object.
#pragma once

#include <memory>
#include <optional>

#include "engine/crypto/toolkit/method.h"
#include "engine/crypto/wrappers/buffer.h"
#include "engine/crypto/wrappers/key.h"
#include "engine/crypto/wrappers/randgen.h"

namespace zentor::SCE {

// How much of an RSA block the message cannot use; 0 for other ciphers.
size_t ComputeOverhead(const CT_INFO_RECORD& type);

class CipherOperation {
 public:
  size_t Overhead() const { return ComputeOverhead(m_type); }

 protected:
  CipherOperation(CipherDirection direction, const Buffer& data, const Key& key, const CT_INFO_RECORD& type,
                  const InfoValue& value);

  // Made on first use; null for a cipher that needs none.
  CT_ALGORITHM* RandomObject();

  ByteSpan m_input;
  const CT_INFO_RECORD& m_type;
  std::unique_ptr<CT_ALGORITHM> m_algorithm;  // Null when the set-up failed, and once it has run.

 private:
  bool m_needs_random;
  std::optional<randgen> m_random;
};

class Encrypt : public CipherOperation {
 public:
  Encrypt(const Buffer& data, const Key& key, const CT_INFO_RECORD& type, const InfoValue& value = {})
      : CipherOperation(CipherDirection::kEncrypt, data, key, type, value), m_key_length(key.Length()) {}

  // Runs once; nothing on failure.
  std::optional<Buffer> Result();

 private:
  size_t Capacity() const;

  size_t m_key_length;
};

class Decrypt : public CipherOperation {
 public:
  Decrypt(const Buffer& data, const Key& key, const CT_INFO_RECORD& type, const InfoValue& value = {})
      : CipherOperation(CipherDirection::kDecrypt, data, key, type, value) {}

  // Runs once; nothing on failure, which includes bad padding.
  std::optional<Buffer> Result();
};

}  // namespace zentor::SCE
