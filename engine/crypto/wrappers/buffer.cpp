/*
 * Keeps a block's capacity apart from the length in use, and joins or splits by copying, which
 * leaves the sources unchanged.
 */
#include "engine/crypto/wrappers/buffer.h"

#include <algorithm>

namespace zentor::SCE {

Memory::Memory(ByteSpan data, size_t capacity)
    : m_data(std::max(capacity, data.size())), m_length(data.size()) {
  ctMemCopy(m_data, data);
}

// The swap leaves the old block in `other`, whose destructor wipes it; assigning the vector could
// free it unwiped.
Memory& Memory::operator=(Memory&& other) noexcept {
  std::swap(m_data, other.m_data);
  std::swap(m_length, other.m_length);
  return *this;
}

void Buffer::SetLength(size_t length) {
  m_memory.m_length = std::min(length, Data().size());
}

bool Buffer::Equals(const Buffer& other) const {
  return ctItemEqual(Bytes(), other.Bytes());
}

std::optional<Buffer> Buffer::Concat(const Buffer& other) const {
  if (other.Length() == 0) return std::nullopt;
  Buffer joined(Length() + other.Length());
  ctMemCopy(joined.Data(), Bytes());
  ctMemCopy(joined.Data().subspan(Length()), other.Bytes());
  // A buffer made from a capacity has length 0, so without this the joined bytes would not count.
  joined.SetLength(joined.Data().size());
  return joined;
}

Buffer::Parts Buffer::Split(size_t count) const {
  // Of 10 bytes, a count of 4 gives parts of 4 and 6, and a count of 12 gives only a first part.
  count = std::min(count, Length());
  Parts parts;
  if (count > 0) parts.first.emplace(Bytes().first(count));
  if (count < Length()) parts.rest.emplace(Bytes().subspan(count));
  return parts;
}

}  // namespace zentor::SCE
