// The printable coding of RFC 1113 (base64). No line breaks are written, and white space is read across.
#pragma once

#include "engine/crypto/toolkit/algorithm.h"

namespace zentor {

// Has no value.
extern const CT_INFO_RECORD ctInfoPrintable;

constexpr size_t PrintableLength(size_t bytes) {
  return (bytes + 2) / 3 * 4;
}

CtError ctEncodeInit(CT_ALGORITHM* object);
CtOutput ctEncodeUpdate(CT_ALGORITHM* object, MutableBytes text, ByteSpan data);
CtOutput ctEncodeFinal(CT_ALGORITHM* object, MutableBytes text);

// The last group of four characters always waits for ctDecodeFinal. After a failure, start again with init.
CtError ctDecodeInit(CT_ALGORITHM* object);
CtOutput ctDecodeUpdate(CT_ALGORITHM* object, MutableBytes data, ByteSpan text);
CtOutput ctDecodeFinal(CT_ALGORITHM* object, MutableBytes data);

}  // namespace zentor
