/*
 * Text helpers that trim, split, compare, parse and escape. Those that return a string_view point
 * into the caller's text, so it must outlive the result. Utf8CharacterSize is the base for all
 * that deals with whole characters: it gives 0 for bytes that are not valid UTF-8, and Cut,
 * CharacterCount and Printable each handle that 0 so that broken input neither stops them nor
 * makes them loop for ever.
 */
#include "platform/os/text.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace zentor {
namespace {

constexpr std::string_view kWhiteSpace = " \t\n\r\v\f";

// Every byte of a UTF-8 character after its first has the top bits 10.
constexpr bool IsContinuationByte(char c) {
  return (static_cast<uint8_t>(c) & 0xC0) == 0x80;
}

std::string_view WithoutLeading(std::string_view text, std::string_view characters) {
  // When nothing else is left the search gives npos, which Slice brings down to the end, so the
  // result is empty.
  return Slice(text, text.find_first_not_of(characters));
}

std::string_view WithoutTrailing(std::string_view text, std::string_view characters) {
  const size_t last = text.find_last_not_of(characters);
  return text.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

// The C0 and C1 controls, and the marks, embeddings, overrides and isolates that reorder the text around
// them.
bool IsControl(std::string_view character) {
  // Expects one whole, valid character, as Printable passes it; an empty one would be read out of
  // bounds.
  const auto byte = [character](size_t i) { return static_cast<uint8_t>(character[i]); };
  if (byte(0) < ' ' || byte(0) == 0x7F) return true;
  // U+0080 to U+009F are stored as C2 80 to C2 9F; from C2 A0 on the characters are printable.
  if (character.size() == 2) return byte(0) == 0xC2 && byte(1) < 0xA0;
  if (character.size() != 3 || byte(0) != 0xE2) return false;
  const bool marks = byte(1) == 0x80 && (byte(2) == 0x8E || byte(2) == 0x8F);     // U+200E, U+200F
  const bool embeddings = byte(1) == 0x80 && byte(2) >= 0xAA && byte(2) <= 0xAE;  // U+202A to U+202E
  const bool isolates = byte(1) == 0x81 && byte(2) >= 0xA6 && byte(2) <= 0xA9;    // U+2066 to U+2069
  return marks || embeddings || isolates;
}

}  // namespace

std::string ToUpper(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = ToUpper(c);
  return result;
}

std::string ToLower(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = ToLower(c);
  return result;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  // Given both ends, std::equal is false for texts of different lengths.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return ToUpper(x) == ToUpper(y); });
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  // A text shorter than the prefix is compared whole and differs in length.
  return EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

bool IsAllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

size_t Utf8CharacterSize(std::string_view text) {
  if (text.empty()) return 0;
  const auto first = static_cast<uint8_t>(text[0]);
  if (first < 0x80) return 1;
  // 80 to BF only continue a character, C0 and C1 could only begin an overlong form, and anything
  // above F4 lies past U+10FFFF.
  if (first < 0xC2 || first > 0xF4) return 0;
  const size_t size = first < 0xE0 ? 2 : first < 0xF0 ? 3 : 4;
  if (text.size() < size || !std::all_of(text.begin() + 1, text.begin() + size, IsContinuationByte)) return 0;

  const auto second = static_cast<uint8_t>(text[1]);
  // E0 80 80, for instance, would be a longer spelling of U+0000, so the second byte has a lower
  // bound.
  const bool overlong = (first == 0xE0 && second < 0xA0) || (first == 0xF0 && second < 0x90);
  // ED A0 begins the surrogates, which are no characters, and F4 90 would be U+110000, one past
  // the last code point.
  const bool no_character = (first == 0xED && second >= 0xA0) || (first == 0xF4 && second >= 0x90);
  return overlong || no_character ? 0 : size;
}

std::string_view Cut(std::string_view text, size_t max_bytes) {
  if (text.size() <= max_bytes) return text;
  // Looks for a character that begins up to three bytes before the limit and reaches over it; the
  // longest has four bytes. For 61 C3 A9 cut to 2, the character at 1 has size 2, more than the 1
  // byte left for it, so only 61 is kept.
  for (size_t back = 1; back <= std::min<size_t>(3, max_bytes); ++back) {
    if (Utf8CharacterSize(text.substr(max_bytes - back)) > back) return text.substr(0, max_bytes - back);
  }
  // No valid character spans the limit, so the cut is made right there.
  return text.substr(0, max_bytes);
}

size_t CharacterCount(std::string_view text) {
  size_t count = 0;
  // A byte that is not part of a valid character counts as one, which also makes sure that the
  // loop moves on.
  for (; !text.empty(); ++count) text.remove_prefix(std::max<size_t>(1, Utf8CharacterSize(text)));
  return count;
}

std::string_view Slice(std::string_view text, size_t start, size_t count) {
  // substr throws for a start past the end, so the start is limited to the size and the result is
  // empty instead.
  return text.substr(std::min(start, text.size()), count);
}

std::string_view UpToNul(std::string_view text) {
  // Without a NUL the count is npos, and the whole text is returned.
  return text.substr(0, text.find('\0'));
}

// Removes blanks at the end only; unlike Trim it leaves the start, tabs and line breaks alone.
std::string_view TrimString(std::string_view text) {
  return WithoutTrailing(text, " ");
}

std::string_view TrimStringTrailingChar(std::string_view text, char c) {
  return WithoutTrailing(text, {&c, 1});
}

std::string_view TrimStringLeading(std::string_view text) {
  return WithoutLeading(text, kWhiteSpace);
}

std::string_view TrimStringLeadingChar(std::string_view text, char c) {
  return WithoutLeading(text, {&c, 1});
}

std::string_view Trim(std::string_view text) {
  return WithoutTrailing(TrimStringLeading(text), kWhiteSpace);
}

std::vector<std::string_view> Split(std::string_view text, char separator, size_t most_pieces) {
  std::vector<std::string_view> pieces;
  // Stops one piece short of the limit, and the last piece takes the rest unsplit: "a:b:c" with a
  // limit of 2 gives "a" and "b:c".
  for (size_t end; pieces.size() + 1 < most_pieces && (end = text.find(separator)) != std::string_view::npos;
       text.remove_prefix(end + 1)) {
    pieces.push_back(text.substr(0, end));
  }
  // Added even when empty, so there is always at least one piece, and a separator at the end
  // yields an empty last one.
  pieces.push_back(text);
  return pieces;
}

int32_t LeadingNumber(std::string_view text) {
  using Limits = std::numeric_limits<int32_t>;
  text = TrimStringLeading(text);
  // std::from_chars takes no plus sign, so it is removed here. In "+-5" it stays, which makes the
  // text read as 0 and not as -5.
  if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
  int32_t number = 0;
  // Stops at the first character that is no digit, so "12abc" gives 12. Without any digits the
  // number keeps its 0, and one too large is held at the nearest limit.
  if (std::from_chars(text.data(), text.data() + text.size(), number).ec == std::errc::result_out_of_range) {
    return text.starts_with('-') ? Limits::min() : Limits::max();
  }
  return number;
}

std::optional<int64_t> ParseNumber(std::string_view text, int base) {
  int64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
  // The number must take up the whole text, so "", " 5", "+5" and "5x" are all refused.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return number;
}

std::string ShellWord(std::string_view text) {
  // An empty text is not plain, as it has to become '' to remain a word at all.
  const bool plain = !text.empty() && std::ranges::all_of(text, [](char c) {
    return IsDigit(c) || IsLetter(c) || c == '/' || c == '.' || c == '_' || c == '-';
  });
  if (plain) return std::string(text);
  std::string quoted = "'";
  // A quote cannot be escaped within single quotes, so they are closed, an escaped quote is added,
  // and they are opened again: it's becomes 'it'\''s'.
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string MaskAllButLastFour(std::string_view text) {
  // Counts bytes: "123456" gives "**3456", and a text of up to four bytes comes back as it is.
  const size_t hidden = text.size() - std::min<size_t>(4, text.size());
  return std::string(hidden, '*').append(text.substr(hidden));
}

std::string Printable(std::string_view text) {
  std::string result;
  while (!text.empty()) {
    // An invalid byte has size 0, so the character is empty: it becomes '?' and exactly one byte
    // is skipped.
    const std::string_view character = text.substr(0, Utf8CharacterSize(text));
    result += character.empty() ? "?" : IsControl(character) ? " " : character;
    text.remove_prefix(std::max<size_t>(1, character.size()));
  }
  return result;
}

}  // namespace zentor
