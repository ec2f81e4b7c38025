// Reads and writes a struct that describes itself: it has the template `kRows`, and Fields() for it.
#pragma once

#include "engine/crypto/ber/ber_decoder.h"
#include "engine/crypto/ber/ber_encoder.h"
#include "engine/crypto/toolkit/object.h"

namespace zentor {

template <typename Structure>
CtError DecodeStructure(ByteSpan input, Structure& structure) {
  return ctBerMapError(ctBerDecode(Structure::kRows, input, structure.Fields()).status);
}

template <typename Structure>
CtError EncodeStructure(Structure structure, SecureBytes& out) {
  return ctBerEncode(Structure::kRows, structure.Fields(), out);
}

// The same for an info whose value is an encoding.

template <typename Structure>
CtError DecodeInfoValue(const InfoValue& value, Structure& structure) {
  const auto* encoding = std::get_if<CT_ITEM>(&value);
  return encoding != nullptr ? DecodeStructure(*encoding, structure) : CtError::kBadInfo;
}

template <typename Structure>
CtError EncodeInfoValue(const Structure& structure, ToolkitObject& owner, InfoValue& value) {
  SecureBytes encoding;
  if (const CtError error = EncodeStructure(structure, encoding); ctFailed(error)) return error;
  CT_ITEM kept = encoding;
  if (const CtError error = ctObjAllocCopy(owner, kept); ctFailed(error)) return error;
  value = kept;
  return CtError::kOk;
}

}  // namespace zentor
