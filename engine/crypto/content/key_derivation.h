#pragma once

#include <array>
#include <cstdint>

namespace zentor::SCE {

// With kDeriveKey, the AES key is SHA-1(the given key, salt), followed by the filler. A blob can be read only
// with the settings that it was made with.
struct KeyDerivationSettings {
  std::array<uint8_t, 8> salt{0x5A, 0x65, 0x6E, 0x74, 0x6F, 0x72, 0x4B, 0x44};
  std::array<uint8_t, 4> filler{0x6B, 0x1F, 0xC4, 0x39};
};

// The settings of the process. They are read when a key is set on an object.
inline KeyDerivationSettings& TheKeyDerivationSettings() {
  static KeyDerivationSettings settings;
  return settings;
}

}  // namespace zentor::SCE
