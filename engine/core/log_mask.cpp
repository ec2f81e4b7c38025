#include "engine/core/log_mask.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "platform/ofx/schema/oe_schema.h"
#include "platform/ofx/schema/oe_tag_id.h"
#include "platform/ofx/text/oe_charset.h"
#include "platform/ofx/values/oe_string.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

constexpr size_t kNotFound = std::string_view::npos;
constexpr char32_t kSpace = U' ';

// Texts are compared in one normal form of their characters: each character's compatibility decomposition,
// fully case-folded, with what shows nothing left out and every blank one space.
using Units = std::u32string;

constexpr auto kFolding = static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT |
                                                         UTF8PROC_CASEFOLD | UTF8PROC_IGNORE);
// The longest that a character's compatibility decomposition is.
constexpr size_t kLongestFold = 32;

bool IsBlank(char32_t c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

struct Folded {
  std::array<char32_t, kLongestFold> units{};
  size_t size = 0;
};

Folded Fold(char32_t c) {
  // The dotted and dotless i, in either case, are one letter: Turkish writes them apart, and a bank's case
  // mapping may not, so the dot that a decomposed capital i carries counts for nothing.
  constexpr char32_t kDottedCapitalI = 0x130;
  constexpr char32_t kDotlessI = 0x131;
  constexpr char32_t kCombiningDotAbove = 0x307;
  Folded folded;
  if (c == kDottedCapitalI || c == kDotlessI) c = 'i';
  if (c == kCombiningDotAbove) return folded;
  if (c < 0x80) {
    folded.units[0] = IsBlank(c) ? kSpace : c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    folded.size = 1;
    return folded;
  }
  std::array<utf8proc_int32_t, kLongestFold> parts{};
  const utf8proc_ssize_t count = utf8proc_decompose_char(static_cast<utf8proc_int32_t>(c), parts.data(),
                                                         parts.size(), kFolding, nullptr);
  if (count < 0 || static_cast<size_t>(count) > parts.size()) {
    folded.units[0] = c;
    folded.size = 1;
    return folded;
  }
  for (utf8proc_ssize_t i = 0; i < count; ++i) {
    const bool blank = utf8proc_category(parts[i]) == UTF8PROC_CATEGORY_ZS;
    folded.units[folded.size++] = blank ? kSpace : static_cast<char32_t>(parts[i]);
  }
  return folded;
}

// A secret in the form in which texts are compared, with a run of blanks as one.
struct Secret {
  Units units;
  bool digits_alone = false;
  bool hex_bytes = false;          // Pairs of hexadecimal digits, which may stand apart.
  std::array<bool, 256> starts{};  // The bytes that a text's reading of it may begin with.
};

void Wipe(Units& units) {
  std::fill(units.begin(), units.end(), U'\0');
  // The compiler may not drop the overwriting of storage that is about to be freed.
  asm volatile("" : : "r"(units.data()) : "memory");
  units.clear();
}

std::vector<Secret>& Secrets() {
  static std::vector<Secret> secrets;
  return secrets;
}

void AppendUnits(Units& units, char32_t c) {
  const Folded folded = Fold(c);
  for (size_t i = 0; i < folded.size; ++i) {
    if (folded.units[i] == kSpace && !units.empty() && units.back() == kSpace) continue;
    units += folded.units[i];
  }
}

void AddUnits(Units units, bool hex_bytes = false) {
  std::vector<Secret>& secrets = Secrets();
  if (units.empty() || std::any_of(secrets.begin(), secrets.end(),
                                   [&](const Secret& known) { return known.units == units; })) {
    Wipe(units);
    return;
  }
  Secret secret;
  secret.digits_alone =
      std::all_of(units.begin(), units.end(), [](char32_t c) { return c >= '0' && c <= '9'; });
  secret.hex_bytes = hex_bytes;
  // Whatever is escaped, encoded or not ASCII may read as the first character; else only that character.
  for (const char c : std::string_view("&%\\+")) secret.starts[static_cast<uint8_t>(c)] = true;
  for (size_t byte = 0; byte < secret.starts.size(); ++byte) {
    if (byte >= 0x80 || Fold(static_cast<char32_t>(byte)).units[0] == units.front())
      secret.starts[byte] = true;
  }
  secret.units = std::move(units);
  secrets.push_back(std::move(secret));
}

// One way to read a character at a place in a text: the character, or nothing, and where the reading ends.
constexpr char32_t kNothing = 0xFFFFFFFF;

struct Reading {
  char32_t character = kNothing;
  size_t next = 0;
};

class Readings {
 public:
  void Add(char32_t character, size_t next) {
    if (m_count < m_items.size()) m_items[m_count++] = {character, next};
  }
  const Reading* begin() const { return m_items.data(); }
  const Reading* end() const { return m_items.data() + m_count; }

 private:
  static constexpr size_t kMostReadings = 8;
  std::array<Reading, kMostReadings> m_items{};
  size_t m_count = 0;
};

// The named references of markup: XML's, and those of HTML for the letters of Latin-1, from U+00A0 on.
constexpr std::pair<std::string_view, char32_t> kXmlNames[] = {
    {"amp", U'&'},   {"lt", U'<'},        {"gt", U'>'},       {"quot", U'"'},
    {"apos", U'\''}, {"euro", U'\u20AC'}, {"nbsp", U'\u00A0'}};
constexpr char32_t kLastCharacter = 0x10FFFF;

std::optional<char32_t> Named(std::string_view name) {
  for (const auto& [known, character] : kXmlNames) {
    if (name == known) return character;
  }
  return Latin1EntityCharacter(name);
}

std::optional<uint32_t> HexValue(char c) {
  if (IsDigit(c)) return static_cast<uint32_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<uint32_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<uint32_t>(c - 'A' + 10);
  return std::nullopt;
}

// The number that the digits at `at` give, in base 10 or 16, and where they end; none past the last
// character.
std::optional<std::pair<char32_t, size_t>> Number(std::string_view text, size_t at, uint32_t base,
                                                  size_t most_digits) {
  const auto digit_of = [base](char c) -> std::optional<uint32_t> {
    if (base == 16) return HexValue(c);
    return IsDigit(c) ? std::optional<uint32_t>(c - '0') : std::nullopt;
  };
  uint32_t value = 0;
  size_t end = at;
  for (; end < text.size() && end - at < most_digits; ++end) {
    const std::optional<uint32_t> digit = digit_of(text[end]);
    if (!digit) break;
    value = value * base + *digit;
    if (value > kLastCharacter) return std::nullopt;
  }
  if (end == at) return std::nullopt;
  return std::pair{static_cast<char32_t>(value), end};
}

// A reference's body after its &: a name, #digits or #x and hexadecimal digits, and the ;.
std::optional<std::pair<char32_t, size_t>> ReferenceBody(std::string_view text, size_t at) {
  constexpr size_t kLongestName = 8;
  constexpr size_t kMostDecimalDigits = 7;
  constexpr size_t kMostHexDigits = 6;
  std::optional<std::pair<char32_t, size_t>> read;
  if (at < text.size() && text[at] == '#') {
    const bool hex = at + 1 < text.size() && (text[at + 1] == 'x' || text[at + 1] == 'X');
    read = hex ? Number(text, at + 2, 16, kMostHexDigits) : Number(text, at + 1, 10, kMostDecimalDigits);
  } else {
    const size_t semicolon = text.substr(at, kLongestName + 1).find(';');
    if (semicolon == kNotFound) return std::nullopt;
    const std::optional<char32_t> named = Named(text.substr(at, semicolon));
    if (named) read = std::pair{*named, at + semicolon};
  }
  if (!read || read->second >= text.size() || text[read->second] != ';') return std::nullopt;
  return std::pair{read->first, read->second + 1};
}

// A character written as UTF-8, as the bytes from `at` give it, or none.
std::optional<std::pair<char32_t, size_t>> Utf8At(std::string_view bytes, size_t at) {
  utf8proc_int32_t character = 0;
  const utf8proc_ssize_t length =
      utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(bytes.data() + at),
                       static_cast<utf8proc_ssize_t>(bytes.size() - at), &character);
  if (length <= 0) return std::nullopt;
  return std::pair{static_cast<char32_t>(character), at + static_cast<size_t>(length)};
}

