// The fields of the card exchange.
//
// A message is a run of fields whose types both sides know beforehand; nothing on the wire names them.
// Numbers are big-endian. A text is its 32-bit length, its bytes and a NUL. A field that cannot be written or
// read fails the whole message, and every later field with it, so a caller may check once at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zentor {

inline constexpr size_t kMaxZacTextLength = 65535;

class ZacFieldWriter {
 public:
  // The message may grow to `capacity` bytes.
  explicit ZacFieldWriter(size_t capacity) : m_capacity(capacity) {}

  void PutZacField(int32_t number);  // A count, an amount or a time.
  void PutZacField(double number);
  void PutZacField(std::string_view text);
  void PutZacField(std::span<const uint8_t> raw);

  bool Failed() const { return m_failed; }
  std::span<const uint8_t> Bytes() const { return m_bytes; }

 private:
  // The next `size` bytes of the message, zeroed; empty after a failure.
  std::span<uint8_t> Extend(size_t size);

  std::vector<uint8_t> m_bytes;
  size_t m_capacity;
  bool m_failed = false;
};

// A field that fails comes back as zero or empty.
class ZacFieldReader {
 public:
  // Borrows the bytes.
  explicit ZacFieldReader(std::span<const uint8_t> message) : m_rest(message) {}

  void GetZacField(int32_t& number);
  void GetZacField(double& number);
  void GetZacField(std::string_view& text);  // Points into the message.
  void GetZacField(std::string& text, size_t max_length);
  void GetZacField(std::span<uint8_t> raw);

  // The length that the next field, a text, claims to have.
  std::optional<uint32_t> PeekTextLength() const;

  bool Failed() const { return m_failed; }
  size_t BytesLeft() const { return m_failed ? 0 : m_rest.size(); }

 private:
  // The next `size` bytes of the message; empty after a failure.
  std::span<const uint8_t> Take(size_t size);

  std::span<const uint8_t> m_rest;
  bool m_failed = false;
};

}  // namespace zentor
