#include "testbank/order.h"

#include <algorithm>
#include <cstddef>
#include <iomanip>
#include <sstream>

namespace zentor::testbank {

Order::Order(std::string_view line) {
  std::istringstream stream{std::string(line)};
  for (std::string word; stream >> std::quoted(word);) m_words.push_back(word);
}

std::string Order::Argument(size_t index, std::string_view absent) const {
  return index + 1 < m_words.size() ? m_words[index + 1] : std::string(absent);
}

Order Order::After(size_t count) const {
  Order rest;
  rest.m_words.assign(m_words.begin() + static_cast<ptrdiff_t>(std::min(count, m_words.size())),
                      m_words.end());
  return rest;
}

}  // namespace zentor::testbank
