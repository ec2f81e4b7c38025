#include "platform/ofx/values/oe_buffer.h"

#include "platform/ofx/values/oe_string.h"
#include "platform/os/bytes.h"

namespace zentor {

void OEBuffer::Clear() {
  WipeText(m_bytes);
  m_read_offset = 0;
}

std::span<const uint8_t> OEBuffer::Bytes() const {
  return AsBytes(m_bytes);
}

std::optional<char> OEBuffer::Read() {
  if (m_read_offset >= m_bytes.size()) return std::nullopt;
  return m_bytes[m_read_offset++];
}

}  // namespace zentor
