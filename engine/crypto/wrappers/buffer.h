#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/crypto/toolkit/memory.h"

namespace zentor::SCE {

// A block of fixed capacity, overwritten with 0xFF before it is freed.
class Memory {
 public:
  explicit Memory(size_t capacity) : m_data(capacity) {}
  Memory(ByteSpan data, size_t capacity);
  Memory(Memory&& other) noexcept
      : m_data(std::move(other.m_data)), m_length(std::exchange(other.m_length, 0)) {}
  Memory& operator=(Memory&& other) noexcept;
  ~Memory() { Wipe(); }

  void Wipe() { ctMemSet(m_data, 0xFF); }

 private:
  friend class Buffer;

  std::vector<uint8_t> m_data;
  size_t m_length = 0;
};

// The byte string that the secure content engine passes around.
class Buffer {
 public:
  struct Parts;

  // Empty, with room for `capacity` bytes.
  explicit Buffer(size_t capacity = 0) : m_memory(capacity) {}
  explicit Buffer(ByteSpan data) : m_memory(data, data.size()) {}

  // The whole capacity, to be filled before SetLength.
  MutableBytes Data() { return m_memory.m_data; }
  // The bytes in use.
  ByteSpan Bytes() const { return {m_memory.m_data.data(), Length()}; }
  size_t Length() const { return m_memory.m_length; }
  // No more than the capacity.
  void SetLength(size_t length);
  // Keeps the length.
  void Wipe() { m_memory.Wipe(); }

  bool Equals(const Buffer& other) const;
  // Nothing when `other` is empty.
  std::optional<Buffer> Concat(const Buffer& other) const;
  // Copies of the first `count` bytes and of the rest.
  Parts Split(size_t count) const;

 private:
  Memory m_memory;
};

// A part that would be empty is absent.
struct Buffer::Parts {
  std::optional<Buffer> first;
  std::optional<Buffer> rest;
};

// Fills a buffer through a toolkit operation's update and final steps; nothing when either fails.
template <typename Update, typename Final>
std::optional<Buffer> FillBuffer(size_t capacity, Update update, Final final) {
  if (capacity == 0) return std::nullopt;
  Buffer buffer(capacity);
  const CtOutput head = update(buffer.Data());
  if (ctFailed(head.status)) return std::nullopt;
  const CtOutput tail = final(buffer.Data().subspan(head.length));
  if (ctFailed(tail.status)) return std::nullopt;
  buffer.SetLength(head.length + tail.length);
  return buffer;
}

}  // namespace zentor::SCE
