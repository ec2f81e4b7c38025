// The algorithm objects that encrypt.
#pragma once

#include "engine/crypto/content/encrypt_base.h"

namespace zentor::SCE {

// Needs a key and an IV.
class AESEncryption final : public EncryptBase {
 public:
  void SetValue(ValueId, const CT_INFO_RECORD&) override {}

 private:
  Result EncryptData(Buffer& data) override { return AesEncrypt(data); }
  Result DecryptData(Buffer& data) override { return AesDecrypt(data); }
  size_t DigestBlockSize() const override;
};

// The data must fit one RSA block. To reverse a blob, set the scheme of the other half of the key pair.
class RSAEncryption final : public EncryptBase {
 private:
  Result EncryptData(Buffer& data) override { return RsaEncrypt(data); }
  Result DecryptData(Buffer& data) override { return RsaDecrypt(data); }
  size_t DigestBlockSize() const override { return RsaBlockSize(); }
};

// AES for the data. Its key and IV follow the digest in the RSA block, and are random unless they were given.
class RSAAESEncryption final : public EncryptBase {
 private:
  Result EncryptData(Buffer& data) override;
  Result DecryptData(Buffer& data) override { return AesDecrypt(data); }
  Result SealDigest(Buffer& digest) override;
  Result OpenDigest(Buffer& block) override;
  size_t DigestBlockSize() const override { return RsaBlockSize(); }

  bool CarriesKey() const { return Has(kEncryptData | kWithDigestBlock); }
  bool CarriesIv() const { return CarriesKey() && !Has(kIvNotCarried); }
};

}  // namespace zentor::SCE