void ReadPercent(std::string_view text, size_t at, Readings& readings) {
  constexpr size_t kLongestUtf8 = 4;
  constexpr size_t kEncodedByte = 3;
  std::string bytes;
  size_t end = at;
  while (bytes.size() < kLongestUtf8 && end + 2 < text.size() && text[end] == '%') {
    const std::optional<uint32_t> high = HexValue(text[end + 1]);
    const std::optional<uint32_t> low = HexValue(text[end + 2]);
    if (!high || !low) break;
    bytes += static_cast<char>(*high << 4 | *low);
    end += kEncodedByte;
  }
  if (bytes.empty()) return;
  const auto first = static_cast<uint8_t>(bytes.front());
  readings.Add(first < 0x80 ? first : FromWindows1252(bytes.front()), at + kEncodedByte);
  if (first < 0x80) return;
  if (const auto utf8 = Utf8At(bytes, 0)) readings.Add(utf8->first, at + utf8->second * kEncodedByte);
}

void ReadJsonEscape(std::string_view text, size_t at, Readings& readings) {
  constexpr size_t kEscapeLength = 6;
  constexpr char32_t kHighSurrogates = 0xD800;
  constexpr char32_t kLowSurrogates = 0xDC00;
  constexpr char32_t kPastSurrogates = 0xE000;
  if (at + 1 >= text.size()) return;
  const char escaped = text[at + 1];
  if (escaped == '"' || escaped == '\\' || escaped == '/' || escaped == '\'') readings.Add(escaped, at + 2);
  if (escaped == 'n' || escaped == 'r' || escaped == 't') readings.Add(kSpace, at + 2);
  if (escaped != 'u' || at + kEscapeLength > text.size()) return;
  const auto unit = [&](size_t from) -> std::optional<char32_t> {
    if (from + kEscapeLength > text.size() || text.substr(from, 2) != "\\u") return std::nullopt;
    const auto number = Number(text.substr(0, from + kEscapeLength), from + 2, 16, 4);
    if (!number || number->second != from + kEscapeLength) return std::nullopt;
    return number->first;
  };
  const std::optional<char32_t> first = unit(at);
  if (!first) return;
  if (*first < kHighSurrogates || *first >= kPastSurrogates) {
    readings.Add(*first, at + kEscapeLength);
    return;
  }
  const std::optional<char32_t> second = unit(at + kEscapeLength);
  if (*first < kLowSurrogates && second && *second >= kLowSurrogates && *second < kPastSurrogates) {
    constexpr char32_t kSupplementary = 0x10000;
    constexpr int kBitsOfEach = 10;
    readings.Add(kSupplementary + ((*first - kHighSurrogates) << kBitsOfEach) + (*second - kLowSurrogates),
                 at + 2 * kEscapeLength);
  }
}

