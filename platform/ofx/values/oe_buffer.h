#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zentor {

// The bytes of a request, a response or a file. Writing always appends; reading has a position of its own.
class OEBuffer {
 public:
  OEBuffer() = default;
  explicit OEBuffer(std::string_view bytes) : m_bytes(bytes) {}

  void Write(std::string_view bytes) { m_bytes += bytes; }
  void Write(std::span<const uint8_t> bytes) { m_bytes.append(bytes.begin(), bytes.end()); }

  // Overwrites the bytes, which may hold a PIN, and leaves the buffer empty.
  void Clear();

  // These last until the next Write or Clear. A NUL follows the bytes.
  std::string_view View() const { return m_bytes; }
  std::span<const uint8_t> Bytes() const;
  const char* GetBufferPtr() const { return m_bytes.c_str(); }

  uint32_t GetBufferSize() const { return static_cast<uint32_t>(m_bytes.size()); }
  bool IsEmpty() const { return m_bytes.empty(); }

  // Moves the read position. It does not shorten the buffer.
  void SetBufferOffset(uint32_t offset) { m_read_offset = offset; }

  // The byte at the read position, which moves on; nothing at the end.
  std::optional<char> Read();

 private:
  std::string m_bytes;
  uint32_t m_read_offset = 0;
};

}  // namespace zentor
