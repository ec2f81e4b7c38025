// How a message is laid out in one RSA block (PKCS #1).
#pragma once

#include <optional>

#include "engine/crypto/toolkit/algorithm.h"

namespace zentor {

// Only OAEP has a label.
struct BlockFormat {
  // Fills all of `block`.
  CtError (*format)(MutableBytes block, ByteSpan message, ByteSpan label, CT_ALGORITHM* random);
  // Gives the message within `block`, which it may change; nothing when the block is malformed.
  std::optional<ByteSpan> (*unformat)(MutableBytes block, ByteSpan label);
};

extern const BlockFormat kBlockType1;  // 00 01 FF ... FF 00 message
extern const BlockFormat kBlockType2;  // 00 02 random 00 message
extern const BlockFormat kOaepBlock;

}  // namespace zentor
