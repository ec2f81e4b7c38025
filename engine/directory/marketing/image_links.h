#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zentor {

inline constexpr size_t kMaxImageLinks = 16;

// The sources of the first images of a marketing page, in order. It reads the plain HTML that such pages are
// written in: attributes are parted by blanks, and a value that has a '/' needs quotes.
std::vector<std::string> FindImageLinks(std::string_view html);

}  // namespace zentor
