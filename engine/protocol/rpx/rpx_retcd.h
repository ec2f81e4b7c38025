// The result codes of the request writers and of the RPX reader.
#pragma once

#include <cstdint>

#include "engine/core/eb_status.h"

namespace zentor {

enum class RPX_RETCD : int32_t {
  kOk = 0,
  kParseFailed = -8992,  // Reserved for parsers; the RPX reader never answers it.
  kInvalidData = -8993,  // Likewise.
  kCannotForm = -8994,   // The item's data does not make a request.
  kEndOfBuffer = -8995,  // Writing: the buffer is full. Reading: no further record.
  kBadRecord = -8996,    // Malformed, or not of the expected type.
  kOutOfMemory = -8997,
  kNoBuffer = -8998,
  kFailed = -8999,  // Any other failure, and any request that the protocol does not carry.
};

// The status under which a run reports `code`.
[[nodiscard]] EBStatus RPXToEB(RPX_RETCD code);

}  // namespace zentor
