#pragma once

#include <functional>
#include <utility>

#include "engine/crypto/toolkit/memory.h"

namespace zentor {

// The decoder's input: bytes in memory, or a window that moves over a stream.
class BerSource {
 public:
  // Fills the buffer and gives the number of bytes read, which is short only at the end of the stream.
  using Reader = std::function<size_t(MutableBytes buffer)>;

  explicit BerSource(ByteSpan data) : m_unread(data) {}
  explicit BerSource(Reader reader) : m_reader(std::move(reader)), m_ended(false) {}
  BerSource(const BerSource&) = delete;
  BerSource& operator=(const BerSource&) = delete;

  bool IsStream() const { return m_reader != nullptr; }
  // How much has been skipped.
  size_t Position() const { return m_position; }

  // All that is at hand, which is at least `count` bytes unless the input ends first. Of a stream, it is
  // valid until the window moves: in Refill, or in a Peek for more.
  ByteSpan Peek(size_t count);
  // No more than is at hand.
  ByteSpan Take(size_t count);
  void Refill();

 private:
  Reader m_reader;
  bool m_ended = true;
  SecureBytes m_window;
  ByteSpan m_unread;
  size_t m_position = 0;
};

}  // namespace zentor