// Each way in which a reader may read the character at `at`.
Readings ReadAt(std::string_view text, size_t at) {
  Readings readings;
  const auto byte = static_cast<uint8_t>(text[at]);
  if (byte >= 0x80) {
    if (const auto utf8 = Utf8At(text, at)) readings.Add(utf8->first, utf8->second);
    readings.Add(FromWindows1252(text[at]), at + 1);
    return readings;
  }
  readings.Add(byte, at + 1);
  switch (byte) {
    case '&': {
      // A reference escaped once more starts with &amp; in place of its &.
      constexpr std::string_view kEscapedAmpersand = "amp;";
      constexpr int kMostEscapes = 3;
      size_t body = at + 1;
      for (int escapes = 0; escapes <= kMostEscapes; ++escapes) {
        if (const auto reference = ReferenceBody(text, body))
          readings.Add(reference->first, reference->second);
        if (text.substr(body, kEscapedAmpersand.size()) != kEscapedAmpersand) break;
        body += kEscapedAmpersand.size();
      }
      break;
    }
    case '%': ReadPercent(text, at, readings); break;
    case '+': readings.Add(kSpace, at + 1); break;
    case '\\': ReadJsonEscape(text, at, readings); break;
    case '<':
      if (constexpr std::string_view kOpen = "<![CDATA["; text.substr(at).starts_with(kOpen))
        readings.Add(kNothing, at + kOpen.size());
      break;
    case ']':
      if (constexpr std::string_view kClose = "]]>"; text.substr(at).starts_with(kClose))
        readings.Add(kNothing, at + kClose.size());
      break;
    case '\r':
    case '\n': {
      // A line break inside a value may stand where nothing did, as where a line was wrapped.
      size_t next = at;
      while (next < text.size() && IsBlank(static_cast<unsigned char>(text[next]))) ++next;
      readings.Add(kNothing, next);
      break;
    }
    default: break;
  }
  return readings;
}

