#include "engine/crypto/content/secure_content_engine.h"

#include <algorithm>
#include <array>

#include "engine/crypto/content/simple_objects.h"
#include "engine/crypto/digest/digest.h"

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

std::unique_ptr<ISecureObject> MakeObject(const Algorithm& algorithm) {
  std::unique_ptr<ISecureObject> object = algorithm.make();
  object->SetOption(OptionId::kBits, algorithm.options, 0);
  return object;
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
  if (const auto row = std::ranges::find(kKeyless, property.id, &Algorithm::id); row != kKeyless.end())
    return MakeObject(*row);
  return nullptr;
}

}  // namespace zentor::SCE
