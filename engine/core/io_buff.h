#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "platform/os/bytes.h"

namespace zentor {

enum class IOB_RETCD : int16_t {
  kOk = 0,
  kOutOfRoom = -9996,  // Also a read past the data.
  kCannotGrow = -9997,
  kNoBlock = -9998,
};

// Whether a buffer reads its caller's bytes where they are, or keeps a copy.
enum class BytesUse { kBorrow, kCopy };

// A block of bytes with a cursor. Values are little-endian. A failed read or write changes nothing.
class IoBuffBig {
 public:
  static constexpr uint32_t kMaxSize = 4'000'000;

  // An empty buffer that grows in the host's memory. A size of 0 means one step, and with it a step of 0
  // means 512.
  IoBuffBig() : IoBuffBig(0, 0) {}
  IoBuffBig(uint32_t initial_size, uint32_t grow_by);
  // Reads and writes the caller's block, which never grows and counts as full of data.
  explicit IoBuffBig(std::span<uint8_t> block);
  // Borrowed bytes can only be read. A copy can grow, and its cursor starts at its end.
  IoBuffBig(ByteSpan bytes, BytesUse use);
  IoBuffBig(IoBuffBig&& other) noexcept;
  IoBuffBig& operator=(IoBuffBig&& other) noexcept;
  virtual ~IoBuffBig();

  virtual uint32_t GetMaxBufferSize() const { return kMaxSize; }

  [[nodiscard]] IOB_RETCD Write(char value);
  [[nodiscard]] IOB_RETCD Write(int16_t value);
  [[nodiscard]] IOB_RETCD Write(int32_t value);
  [[nodiscard]] IOB_RETCD Write(double value);
  // The text and a NUL.
  [[nodiscard]] IOB_RETCD Write(std::string_view text);
  [[nodiscard]] IOB_RETCD Write(ByteSpan bytes);

  [[nodiscard]] IOB_RETCD Read(char& value);
  [[nodiscard]] IOB_RETCD Read(int16_t& value);
  [[nodiscard]] IOB_RETCD Read(int32_t& value);
  [[nodiscard]] IOB_RETCD Read(double& value);
  // Fills all of `bytes`.
  [[nodiscard]] IOB_RETCD Read(std::span<uint8_t> bytes);
  // Copies a text with its NUL. What does not fit stays for the next read, and `text` then has no NUL.
  [[nodiscard]] IOB_RETCD Read(std::span<char> text);

  // Moves the cursor, no further than the block's ends, and returns it.
  uint32_t BufferOffset(int32_t delta = 0);
  [[nodiscard]] IOB_RETCD GrowTo(uint32_t capacity);
  // Moves to another block of the caller's. An owning buffer stays as it is.
  void Set(std::span<uint8_t> block);
  // Sets the capacity, at most to the real block's, and drops data beyond it. 0 means the cursor.
  void SetBufferSize(uint32_t size);

  uint32_t Cursor() const { return m_state.cursor; }
  uint32_t Length() const { return m_state.length; }
  uint32_t Capacity() const { return m_state.capacity; }
  // All the data, and the data after the cursor; valid until the next write.
  ByteSpan Bytes() const { return {m_state.block, m_state.length}; }
  ByteSpan Unread() const;

  // Drops the data from `length` on.
  void Truncate(uint32_t length);

 protected:
  static constexpr std::array<uint8_t, 1> kNul{};

  // Writes all of the pieces, or nothing.
  [[nodiscard]] IOB_RETCD WriteAll(std::initializer_list<ByteSpan> pieces);
  void SetCursor(uint32_t cursor) { m_state.cursor = cursor; }

 private:
  struct State {
    uint8_t* block = nullptr;
    uint32_t block_size = 0;
    uint32_t capacity = 0;
    uint32_t grow_by = 0;
    uint32_t length = 0;
    uint32_t cursor = 0;
    bool owned = false;
    bool read_only = false;
  };

  bool Contains(ByteSpan bytes) const;
  [[nodiscard]] IOB_RETCD Reserve(size_t size);
  void Attach(ByteSpan block, uint32_t limit);
  [[nodiscard]] bool Grow(uint32_t capacity);
  [[nodiscard]] bool Resize(uint32_t capacity);

  State m_state;
};

// The same buffer, growing to 64 KiB at most.
class IoBuff2 : public IoBuffBig {
 public:
  static constexpr uint32_t kMaxSize = 65'536;

  using IoBuffBig::IoBuffBig;

  uint32_t GetMaxBufferSize() const override { return kMaxSize; }
  bool CanGrowBuffer(uint32_t bytes) const { return uint64_t{Capacity()} + bytes < GetMaxBufferSize(); }
};

}  // namespace zentor
