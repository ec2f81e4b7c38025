#include "engine/crypto/ber/ber_source.h"

#include <algorithm>

namespace zentor {
namespace {

constexpr size_t kWindowSize = 32'000;
constexpr size_t kRoomBeyondElement = 50;

}  // namespace

ByteSpan BerSource::Peek(size_t count) {
  while (m_unread.size() < count && !m_ended) {
    // The count may be a lie of the input's, so the window grows only as fast as the stream fills it.
    if (!m_window.empty() && m_unread.size() == m_window.size()) {
      m_window.resize(std::min(2 * m_window.size(), count + kRoomBeyondElement));
      m_unread = ByteSpan(m_window).first(m_unread.size());
    }
    Refill();
  }
  return m_unread;
}

ByteSpan BerSource::Take(size_t count) {
  m_position += count;
  return TakeFront(m_unread, count);
}

void BerSource::Refill() {
  if (m_ended) return;
  if (m_window.empty()) m_window.resize(kWindowSize);
  ctMemMove(m_window, m_unread);
  const MutableBytes room = MutableBytes(m_window).subspan(m_unread.size());
  const size_t count = std::min(m_reader(room), room.size());
  m_ended = count < room.size();
  m_unread = ByteSpan(m_window).first(m_unread.size() + count);
}

}  // namespace zentor