// Hexadecimal digits may stand apart, by blanks, colons, dashes or 0x.
size_t PastHexSeparators(std::string_view text, size_t at) {
  while (at < text.size()) {
    if (text[at] == ' ' || text[at] == ':' || text[at] == '-' || text[at] == ',') {
      ++at;
    } else if (text.substr(at, 2) == "0x" || text.substr(at, 2) == "0X") {
      at += 2;
    } else {
      break;
    }
  }
  return at;
}

// Whether the text, read from `at` on, goes on with the secret's units from `unit` on, and where it then
// ends. A text that can be read in too many ways to tell is taken to, so that none lets a secret pass.
class Reader {
 public:
  Reader(std::string_view text, const Secret& secret) : m_text(text), m_secret(secret) {}

  std::optional<size_t> MatchAt(size_t at) {
    m_budget = kMostSteps;
    size_t end = at;
    if (Goes(at, 0, end)) return end;
    return std::nullopt;
  }

 private:
  static constexpr size_t kMostSteps = 4096;

  bool Goes(size_t at, size_t unit, size_t& end) {
    const Units& units = m_secret.units;
    if (unit == units.size() || m_budget == 0) {
      end = at;
      return true;
    }
    --m_budget;
    if (at >= m_text.size()) return false;
    if (m_secret.hex_bytes && unit > 0 && unit % 2 == 0) {
      if (const size_t past = PastHexSeparators(m_text, at); past != at && Goes(past, unit, end)) return true;
    }
    for (const Reading& reading : ReadAt(m_text, at)) {
      if (reading.character == kNothing) {
        if (unit > 0 && Goes(reading.next, unit, end)) return true;
        continue;
      }
      const Folded folded = Fold(reading.character);
      if (folded.size == 0) {
        if (unit > 0 && Goes(reading.next, unit, end)) return true;
        continue;
      }
      if (folded.size == 1 && folded.units[0] == kSpace && units[unit] == kSpace) {
        size_t next = reading.next;
        while (next < m_text.size() && IsBlank(static_cast<unsigned char>(m_text[next]))) ++next;
        if (Goes(next, unit + 1, end)) return true;
        continue;
      }
      const size_t compared = std::min(folded.size, units.size() - unit);
      if (!std::equal(folded.units.begin(), folded.units.begin() + static_cast<ptrdiff_t>(compared),
                      units.begin() + static_cast<ptrdiff_t>(unit))) {
        continue;
      }
      if (Goes(reading.next, unit + compared, end)) return true;
    }
    return false;
  }

  std::string_view m_text;
  const Secret& m_secret;
  size_t m_budget = 0;
};

// Where digits, or a separator between digits, continue a number past a match. A colon is no such
// separator: a hub's codes stand before its words with colons.
bool ContinuesNumber(std::string_view text, size_t at, int step) {
  const auto inside = [&](size_t i) { return i < text.size(); };
  if (!inside(at)) return false;
  if (IsDigit(text[at])) return true;
  constexpr std::string_view kSeparators = ".,-/";
  const size_t next = at + static_cast<size_t>(step);
  return kSeparators.find(text[at]) != kNotFound && inside(next) && IsDigit(text[next]);
}

