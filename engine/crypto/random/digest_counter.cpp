/*
 * Stretches a seed into any number of bytes by hashing a counter, keeping no state between calls.
 */
#include "engine/crypto/random/digest_counter.h"

#include <algorithm>

#include "engine/crypto/digest/block_hash.h"

namespace zentor {

void GenerateByDigestCounter(ByteSpan seed, MutableBytes out) {
  Md5 md5;
  Md5::Value counter = md5.Update(seed).Finish();
  while (!out.empty()) {
    Md5::Value block = md5.Update(counter).Finish();
    const size_t length = std::min(block.size(), out.size());
    ctMemCopy(TakeFront(out, length), std::span(block).first(length));
    ctWipe(&block);
    // Adds one from the last byte up: 00 FF becomes 01 00, and all FF wraps to zero.
    for (size_t i = counter.size(); i-- > 0;) {
      if (++counter[i] != 0) break;
    }
  }
  ctWipe(&counter);
}

}  // namespace zentor
