// Between UTF-8 and Windows-1252, which also serves for ISO-8859-1 and ASCII.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zentor {

enum class OECharset {
  kAscii,
  kUtf8,
  kDamagedUtf8,  // UTF-8 for the most part, as when a bank cuts a name in the middle of a character.
  kWindows1252,
};

// As people know them.
constexpr std::string_view kOEUtf8Name = "UTF-8";
constexpr std::string_view kOEWindows1252Name = "Windows-1252";

// By the bytes alone, since headers often name the wrong one.
OECharset DetectCharset(std::string_view bytes);

char32_t FromWindows1252(char c);

// Where UTF-8 is expected, a byte that is none is read as Windows-1252.
std::string ToUtf8(std::string_view bytes, OECharset charset);

// Nothing when the text has a character that Windows-1252 lacks.
std::optional<std::string> ToWindows1252(std::string_view utf8);

// The letter of Latin-1 (U+00A1 to U+00FF) that one of HTML's names stands for, as banks that export through
// their web pages write them; in their case.
std::optional<char32_t> Latin1EntityCharacter(std::string_view name);

// False, with nothing appended, for 0 and for a number that is no character.
[[nodiscard]] bool AppendUtf8(std::string& text, char32_t character);

}  // namespace zentor
