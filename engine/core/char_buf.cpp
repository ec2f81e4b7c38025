#include "engine/core/char_buf.h"

#include <algorithm>

#include "platform/os/text.h"

namespace zentor {

CharBuf& CharBuf::operator=(const CharBuf& other) {
  if (this == &other) return *this;
  m_chars.resize(std::max(m_chars.size(), other.m_chars.size()));
  std::copy(other.m_chars.begin(), other.m_chars.end(), m_chars.begin());
  return *this;
}

CharBuf& CharBuf::operator=(std::string_view text) {
  m_chars.resize(std::max(m_chars.size(), text.size() + 1));
  *std::copy(text.begin(), text.end(), m_chars.begin()) = '\0';
  return *this;
}

std::string_view CharBuf::View() const {
  return UpToNul({m_chars.data(), m_chars.size()});
}

}  // namespace zentor