// A PIN of digits alone stands for itself only where no number goes on around it: 2026 is no PIN in
// 20261229, 2026-12-29 or 2026.00.
bool StandsAlone(std::string_view text, size_t begin, size_t end) {
  return !(begin > 0 && ContinuesNumber(text, begin - 1, -1)) && !ContinuesNumber(text, end, 1);
}

struct Match {
  size_t begin = 0;
  size_t end = 0;
};

// The places where a secret is read, by where they begin. They are found as they are asked for, so that a
// text that is full of them takes no more memory than one that has none.
class SecretFinder {
 public:
  explicit SecretFinder(std::string_view text) : m_text(text) {
    for (size_t i = 0; i < Secrets().size(); ++i) m_next.push_back(Find(i, 0));
  }

  std::optional<Match> Next() {
    size_t earliest = m_next.size();
    for (size_t i = 0; i < m_next.size(); ++i) {
      if (m_next[i] && (earliest == m_next.size() || m_next[i]->begin < m_next[earliest]->begin))
        earliest = i;
    }
    if (earliest == m_next.size()) return std::nullopt;
    const Match match = *m_next[earliest];
    m_next[earliest] = Find(earliest, match.begin + 1);
    return match;
  }

 private:
  std::optional<Match> Find(size_t secret_index, size_t from) const {
    const Secret& secret = Secrets()[secret_index];
    Reader reader(m_text, secret);
    for (size_t at = from; at < m_text.size(); ++at) {
      if (!secret.starts[static_cast<uint8_t>(m_text[at])]) continue;
      const std::optional<size_t> end = reader.MatchAt(at);
      if (end && (!secret.digits_alone || StandsAlone(m_text, at, *end))) return Match{at, *end};
    }
    return std::nullopt;
  }

  std::string_view m_text;
  std::vector<std::optional<Match>> m_next;  // Of each secret.
};

bool IsLineBreak(char c) {
  return c == '\r' || c == '\n';
}

size_t LineBegin(std::string_view text, size_t at, size_t floor) {
  while (at > floor && !IsLineBreak(text[at - 1])) --at;
  return at;
}

size_t LineEnd(std::string_view text, size_t at) {
  const size_t end = text.find_first_of("\r\n", at);
  return end == kNotFound ? text.size() : end;
}

// Blanks, from the start, each place that `region` gives for a match: a region ends past its match, and
// nothing in it is looked at again.
template <typename Region>
std::string Blank(std::string_view text, Region region) {
  if (Secrets().empty()) return std::string(text);
  SecretFinder finder(text);
  std::string masked;
  masked.reserve(text.size());
  size_t copied = 0;
  while (const std::optional<Match> match = finder.Next()) {
    if (match->begin < copied) continue;
    const std::optional<Match> blanked = region(*match, copied);
    if (!blanked) continue;
    masked.append(text.substr(copied, blanked->begin - copied)).append(LogMask::kMask);
    copied = blanked->end;
  }
  return masked.append(text.substr(copied));
}

// The pieces of a marked-up text: tags, comments, processing instructions, and the values between them, of
// which CDATA is a part.
enum class Piece { kValue, kTag, kComment, kInstruction };

struct Span {
  Piece piece = Piece::kValue;
  size_t begin = 0;
  size_t end = 0;
};

constexpr std::string_view kCdataOpen = "<![CDATA[";

// Where markup starts at or after `at`: a < that opens a tag, a comment or an instruction. A < that a bank
// left unescaped in its words, such as "PIN <1234>" or "a < b", is text.
size_t NextMarkup(std::string_view text, size_t at) {
  for (at = text.find('<', at); at != kNotFound; at = text.find('<', at + 1)) {
    if (text.substr(at).starts_with(kCdataOpen)) {
      const size_t close = text.find("]]>", at);
      if (close == kNotFound) return kNotFound;
      at = close;
      continue;
    }
    if (at + 1 >= text.size()) return kNotFound;
    const char next = text[at + 1];
    const bool opens = (next >= 'A' && next <= 'Z') || (next >= 'a' && next <= 'z') || next == '/' ||
                       next == '!' || next == '?';
    if (opens) return at;
  }
  return kNotFound;
}

