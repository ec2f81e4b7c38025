/*
 * Write gathers bytes in one string and flushes it once it holds 64 KiB or more. Reading, seeking
 * and the end-of-file test flush first, so that they act on the file's real position. A short
 * write sets m_failed, which nothing resets.
 */
#include "engine/host/buffered_app_io.h"

namespace zentor {

size_t BufferedAppIO::Write(const void* data, size_t item_size, size_t count) {
  if (m_failed) return 0;
  m_gathered.append(static_cast<const char*>(data), item_size * count);
  if (m_gathered.size() >= kCapacity && !Flush()) return 0;
  return count;
}

bool BufferedAppIO::Flush() {
  if (!m_failed && !m_gathered.empty()) {
    m_failed = m_file.Write(m_gathered.data(), 1, m_gathered.size()) != m_gathered.size();
    // Cleared after a short write too, so the unwritten rest is not sent again.
    m_gathered.clear();
  }
  return !m_failed;
}

size_t BufferedAppIO::Read(void* buffer, size_t item_size, size_t count) {
  std::ignore = Flush();
  return m_file.Read(buffer, item_size, count);
}

bool BufferedAppIO::Seek(int32_t offset, SeekOrigin origin) {
  return Flush() && m_file.Seek(offset, origin);
}

uint8_t BufferedAppIO::GetChar() {
  std::ignore = Flush();
  return m_file.GetChar();
}

void BufferedAppIO::UngetChar(uint8_t byte) {
  m_file.UngetChar(byte);
}

bool BufferedAppIO::IsEOF() {
  std::ignore = Flush();
  return m_file.IsEOF();
}

}  // namespace zentor
