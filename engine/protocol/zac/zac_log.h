// The card-download log: a plain trace of the card sessions. The process has one, and while it is closed
// nothing is written. Mask account numbers and tax ids before they go into it.
#pragma once

#include <string_view>

#include <fmt/printf.h>

namespace zentor {

// False when it is open already, or cannot be opened.
bool ZacOpenLogFile();

// False when it was not open.
bool ZacCloseLogFile();

// Makes the log the old log.
void ZacDeleteLogFile(bool only_if_full);

// A line is cut to 255 bytes.
bool ZacLogLine(std::string_view text);

template <typename... Args>
void ZacLogPrintf(const char* format, const Args&... args) {
  ZacLogLine(fmt::sprintf(format, args...));
}

}  // namespace zentor