Span PieceAt(std::string_view text, size_t at) {
  if (at < text.size() && text[at] == '<' && NextMarkup(text, at) == at) {
    const std::string_view rest = text.substr(at);
    const bool comment = rest.starts_with("<!--");
    const std::string_view close = comment ? "-->" : rest.starts_with("<?") ? "?>" : ">";
    const size_t end = text.find(close, at + 1);
    const Piece piece = comment                  ? Piece::kComment
                        : rest.starts_with("<?") ? Piece::kInstruction
                                                 : Piece::kTag;
    return {piece, at, end == kNotFound ? text.size() : end + close.size()};
  }
  const size_t next = NextMarkup(text, at);
  return {Piece::kValue, at, next == kNotFound ? text.size() : next};
}

// The name of the tag that a piece is; empty for a closing tag.
std::string_view TagName(std::string_view tag) {
  if (tag.size() < 2 || tag[1] == '/') return {};
  tag.remove_prefix(1);
  return tag.substr(0, tag.find_first_of(" \t\r\n/>"));
}

constexpr OETagID kFreeTexts[] = {OETagID::kUserPass, OETagID::kNewUserPass, OETagID::kMessage,
                                  OETagID::kMsgBody, OETagID::kSubject};

// Whether the value of a tag is a secret's own, a free text, or what is not known: else it is data.
bool MayBlank(std::string_view tag) {
  const OEElement* element = OETagDictionary::TheOETagDictionary().Find(tag);
  if (element == nullptr || element->IsAggregate()) return true;
  return std::find(std::begin(kFreeTexts), std::end(kFreeTexts), element->tag) != std::end(kFreeTexts);
}

// A header line of OFX before the markup, such as CHARSET:1252.
bool IsHeaderLine(std::string_view line) {
  constexpr std::string_view kHeaders[] = {"OFXHEADER", "DATA",        "VERSION",    "SECURITY",  "ENCODING",
                                           "CHARSET",   "COMPRESSION", "OLDFILEUID", "NEWFILEUID"};
  const size_t colon = line.find(':');
  return colon != kNotFound &&
         std::find(std::begin(kHeaders), std::end(kHeaders), line.substr(0, colon)) != std::end(kHeaders);
}

// The value, line or piece that a match in a marked-up text blanks, if any; a match that runs across pieces
// blanks all of them. Nothing before `copied` is blanked again.
class MarkupRegions {
 public:
  explicit MarkupRegions(std::string_view text) : m_text(text) {}

  std::optional<Match> operator()(const Match& match, size_t copied) {
    // The pieces are walked once, from the start, as the matches come in order.
    while (m_current.end <= match.begin && m_current.end < m_text.size()) Advance();
    const Span first = m_current;
    const std::string_view open_tag = m_open_tag;
    const bool after_markup = m_seen_markup;
    Span last = first;
    if (match.end > first.end) {
      // A secret read across pieces is no value of any one field.
      size_t at = first.end;
      while (at < match.end) {
        last = PieceAt(m_text, at);
        at = last.end;
      }
      return Match{std::max(first.begin, copied), TrimmedEnd(first.begin, last.end)};
    }
    switch (first.piece) {
      // A tag's name and the headers are the protocol's words, which a PIN may hold by chance.
      case Piece::kInstruction:
      case Piece::kTag: return std::nullopt;
      case Piece::kComment: return Match{std::max(first.begin, copied), first.end};
      case Piece::kValue: break;
    }
    if (!open_tag.empty()) {
      if (!MayBlank(open_tag)) return std::nullopt;
      return Match{std::max(first.begin, copied), TrimmedEnd(match.end, first.end)};
    }
    // Text outside markup: a line of it, but for the headers before the markup.
    const size_t begin = LineBegin(m_text, match.begin, first.begin);
    const size_t end = std::min(LineEnd(m_text, match.end), first.end);
    if (!after_markup && LineEnd(m_text, match.begin) >= match.end &&
        IsHeaderLine(m_text.substr(begin, LineEnd(m_text, match.begin) - begin))) {
      return std::nullopt;
    }
    return Match{std::max(begin, copied), end};
  }

