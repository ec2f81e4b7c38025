#pragma once

#include <string>
#include <string_view>

#include "engine/core/record_dump.h"

namespace zentor {

// Writes the text and a NUL, as the dumps of some record types end each of their pieces.
inline void LogPiece(AppIO& out, std::string_view text) {
  LogText(out, std::string(text) + '\0');
}

}  // namespace zentor
