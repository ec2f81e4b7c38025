#pragma once

#include <optional>
#include <string>

#include "engine/crypto/content/secure_object.h"
#include "engine/crypto/content/secure_property.h"
#include "engine/crypto/content/secure_version_signature.h"
#include "engine/crypto/wrappers/buffer.h"
#include "engine/crypto/wrappers/key.h"

namespace zentor::SCE {

// Makes and reads the blob of the cipher objects. The option bits say which parts it has, and whether each is
// put in printable form:
//
//   version header | digest block: the digest of the data, encrypted | the data, encrypted or not
//
// Its subclasses choose the cipher of the data and of the digest block. Every step works in place on its
// buffer.
class EncryptBase : public ISecureObject {
 public:
  Result Process(ByteSpan in, std::vector<uint8_t>& out, std::string_view key_file) final;
  Result Reverse(ByteSpan in, std::vector<uint8_t>& out, std::string_view key_file) final;
  void SetValue(ValueId which, const CT_INFO_RECORD& value) override;
  void SetBuffer(BufferId which, ByteSpan data) final;
  void SetOption(OptionId which, uint32_t value, uint32_t second) final;

 protected:
  static constexpr size_t kIvSize = 16;

  EncryptBase();

  virtual Result EncryptData(Buffer& data) = 0;
  virtual Result DecryptData(Buffer& data) = 0;
  virtual Result SealDigest(Buffer& digest) { return EncryptData(digest); }
  virtual Result OpenDigest(Buffer& block) { return DecryptData(block); }
  virtual size_t DigestBlockSize() const = 0;

  bool Has(uint32_t options) const { return (m_options & options) == options; }
  Result AesEncrypt(Buffer& data);
  Result AesDecrypt(Buffer& data);
  Result RsaEncrypt(Buffer& data);
  Result RsaDecrypt(Buffer& data);
  size_t RsaBlockSize() const;
  Result ComputeDigest(const Buffer& data, Buffer& digest) const;

  std::optional<Key> m_cipher_key;
  size_t m_key_length;
  SecureBytes m_iv;

 private:
  Result MakeBlob(Buffer& data);
  Result ReadBlob(Buffer& blob);
  Result Prepend(Buffer part, Buffer& blob) const;
  Result TakePart(size_t size, Buffer& blob, Buffer& part) const;
  Result CheckHeader(Buffer& blob) const;
  Result ToStoredForm(Buffer& part) const;
  Result FromStoredForm(Buffer& part) const;

  void SetCipherKey(ByteSpan key);
  bool HasPrivateScheme() const;
  std::optional<Buffer> RsaKeyText() const;
  bool EnsureRsaKey();

  const CT_INFO_RECORD* m_digest_info;
  const CT_INFO_RECORD* m_cipher_info;
  const CT_INFO_RECORD* m_rsa_scheme = nullptr;
  std::optional<Key> m_rsa_key;
  std::string m_key_file;
  KeyShares m_public_shares;
  KeyShares m_private_shares;
  SecureBytes m_key_text;
  uint32_t m_modulus_bits = 0;
  uint32_t m_options = 0;
  SecureVersionSignature m_signature;
};

}  // namespace zentor::SCE