 private:
  void Advance() {
    const bool is_tag = m_current.piece == Piece::kTag;
    m_open_tag = is_tag ? TagName(m_text.substr(m_current.begin, m_current.end - m_current.begin))
                        : std::string_view();
    if (m_current.piece != Piece::kValue) m_seen_markup = true;
    m_current = PieceAt(m_text, m_current.end);
  }

  // The line break and blanks that end a value are layout, and stay.
  size_t TrimmedEnd(size_t floor, size_t end) const {
    while (end > floor && IsBlank(static_cast<unsigned char>(m_text[end - 1]))) --end;
    return end;
  }

  std::string_view m_text;
  Span m_current = PieceAt(m_text, 0);
  std::string_view m_open_tag;  // Of the tag just before the current piece, if it opens one.
  bool m_seen_markup = false;
};

void AddText(std::string_view text) {
  Units units;
  for (size_t at = 0; at < text.size();) {
    const std::optional<std::pair<char32_t, size_t>> utf8 = Utf8At(text, at);
    AppendUnits(units, utf8 ? utf8->first : FromWindows1252(text[at]));
    at = utf8 ? utf8->second : at + 1;
  }
  AddUnits(std::move(units));
}

void AddAscii(std::string text, bool hex_bytes) {
  Units units;
  for (const char c : text) AppendUnits(units, static_cast<unsigned char>(c));
  WipeText(text);
  AddUnits(std::move(units), hex_bytes);
}

std::string Base64(std::string_view bytes) {
  constexpr std::string_view kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  constexpr int kBitsPerDigit = 6;
  constexpr uint32_t kDigitMask = 0x3F;
  std::string encoded;
  uint32_t bits = 0;
  int held = 0;
  for (const char c : bytes) {
    bits = bits << 8 | static_cast<uint8_t>(c);
    held += 8;
    while (held >= kBitsPerDigit) {
      held -= kBitsPerDigit;
      encoded += kDigits[(bits >> held) & kDigitMask];
    }
  }
  // Without its padding, which a writer may leave out.
  if (held > 0) encoded += kDigits[(bits << (kBitsPerDigit - held)) & kDigitMask];
  bits = 0;
  return encoded;
}

}  // namespace

void LogMask::AddSecret(std::string_view secret) {
  AddText(secret);
}

void LogMask::AddPinBlock(std::string_view block) {
  if (block.empty()) return;
  // The bytes themselves, as a text in Windows-1252 or UTF-8 would show them.
  Units units;
  for (const char c : block) AppendUnits(units, FromWindows1252(c));
  AddUnits(std::move(units));
  constexpr std::string_view kHexDigits = "0123456789abcdef";
  std::string hex;
  for (const char c : block) {
    const auto byte = static_cast<uint8_t>(c);
    hex += kHexDigits[byte >> 4];
    hex += kHexDigits[byte & 0xF];
  }
  AddAscii(std::move(hex), /*hex_bytes=*/true);
  AddAscii(Base64(block), /*hex_bytes=*/false);
}

void LogMask::ForgetSecrets() {
  for (Secret& secret : Secrets()) Wipe(secret.units);
  Secrets().clear();
}

bool LogMask::Quotes(std::string_view text) {
  return !Secrets().empty() && SecretFinder(text).Next().has_value();
}

std::string LogMask::Received(std::string_view text, size_t shown_length) {
  if (Quotes(text)) return std::string(kMask);
  return std::string(Cut(text, shown_length));
}

std::string LogMask::ReceivedLines(std::string_view text) {
  return Blank(text, [text](const Match& match, size_t copied) -> std::optional<Match> {
    return Match{LineBegin(text, match.begin, copied), LineEnd(text, match.end)};
  });
}

std::string LogMask::Markup(std::string_view text) {
  MarkupRegions regions(text);
  return Blank(text, [&regions](const Match& match, size_t copied) { return regions(match, copied); });
}

}  // namespace zentor
