#include "engine/crypto/content/secure_property.h"

namespace zentor::SCE {
namespace {

void Clear(SecureBytes& buffer) {
  ctMemSet(buffer, 0);
  buffer.clear();
}

}  // namespace

void SecureProperty::ClearBuffers() {
  for (SecureBytes* buffer : {&iv, &key, &key_text}) Clear(*buffer);
  for (SecureBytes& share : public_shares) Clear(share);
  for (SecureBytes& share : private_shares) Clear(share);
  key_length = 0;
}

void SecureProperty::WipeBuffers() {
  SecureProperty bare(id, flags);
  bare.modulus_bits = modulus_bits;
  *this = std::move(bare);
}

}  // namespace zentor::SCE
