// The host's texts. The engine has no wording of its own for anything that a user reads.
#pragma once

#include <string>
#include <string_view>

#include <fmt/printf.h>

#include "engine/core/stretchy_string.h"
#include "engine/host/text_id.h"

namespace zentor {

// The text, in one of ten buffers that are used in turn: it stays valid for nine further calls.
const char* DODGS(TextId id);

// The text, cut to `max_length`.
std::string CopyHostString(TextId id, size_t max_length);

// The text with its printf fields filled in. One whose fields do not suit the arguments is given as it is.
std::string FormatTextArgs(TextId id, fmt::printf_args args);

template <typename... Args>
std::string FormatText(TextId id, const Args&... args) {
  return FormatTextArgs(id, fmt::make_printf_args(args...));
}

// The text with "%%1", "%%2" and so on replaced by the strings.
template <typename... Strings>
std::string FillText(TextId id, const Strings&... strings) {
  StretchyString text;
  text.InsertStrings(DODGS(id), strings...);
  return text.Str();
}

}  // namespace zentor
