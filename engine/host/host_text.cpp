/*
 * Loads host texts by id and, for printf texts, fills in their fields.
 */
#include "engine/host/host_text.h"

#include <array>

#include "engine/core/stretchy_string.h"
#include "engine/host/app_util.h"
#include "engine/host/globals.h"
#include "platform/os/text.h"

namespace zentor {

const char* DODGS(TextId id) {
  static std::array<StretchyString, 10> buffers;
  static size_t last_used = 0;
  // Stepping before use makes the first call take buffer 1 and the tenth buffer 0; the eleventh
  // overwrites buffer 1.
  last_used = (last_used + 1) % buffers.size();
  return TheAppUtil().LoadResString(buffers[last_used], id);
}

std::string CopyHostString(TextId id, size_t max_length) {
  StretchyString buffer;
  // The std::string is built while the local buffer still exists.
  return std::string(Cut(TheAppUtil().LoadResString(buffer, id), max_length));
}

std::string FormatTextArgs(TextId id, fmt::printf_args args) {
  const std::string_view format = DODGS(id);
  try {
    return fmt::vsprintf(format, args);
  } catch (const fmt::format_error&) {
    return std::string(format);
  }
}

}  // namespace zentor
