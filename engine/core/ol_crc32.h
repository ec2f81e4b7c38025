#pragma once

#include <cstdint>

#include "platform/os/bytes.h"

namespace zentor {

// The CRC-32 of IEEE 802.3.
class OlCRC32 {
 public:
  // Continues `crc` over the bytes. The start value and any final inversion are the caller's.
  static uint32_t Update(uint32_t crc, ByteSpan bytes);
};

}  // namespace zentor
