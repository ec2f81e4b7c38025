#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace zentor {

// A zeroed character buffer of a chosen size, with room for a final NUL. Assignment never shrinks it.
class CharBuf {
 public:
  static constexpr uint16_t kDefaultLength = 40;

  explicit CharBuf(uint16_t length = kDefaultLength) : m_chars(size_t{length} + 1) {}
  explicit CharBuf(std::string_view text) { *this = text; }
  CharBuf(const CharBuf&) = default;

  CharBuf& operator=(const CharBuf& other);
  CharBuf& operator=(std::string_view text);

  // The whole buffer, to write into.
  std::span<char> Chars() { return m_chars; }
  // The text up to its NUL.
  std::string_view View() const;

 private:
  std::vector<char> m_chars;
};

}  // namespace zentor
