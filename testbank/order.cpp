#include "testbank/order.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include <fmt/format.h>

#include "platform/os/text.h"

namespace zentor::testbank {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

Order::Order(std::string_view line) {
  for (size_t at = 0;;) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at == line.size()) return;
    std::string word;
    if (line[at] != '"') {
      while (at < line.size() && !IsBlank(line[at])) word += line[at++];
    } else {
      // Within quotes a backslash keeps a quote or a backslash; any other stays as it is, as in "\n".
      for (++at; at < line.size() && line[at] != '"'; ++at) {
        if (line[at] == '\\' && at + 1 < line.size() && (line[at + 1] == '"' || line[at + 1] == '\\')) ++at;
        word += line[at];
      }
      // A quote that is not closed, or a word that goes on after it, makes no order.
      if (at == line.size() || (at + 1 < line.size() && !IsBlank(line[at + 1]))) {
        m_words.clear();
        return;
      }
      ++at;
    }
    m_words.push_back(std::move(word));
  }
}

std::string Order::Argument(size_t index, std::string_view absent) const {
  return index + 1 < m_words.size() ? m_words[index + 1] : std::string(absent);
}

std::optional<int32_t> Order::Number(size_t index, int32_t least, std::string_view absent) const {
  const std::string word = Argument(index, absent);
  const std::optional<int64_t> number = ParseNumber(word);
  if (!number || *number < least || *number > std::numeric_limits<int32_t>::max()) {
    (void)Refuse(index, fmt::format("a whole number of {} or more", least));
    return std::nullopt;
  }
  return static_cast<int32_t>(*number);
}

bool Order::Refuse(size_t index, std::string_view wanted) const {
  if (m_refusal->empty()) *m_refusal = fmt::format("\"{}\" is not {}", Argument(index), wanted);
  return false;
}

Order Order::After(size_t count) const {
  Order rest;
  rest.m_refusal = m_refusal;
  rest.m_words.assign(m_words.begin() + static_cast<ptrdiff_t>(std::min(count, m_words.size())),
                      m_words.end());
  return rest;
}

}  // namespace zentor::testbank
