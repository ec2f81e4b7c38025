#include "engine/core/io_buff.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/host/app_mem.h"
#include "engine/host/globals.h"

namespace zentor {
namespace {

constexpr uint32_t kDefaultGrowBy = 512;

template <typename Integer>
IOB_RETCD WriteInteger(IoBuffBig& buff, Integer value) {
  return buff.Write(ToLittleEndian(value));
}

template <typename Integer>
IOB_RETCD ReadInteger(IoBuffBig& buff, Integer& value) {
  std::array<uint8_t, sizeof(Integer)> bytes;
  const IOB_RETCD result = buff.Read(bytes);
  if (result == IOB_RETCD::kOk) value = LoadLittleEndian<Integer>(bytes);
  return result;
}

}  // namespace

IoBuffBig::IoBuffBig(uint32_t initial_size, uint32_t grow_by) {
  m_state.owned = true;
  m_state.grow_by = initial_size == 0 && grow_by == 0 ? kDefaultGrowBy : grow_by;
  // Without memory now, the first write tries again and reports it.
  std::ignore = Resize(std::min(initial_size != 0 ? initial_size : m_state.grow_by, kMaxSize));
}

IoBuffBig::IoBuffBig(std::span<uint8_t> block) {
  Attach(block, kMaxSize);
}

IoBuffBig::IoBuffBig(ByteSpan bytes, BytesUse use) {
  if (use == BytesUse::kBorrow) {
    Attach(bytes, kMaxSize);
    m_state.read_only = true;
    return;
  }
  m_state.owned = true;
  const auto size = static_cast<uint32_t>(std::min<size_t>(bytes.size(), kMaxSize));
  if (!Resize(std::max<uint32_t>(size, 1))) return;
  std::copy_n(bytes.data(), size, m_state.block);
  m_state.length = m_state.cursor = size;
}

IoBuffBig::IoBuffBig(IoBuffBig&& other) noexcept : m_state(std::exchange(other.m_state, {})) {}

IoBuffBig& IoBuffBig::operator=(IoBuffBig&& other) noexcept {
  std::swap(m_state, other.m_state);
  return *this;
}

IoBuffBig::~IoBuffBig() {
  if (m_state.owned) TheAppMem().FreeReallocBlock(m_state.block);
}

IOB_RETCD IoBuffBig::Write(char value) {
  return WriteInteger(*this, value);
}
IOB_RETCD IoBuffBig::Write(int16_t value) {
  return WriteInteger(*this, value);
}
IOB_RETCD IoBuffBig::Write(int32_t value) {
  return WriteInteger(*this, value);
}
IOB_RETCD IoBuffBig::Write(double value) {
  return WriteInteger(*this, std::bit_cast<uint64_t>(value));
}

IOB_RETCD IoBuffBig::Write(std::string_view text) {
  return WriteAll({AsBytes(text), kNul});
}

IOB_RETCD IoBuffBig::Write(ByteSpan bytes) {
  return WriteAll({bytes});
}

IOB_RETCD IoBuffBig::WriteAll(std::initializer_list<ByteSpan> pieces) {
  size_t size = 0;
  for (ByteSpan piece : pieces) size += piece.size();

  // Growing moves the block, and writing changes it, so bytes that lie in it are set aside first.
  std::vector<uint8_t> joined;
  if (std::any_of(pieces.begin(), pieces.end(), [this](ByteSpan piece) { return Contains(piece); })) {
    for (ByteSpan piece : pieces) joined.insert(joined.end(), piece.begin(), piece.end());
    return Write(joined);
  }

  if (const IOB_RETCD result = Reserve(size); result != IOB_RETCD::kOk) return result;
  if (m_state.cursor > m_state.length) {
    std::fill(m_state.block + m_state.length, m_state.block + m_state.cursor, 0);
  }
  for (ByteSpan piece : pieces) {
    std::copy(piece.begin(), piece.end(), m_state.block + m_state.cursor);
    m_state.cursor += static_cast<uint32_t>(piece.size());
  }
  m_state.length = std::max(m_state.length, m_state.cursor);
  return IOB_RETCD::kOk;
}

IOB_RETCD IoBuffBig::Read(char& value) {
  return ReadInteger(*this, value);
}
IOB_RETCD IoBuffBig::Read(int16_t& value) {
  return ReadInteger(*this, value);
}
IOB_RETCD IoBuffBig::Read(int32_t& value) {
  return ReadInteger(*this, value);
}

IOB_RETCD IoBuffBig::Read(double& value) {
  auto bits = std::bit_cast<uint64_t>(value);
  const IOB_RETCD result = ReadInteger(*this, bits);
  value = std::bit_cast<double>(bits);
  return result;
}

IOB_RETCD IoBuffBig::Read(std::span<uint8_t> bytes) {
  const ByteSpan unread = Unread();
  if (unread.size() < bytes.size()) return IOB_RETCD::kOutOfRoom;
  std::copy_n(unread.begin(), bytes.size(), bytes.begin());
  m_state.cursor += static_cast<uint32_t>(bytes.size());
  return IOB_RETCD::kOk;
}

IOB_RETCD IoBuffBig::Read(std::span<char> text) {
  std::string_view unread = AsText(Unread());
  if (unread.empty()) {
    if (!text.empty()) text[0] = '\0';
    return IOB_RETCD::kOutOfRoom;
  }
  if (const size_t nul = unread.find('\0'); nul != std::string_view::npos) unread = unread.substr(0, nul + 1);
  m_state.cursor += static_cast<uint32_t>(unread.copy(text.data(), text.size()));
  return IOB_RETCD::kOk;
}

ByteSpan IoBuffBig::Unread() const {
  return Bytes().subspan(std::min(m_state.cursor, m_state.length));
}

uint32_t IoBuffBig::BufferOffset(int32_t delta) {
  m_state.cursor =
      static_cast<uint32_t>(std::clamp<int64_t>(int64_t{m_state.cursor} + delta, 0, m_state.capacity));
  return m_state.cursor;
}

IOB_RETCD IoBuffBig::GrowTo(uint32_t capacity) {
  return capacity <= m_state.capacity || Grow(capacity) ? IOB_RETCD::kOk : IOB_RETCD::kCannotGrow;
}

void IoBuffBig::Set(std::span<uint8_t> block) {
  if (!m_state.owned) Attach(block, GetMaxBufferSize());
}

void IoBuffBig::SetBufferSize(uint32_t size) {
  m_state.capacity = std::min(size != 0 ? size : m_state.cursor, m_state.block_size);
  Truncate(m_state.capacity);
}

void IoBuffBig::Truncate(uint32_t length) {
  m_state.length = std::min(m_state.length, length);
  m_state.cursor = std::min(m_state.cursor, length);
}

IOB_RETCD IoBuffBig::Reserve(size_t size) {
  if (m_state.read_only) return IOB_RETCD::kOutOfRoom;
  const size_t end = m_state.cursor + size;
  if (end > m_state.capacity) {
    if (!m_state.owned || end >= GetMaxBufferSize()) return IOB_RETCD::kOutOfRoom;
    if (!Grow(static_cast<uint32_t>(end))) {
      return m_state.grow_by != 0 ? IOB_RETCD::kCannotGrow : IOB_RETCD::kOutOfRoom;
    }
  }
  return m_state.block != nullptr ? IOB_RETCD::kOk : IOB_RETCD::kNoBlock;
}

bool IoBuffBig::Contains(ByteSpan bytes) const {
  const std::less<const uint8_t*> before;
  return !bytes.empty() && !before(bytes.data(), m_state.block) &&
         before(bytes.data(), m_state.block + m_state.block_size);
}

void IoBuffBig::Attach(ByteSpan block, uint32_t limit) {
  const auto size = static_cast<uint32_t>(std::min<size_t>(block.size(), limit));
  // Whoever attaches constant bytes marks the buffer read-only.
  m_state = {
      .block = const_cast<uint8_t*>(block.data()), .block_size = size, .capacity = size, .length = size};
}

bool IoBuffBig::Grow(uint32_t capacity) {
  const uint32_t limit = GetMaxBufferSize();
  if (!m_state.owned || capacity > limit) return false;
  const uint64_t one_step = uint64_t{m_state.capacity} + m_state.grow_by;
  return Resize(static_cast<uint32_t>(std::clamp<uint64_t>(one_step, capacity, limit)));
}

bool IoBuffBig::Resize(uint32_t capacity) {
  void* const block = TheAppMem().ReallocBlock(m_state.block, capacity);
  if (block == nullptr) return false;
  m_state.block = static_cast<uint8_t*>(block);
  m_state.block_size = m_state.capacity = capacity;
  return true;
}

}  // namespace zentor
