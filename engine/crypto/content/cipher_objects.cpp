#include "engine/crypto/content/cipher_objects.h"

#include "engine/crypto/content/steps.h"
#include "engine/crypto/wrappers/randgen.h"

namespace zentor::SCE {

size_t AESEncryption::DigestBlockSize() const {
  constexpr size_t kPaddedSha1Length = 32;
  return kPaddedSha1Length;
}

// What the blob does not carry is never made up: nobody could decrypt it.
Result RSAAESEncryption::EncryptData(Buffer& data) {
  randgen random;
  if (m_iv.empty() && CarriesIv()) m_iv = random.Generate(kIvSize).value_or(SecureBytes());
  if (!m_cipher_key && CarriesKey()) {
    if (const auto key = random.Generate(m_key_length)) m_cipher_key.emplace(ctKeyInfoItem, Buffer(*key));
  }
  return AesEncrypt(data);
}

Result RSAAESEncryption::SealDigest(Buffer& digest) {
  Result result =
      CarriesKey() ? Replace(digest, digest.Concat(m_cipher_key->Data()), Result::kJoinFailed) : Result::kOk;
  if (!ctFailed(result) && CarriesIv()) {
    result = Replace(digest, digest.Concat(Buffer(m_iv)), Result::kJoinFailed);
  }
  return ctFailed(result) ? result : RsaEncrypt(digest);
}

Result RSAAESEncryption::OpenDigest(Buffer& block) {
  if (const Result result = RsaDecrypt(block); ctFailed(result) || !CarriesKey()) return result;
  // The key follows the digest, whose length depends on the algorithm that was set.
  Buffer any_digest;
  if (const Result result = ComputeDigest(Buffer(), any_digest); ctFailed(result)) return result;
  const size_t digest_length = any_digest.Length();
  if (block.Length() < digest_length + (CarriesIv() ? m_key_length + kIvSize : 1)) {
    return Result::kInputTooShort;
  }
  ByteSpan rest = block.Bytes().subspan(digest_length);
  m_cipher_key.emplace(ctKeyInfoItem, Buffer(TakeFront(rest, CarriesIv() ? m_key_length : rest.size())));
  if (CarriesIv()) SetBuffer(BufferId::kIv, rest);
  block.SetLength(digest_length);
  return Result::kOk;
}

}  // namespace zentor::SCE
