#include "engine/core/stretchy_string.h"

#include <algorithm>
#include <string>

#include <fmt/printf.h>

#include "platform/os/text.h"

namespace zentor {

void StretchyString::StretchToFit(size_t length) {
  m_text.reserve(length);
}

std::span<char> StretchyString::BeginAppend(size_t count) {
  m_text.append(count, '\0');
  return std::span(m_text).last(count);
}

void StretchyString::SetLength(size_t length) {
  m_text.resize(std::min(length, m_text.size()));
}

void StretchyString::UpdateLength() {
  SetLength(m_text.find('\0'));
}

void StretchyString::AppendSubStr(std::string_view text, size_t start, size_t count) {
  m_text += Slice(text, start, count);
}

void StretchyString::AppendNum(int64_t value) {
  m_text += std::to_string(value);
}

void StretchyString::AppendNum(std::string_view format, uint32_t value) {
  m_text += fmt::sprintf(format, value);
}

void StretchyString::PadLeft(size_t width, char fill) {
  if (m_text.size() < width) m_text.insert(0, width - m_text.size(), fill);
}

void StretchyString::Expand(std::string_view pattern, std::initializer_list<std::string_view> strings) {
  constexpr std::string_view kMarker = "%%";
  constexpr size_t kMaxDigits = 2;

  std::string result = pattern.data() == m_text.data() ? "" : m_text;
  for (size_t at; (at = pattern.find(kMarker)) != std::string_view::npos;) {
    result += pattern.substr(0, at);
    pattern.remove_prefix(at + kMarker.size());
    const auto number = static_cast<size_t>(std::max(0, LeadingNumber(pattern.substr(0, kMaxDigits))));
    if (number >= 1 && number <= strings.size()) result += strings.begin()[number - 1];
    pattern = Slice(pattern, number < 10 ? 1 : kMaxDigits);
  }
  m_text = result.append(pattern);
}

}  // namespace zentor
