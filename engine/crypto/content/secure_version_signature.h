#pragma once

#include <array>
#include <cstdint>

#include "platform/os/bytes.h"

namespace zentor::SCE {

// The header of a blob: its two fields in order, little-endian.
struct SecureVersionSignature {
  static constexpr size_t kSize = sizeof(uint16_t) + sizeof(uint32_t);

  // From the first kSize bytes, which must exist.
  static SecureVersionSignature Parse(ByteSpan bytes) {
    return {LoadLittleEndian<uint16_t>(bytes), LoadLittleEndian<uint32_t>(bytes.subspan(sizeof(version)))};
  }

  std::array<uint8_t, kSize> Serialize() const {
    std::array<uint8_t, kSize> bytes{};
    StoreLittleEndian(bytes, version);
    StoreLittleEndian(std::span(bytes).subspan(sizeof(version)), identifier);
    return bytes;
  }

  bool operator==(const SecureVersionSignature&) const = default;

  uint16_t version = 0;
  uint32_t identifier = 0;
};

}  // namespace zentor::SCE
