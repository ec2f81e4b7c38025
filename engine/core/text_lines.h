// Line-oriented text files and fixed-width fields.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/os/text.h"

namespace zentor {

class AppIO;

// Reads the next line that does not begin with ';'. Any two of CR and LF make one line end. False, with
// what was read left in `line`, at the end of the file (a byte 255 is one) and for a line that reaches
// `max_length`. `lines_read`, when given, grows by the lines that were read, those skipped included.
[[nodiscard]] bool GetTxtline(AppIO& file, std::string& line, size_t max_length,
                              size_t* lines_read = nullptr);
// True when the last GetTxtline gave false.
bool txtln_eof();

// A field of a line, of at most 79 characters: as much of it as the line holds.
std::string_view txtln_str(std::string_view line, size_t start, size_t width);
// The number that such a field begins with, or 0.
int32_t txtln_int(std::string_view line, size_t start, size_t width);
int32_t txtln_lng(std::string_view line, size_t start, size_t width);
double txtln_dbl(std::string_view line, size_t start, size_t width);
float txtln_flt(std::string_view line, size_t start, size_t width);

struct DelimitedField {
  std::string_view text;
  size_t next = 0;  // Where the following field starts; 0 when the line has no more.
};
// The field that ends at the delimiter, at the line's end or after `max_length` characters.
DelimitedField txtln_str_delim(std::string_view line, size_t start, size_t max_length, char delimiter);

struct KeyValue {
  std::string_view key;
  std::string_view value;
};
// Splits "key = value" at the first '='; nullopt when there is none, or nothing before it.
std::optional<KeyValue> txtln_tuple(std::string_view line);

// The first `count` characters, without trailing blanks.
std::string_view TrimString_n(std::string_view text, size_t count);
std::string BlankString(int count);

enum class TXL_FIELD_ALIGNMENT { kLeft = 0, kRight = 1 };

// The text as a field of exactly `width` characters. A longer text is cut or, given an `overflow`
// character, replaced by a run of it.
std::string TXLWriteField(std::string_view text, size_t width,
                          TXL_FIELD_ALIGNMENT alignment = TXL_FIELD_ALIGNMENT::kLeft, char pad = ' ',
                          char overflow = '\0');
// Fills `field` with as much of the text as fits before a NUL, and then with NULs.
void TXLWriteTerminatedString(std::span<char> field, std::string_view text);

}  // namespace zentor
