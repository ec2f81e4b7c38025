#include "engine/crypto/content/simple_objects.h"

#include <utility>

#include <openssl/evp.h>

#include "engine/crypto/content/steps.h"
#include "engine/crypto/wrappers/coding.h"
#include "engine/crypto/wrappers/digest.h"

namespace zentor::SCE {

Result CreateHash::Process(ByteSpan in, std::vector<uint8_t>& out, std::string_view) {
  Buffer digest;
  Result result = Replace(digest, Digest(m_digest).Compute(Buffer(in)), Result::kNoDigest);
  if (!ctFailed(result) && (m_options & kInPrintableForm) != 0) {
    result = Replace(digest, Encode(digest).Result(), Result::kEncodingFailed);
  }
  return Deliver(result, digest, out);
}

void CreateHash::SetOption(OptionId which, uint32_t value, uint32_t) {
  if (which == OptionId::kBits) m_options = value;
}

Result RFC1113Encode::Process(ByteSpan in, std::vector<uint8_t>& out, std::string_view) {
  Buffer text;
  return Deliver(Replace(text, Encode(Buffer(in)).Result(), Result::kEncodingFailed), text, out);
}

Result RFC1113Encode::Reverse(ByteSpan in, std::vector<uint8_t>& out, std::string_view) {
  Buffer data;
  return Deliver(Replace(data, Decode().Run(Buffer(in)), Result::kEncodingFailed), data, out);
}

Result PBKDF2Crypto::Process(ByteSpan in, std::vector<uint8_t>& out, std::string_view) {
  if (in.data() == nullptr) return Result::kNoPassword;
  const int length = EVP_MD_get_size(EVP_sha256());
  if (length <= 0) return Result::kNoDigestLength;
  if (m_iterations == 0 || !std::in_range<int>(m_iterations) ||
      !std::in_range<int>(in.size() + m_salt.size())) {
    return Result::kDerivationFailed;
  }
  SecureBytes key(length);
  if (PKCS5_PBKDF2_HMAC(AsText(in).data(), static_cast<int>(in.size()), m_salt.data(),
                        static_cast<int>(m_salt.size()), static_cast<int>(m_iterations), EVP_sha256(), length,
                        key.data()) != 1) {
    return Result::kDerivationFailed;
  }
  out.assign(key.begin(), key.end());
  return Result::kOk;
}

void PBKDF2Crypto::SetBuffer(BufferId which, ByteSpan data) {
  if (which == BufferId::kSalt && !data.empty()) m_salt.assign(data.begin(), data.end());
}

void PBKDF2Crypto::SetOption(OptionId which, uint32_t value, uint32_t) {
  if (which == OptionId::kIterations) m_iterations = value;
}

}  // namespace zentor::SCE
