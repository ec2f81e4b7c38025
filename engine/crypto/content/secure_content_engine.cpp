#include "engine/crypto/content/secure_content_engine.h"

#include <algorithm>
#include <array>

#include "engine/crypto/content/cipher_objects.h"
#include "engine/crypto/content/simple_objects.h"
#include "engine/crypto/digest/digest.h"
#include "engine/crypto/rsa/rsa.h"

namespace zentor::SCE {
namespace {

template <typename Object, const CT_INFO_RECORD&... info>
std::unique_ptr<ISecureObject> Make() {
  return std::make_unique<Object>(info...);
}

struct Algorithm {
  AlgorithmId id;
  std::unique_ptr<ISecureObject> (*make)();
  uint32_t options = 0;
  const CT_INFO_RECORD* rsa_scheme = nullptr;
};

constexpr auto kKeyless = std::to_array<Algorithm>({
    {AlgorithmId::kPrintable, Make<RFC1113Encode>},
    {AlgorithmId::kSha1, Make<CreateHash, ctInfoSHA1>},
    {AlgorithmId::kMd5, Make<CreateHash, ctInfoMD5>},
    {AlgorithmId::kSha1Printable, Make<CreateHash, ctInfoSHA1>, kInPrintableForm},
    {AlgorithmId::kMd5Printable, Make<CreateHash, ctInfoMD5>, kInPrintableForm},
    {AlgorithmId::kSha256, Make<CreateHash, ctInfoSHA256>},
    {AlgorithmId::kSha256Printable, Make<CreateHash, ctInfoSHA256>, kInPrintableForm},
    {AlgorithmId::kPbkdf2, Make<PBKDF2Crypto>},
});

constexpr uint32_t kSigned = kWithHeader | kWithDigestBlock | kInPrintableForm;
constexpr uint32_t kSealed = kSigned | kEncryptData;

constexpr auto kCiphers = std::to_array<Algorithm>({
    {AlgorithmId::kAes, Make<AESEncryption>, kEncryptData},
    {AlgorithmId::kRsaOaep, Make<RSAEncryption>, kEncryptData, &ctInfoRSAOAEPPublic},
    {AlgorithmId::kRsaPkcs1, Make<RSAEncryption>, kEncryptData, &ctInfoRSAPKCS1Public},
    {AlgorithmId::kRsaPrivateAesFixedIv, Make<RSAAESEncryption>, (kSealed & ~kWithHeader) | kIvNotCarried,
     &ctInfoRSAPKCS1Private},
    {AlgorithmId::kRsaPrivateSigned, Make<RSAEncryption>, kSigned, &ctInfoRSAPKCS1Private},
    {AlgorithmId::kRsaOaepSigned, Make<RSAEncryption>, kSigned, &ctInfoRSAOAEPPublic},
    {AlgorithmId::kRsaOaepSealed, Make<RSAEncryption>, kSealed, &ctInfoRSAOAEPPublic},
    {AlgorithmId::kRsaPrivateSealed, Make<RSAEncryption>, kSealed, &ctInfoRSAPKCS1Private},
    {AlgorithmId::kRsaPrivatePrintable, Make<RSAEncryption>, kEncryptData | kInPrintableForm,
     &ctInfoRSAPKCS1Private},
    {AlgorithmId::kAesSigned, Make<AESEncryption>, kSigned},
    {AlgorithmId::kAesSealed, Make<AESEncryption>, kSealed},
    {AlgorithmId::kDerivedAesSigned, Make<AESEncryption>, kSigned | kDeriveKey},
    {AlgorithmId::kDerivedAesSealed, Make<AESEncryption>, kSealed | kDeriveKey},
    {AlgorithmId::kRsaOaepAesSealed, Make<RSAAESEncryption>, kSealed, &ctInfoRSAOAEPPublic},
});

// Both belong to the format of kRsaPrivateAesFixedIv.
constexpr std::string_view kFixedIv = "Zentor blob IV 1";
constexpr uint32_t kFixedIvKeyLength = 24;

std::unique_ptr<ISecureObject> MakeObject(const Algorithm& algorithm) {
  std::unique_ptr<ISecureObject> object = algorithm.make();
  if (algorithm.rsa_scheme != nullptr) object->SetValue(ValueId::kRsaScheme, *algorithm.rsa_scheme);
  object->SetOption(OptionId::kBits, algorithm.options, 0);
  return object;
}

void ApplyShares(ISecureObject& object, const KeyShares& shares, BufferId first) {
  for (size_t i = 0; i < shares.size(); ++i) {
    object.SetBuffer(static_cast<BufferId>(static_cast<size_t>(first) + i), shares[i]);
  }
}

}  // namespace

const SecureContentEngine& SecureContentEngine::Instance() {
  static const SecureContentEngine engine;
  return engine;
}

Result SecureContentEngine::Process(SecureProperty& property, ByteSpan in, std::vector<uint8_t>& out,
                                    std::string_view key_file) const {
  const std::unique_ptr<ISecureObject> object = CreateObject(property);
  return object ? object->Process(in, out, key_file) : Result::kUnknownAlgorithm;
}

std::unique_ptr<ISecureObject> SecureContentEngine::CreateObject(SecureProperty& property) const {
  if (const auto row = std::ranges::find(kKeyless, property.id, &Algorithm::id); row != kKeyless.end()) {
    return MakeObject(*row);
  }
  const auto row = std::ranges::find(kCiphers, property.id, &Algorithm::id);
  if (row == kCiphers.end()) return nullptr;
  if (property.id == AlgorithmId::kRsaPrivateAesFixedIv) {
    property.key_length = kFixedIvKeyLength;
    property.iv.assign(kFixedIv.begin(), kFixedIv.end());
  }
  std::unique_ptr<ISecureObject> object = MakeObject(*row);
  ApplyProperty(*object, property);
  return object;
}

// An object ignores empty buffers.
void SecureContentEngine::ApplyProperty(ISecureObject& object, SecureProperty& property) const {
  object.SetOption(OptionId::kIdAndFlags, static_cast<uint32_t>(property.id), property.flags);
  ByteSpan key = property.key;
  if (property.key_length != 0) {
    object.SetOption(OptionId::kKeyLength, property.key_length, 0);
    key = key.first(std::min<size_t>(key.size(), property.key_length));
  }
  object.SetBuffer(BufferId::kIv, property.iv);
  object.SetBuffer(BufferId::kKey, key);
  ApplyShares(object, property.private_shares, BufferId::kPrivateShare1);
  ApplyShares(object, property.public_shares, BufferId::kPublicShare1);
  object.SetBuffer(BufferId::kKeyText, property.key_text);
  object.SetOption(OptionId::kModulusBits, property.modulus_bits, 0);
  property.ClearBuffers();
}

}  // namespace zentor::SCE
