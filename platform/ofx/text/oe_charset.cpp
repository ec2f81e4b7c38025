#include "platform/ofx/text/oe_charset.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <utility>

#include "platform/os/text.h"

namespace zentor {
namespace {

constexpr char32_t kFirstNonAscii = 0x80;
constexpr char32_t kLastLatin1 = 0xFF;
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kLastSurrogate = 0xDFFF;
constexpr char32_t kLastCharacter = 0x10FFFF;

// Bytes 0x80 to 0x9F. Every other byte is the character of its own number.
constexpr std::u32string_view kWindowsBlock =
    U"\u20AC\x81\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\x8D\u017D\x8F"
    U"\x90\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\x9D\u017E\u0178";

// A continuation byte of UTF-8 is 10xxxxxx.
constexpr int kContinuationBits = 6;
constexpr uint8_t kContinuationMask = 0x3F;
constexpr uint8_t kContinuationMark = 0x80;

// Takes the ASCII that the text begins with off it. Nearly all of a file is, so it goes a word at a time.
std::string_view TakeAscii(std::string_view& text) {
  constexpr uint64_t kHighBits = 0x8080'8080'8080'8080;
  size_t size = 0;
  for (uint64_t word = 0; size + sizeof word <= text.size(); size += sizeof word) {
    std::memcpy(&word, text.data() + size, sizeof word);
    if ((word & kHighBits) != 0) break;
  }
  while (size < text.size() && static_cast<uint8_t>(text[size]) < kFirstNonAscii) ++size;
  return std::exchange(text, text.substr(size)).substr(0, size);
}

// Of a whole sequence of two or more bytes.
char32_t DecodeUtf8(std::string_view sequence) {
  char32_t character = static_cast<uint8_t>(sequence.front()) & (0xFFU >> (sequence.size() + 1));
  for (const char c : sequence.substr(1)) {
    character = character << kContinuationBits | (c & kContinuationMask);
  }
  return character;
}

}  // namespace

OECharset DetectCharset(std::string_view bytes) {
  size_t sequences = 0;
  size_t stray_bytes = 0;
  for (TakeAscii(bytes); !bytes.empty(); TakeAscii(bytes)) {
    const size_t size = Utf8CharacterSize(bytes);
    ++(size != 0 ? sequences : stray_bytes);
    bytes.remove_prefix(std::max<size_t>(size, 1));
  }
  if (stray_bytes == 0) return sequences == 0 ? OECharset::kAscii : OECharset::kUtf8;
  return sequences >= stray_bytes ? OECharset::kDamagedUtf8 : OECharset::kWindows1252;
}

char32_t FromWindows1252(char c) {
  const char32_t number = static_cast<uint8_t>(c);
  const bool in_block = number >= kFirstNonAscii && number - kFirstNonAscii < kWindowsBlock.size();
  return in_block ? kWindowsBlock[number - kFirstNonAscii] : number;
}

std::string ToUtf8(std::string_view bytes, OECharset charset) {
  std::string text;
  text.reserve(bytes.size());
  for (text += TakeAscii(bytes); !bytes.empty(); text += TakeAscii(bytes)) {
    const size_t size = charset != OECharset::kWindows1252 ? Utf8CharacterSize(bytes) : 0;
    text += bytes.substr(0, size);
    // Every byte of Windows-1252 is a character.
    if (size == 0) std::ignore = AppendUtf8(text, FromWindows1252(bytes.front()));
    bytes.remove_prefix(std::max<size_t>(size, 1));
  }
  return text;
}

std::optional<std::string> ToWindows1252(std::string_view utf8) {
  std::string bytes;
  bytes.reserve(utf8.size());
  for (bytes += TakeAscii(utf8); !utf8.empty(); bytes += TakeAscii(utf8)) {
    const size_t size = Utf8CharacterSize(utf8);
    if (size == 0) return std::nullopt;
    const char32_t character = DecodeUtf8(utf8.substr(0, size));
    utf8.remove_prefix(size);

    if (character <= kLastLatin1 && FromWindows1252(static_cast<char>(character)) == character) {
      bytes += static_cast<char>(character);
    } else if (const size_t index = kWindowsBlock.find(character); index != std::u32string_view::npos) {
      bytes += static_cast<char>(kFirstNonAscii + index);
    } else {
      return std::nullopt;
    }
  }
  return bytes;
}

bool AppendUtf8(std::string& text, char32_t character) {
  const bool surrogate = character >= kFirstSurrogate && character <= kLastSurrogate;
  if (character == 0 || surrogate || character > kLastCharacter) return false;
  if (character < kFirstNonAscii) {
    text += static_cast<char>(character);
    return true;
  }

  // The first byte begins with as many ones as the sequence has bytes.
  const int size = character < 0x800 ? 2 : character < 0x10000 ? 3 : 4;
  int shift = (size - 1) * kContinuationBits;
  text += static_cast<char>(0xFF00U >> size | character >> shift);
  while (shift > 0) {
    shift -= kContinuationBits;
    text += static_cast<char>(kContinuationMark | (character >> shift & kContinuationMask));
  }
  return true;
}

namespace {

// HTML's names for the letters of Latin-1, by character number.
constexpr char32_t kFirstNamedCharacter = 0xA1;
constexpr std::string_view kLatin1Names[] = {
    "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",
    "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34",
    "iquest", "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave",
    "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve",
    "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",
    "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",
    "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",
    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave", "uacute",
    "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

}  // namespace

std::optional<char32_t> Latin1EntityCharacter(std::string_view name) {
  const auto* known = std::find(std::begin(kLatin1Names), std::end(kLatin1Names), name);
  if (known == std::end(kLatin1Names)) return std::nullopt;
  return kFirstNamedCharacter + static_cast<char32_t>(known - std::begin(kLatin1Names));
}

}  // namespace zentor
