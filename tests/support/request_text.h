#pragma once

#include <string>
#include <string_view>

namespace zentor {

// What follows the first `label`, such as "<TRNUID>" or "NEWFILEUID:", up to the end of its line or element.
inline std::string ValueAfter(std::string_view text, std::string_view label) {
  const size_t start = text.find(label);
  if (start == std::string_view::npos) return {};
  text.remove_prefix(start + label.size());
  return std::string(text.substr(0, text.find_first_of("<\r\n")));
}

}  // namespace zentor
