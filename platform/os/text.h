// Small operations on UTF-8 text. Case and white space are ASCII's, whatever the locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentor {

constexpr bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
constexpr bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
constexpr char ToUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char ToLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string ToUpper(std::string_view text);
std::string ToLower(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);
// False for an empty text.
bool IsAllDigits(std::string_view text);
// The number of bytes of the character that the text begins with; 0 when that is not UTF-8.
size_t Utf8CharacterSize(std::string_view text);
// The number of characters in UTF-8 text, of which each byte that is not UTF-8 counts as one.
size_t CharacterCount(std::string_view text);

// The following give a view into their argument.

// At most `max_bytes` of the text, without splitting a character.
std::string_view Cut(std::string_view text, size_t max_bytes);
// Like substr, but a start past the end gives an empty text.
std::string_view Slice(std::string_view text, size_t start, size_t count = std::string_view::npos);
std::string_view UpToNul(std::string_view text);
// Without trailing blanks.
std::string_view TrimString(std::string_view text);
std::string_view TrimStringTrailingChar(std::string_view text, char c);
// Without leading white space.
std::string_view TrimStringLeading(std::string_view text);
std::string_view TrimStringLeadingChar(std::string_view text, char c);
// Without white space at either end.
std::string_view Trim(std::string_view text);
// Always at least one piece, and an empty one between two separators. At most `most_pieces`, of which the
// last then holds the rest of the text: a reader of outside text asks for no more than it needs.
std::vector<std::string_view> Split(std::string_view text, char separator,
                                    size_t most_pieces = std::numeric_limits<size_t>::max());

// The number that the text begins with, after white space and a sign: 0 when there is none, the nearest
// 32-bit value when it is too large.
int32_t LeadingNumber(std::string_view text);
// The number that the whole text is.
std::optional<int64_t> ParseNumber(std::string_view text, int base = 10);

// The text as one word of a shell command, quoted where it needs to be.
std::string ShellWord(std::string_view text);

// For logs and dumps: '*' in place of all but the last four characters.
std::string MaskAllButLastFour(std::string_view text);
// For a terminal: a blank in place of each control character (the bidirectional ones included), '?' in place
// of each byte that is not UTF-8.
std::string Printable(std::string_view text);

}  // namespace zentor
