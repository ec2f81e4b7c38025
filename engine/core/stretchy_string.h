#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "platform/ofx/values/oe_string.h"

namespace zentor {

// The engine's general string: an OEString that can also append numbers, pad itself and fill in the
// numbered placeholders of the host's texts.
class StretchyString : public OEString {
 public:
  using OEString::OEString;
  StretchyString() = default;
  StretchyString(const OEString& text) : OEString(text) {}

  // Makes room for a text of that length.
  void StretchToFit(size_t length);
  // Gives room to write `count` more characters, of which EndAppend keeps those before the first NUL.
  std::span<char> BeginAppend(size_t count);
  void EndAppend() { UpdateLength(); }
  // Cuts a longer text.
  void SetLength(size_t length);
  // Cuts the text at its first NUL.
  void UpdateLength();

  // Appends `pattern` with "%%1" replaced by the first string, "%%2" by the second and so on; a placeholder
  // without a string is dropped. When `pattern` is this string's own text, the result replaces it.
  template <typename... Strings>
  void InsertStrings(std::string_view pattern, const Strings&... strings) {
    Expand(pattern, {std::string_view(strings)...});
  }

  // By default up to the text's end. A start past the end appends nothing.
  void AppendSubStr(std::string_view text, size_t start, size_t count = std::string_view::npos);
  void AppendNum(int64_t value);
  // `format` is a printf format of the program's own.
  void AppendNum(std::string_view format, uint32_t value);
  void PadLeft(size_t width, char fill);

 private:
  void Expand(std::string_view pattern, std::initializer_list<std::string_view> strings);
};

}  // namespace zentor
