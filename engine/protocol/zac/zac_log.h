// The card-download log: a plain trace of the card sessions. The process has one, and while it is closed
// nothing is written. Mask account numbers and tax ids before they go into it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <fmt/printf.h>

namespace zentor {

// False when it is open already, or cannot be opened.
bool ZacOpenLogFile();

// False when it was not open.
bool ZacCloseLogFile();

// Makes the log the old log. One whose size cannot be read counts as full.
void ZacDeleteLogFile(bool only_if_full);

// A line is cut to 255 bytes.
bool ZacLogLine(std::string_view text);

// Gives the length of the formatted text, whether or not the log is open.
template <typename... Args>
size_t ZacLogPrintf(const char* format, const Args&... args) {
  const std::string text = fmt::sprintf(format, args...);
  ZacLogLine(text);
  return text.size();
}

}  // namespace zentor
