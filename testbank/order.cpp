#include "testbank/order.h"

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

}  // namespace zentor::testbank
