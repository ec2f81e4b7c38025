#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/crypto/content/secure_object.h"
#include "engine/crypto/content/secure_property.h"

namespace zentor::SCE {

// The front end of the toolkit: runs the operation that a property describes.
//
//   SecureProperty property(AlgorithmId::kSha256, /*flag_word=*/1);
//   std::vector<uint8_t> digest;
//   if (SecureContentEngine::Instance().Process(property, message, digest) != Result::kOk) ...
class SecureContentEngine {
 public:
  static const SecureContentEngine& Instance();

  // `out` changes only on success. `key_file` may name a file that holds an RSA key in printable form.
  Result Process(SecureProperty& property, ByteSpan in, std::vector<uint8_t>& out,
                 std::string_view key_file = {}) const;

  // The configured object, for a caller that wants Reverse or other settings. Null for an unknown identifier.
  std::unique_ptr<ISecureObject> CreateObject(SecureProperty& property) const;

  // Hands the key material to a cipher object, and clears it in the property.
  void ApplyProperty(ISecureObject& object, SecureProperty& property) const;

 private:
  SecureContentEngine() = default;
};

}  // namespace zentor::SCE
