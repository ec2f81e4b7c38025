#pragma once

#include "engine/crypto/toolkit/memory.h"

namespace zentor {

// Fills `out` with MD5(S), MD5(S + 1) and so on, where S is MD5(seed) as a big-endian number.
void GenerateByDigestCounter(ByteSpan seed, MutableBytes out);

}  // namespace zentor
