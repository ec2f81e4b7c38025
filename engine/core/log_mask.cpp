#include "engine/core/log_mask.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "platform/ofx/schema/oe_schema.h"
#include "platform/ofx/text/oe_charset.h"
#include "platform/ofx/values/oe_string.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

constexpr size_t kNotFound = std::string_view::npos;

// One way in which a secret may stand in a text, in ASCII lower case, as texts are searched.
struct Form {
  std::string folded;
  bool digits_alone = false;
};

std::vector<Form>& Forms() {
  static std::vector<Form> forms;
  return forms;
}

// As SGML and XML writers escape a text; a server that quotes a request escapes its escapes once more.
std::string Escaped(std::string_view text) {
  constexpr size_t kLongestEntity = 6;
  std::string escaped;
  // Room enough from the start, so that no copy of a secret is left behind where the text grew.
  escaped.reserve(text.size() * kLongestEntity);
  for (const char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&apos;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

// The letters of Windows-1252 beyond ASCII, in the other case. ASCII's are found in either case anyway.
char OtherCase1252(char c, bool to_upper) {
  const auto byte = static_cast<uint8_t>(c);
  constexpr std::array<std::pair<uint8_t, uint8_t>, 4> kPairs{
      {{0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}}};
  for (const auto& [upper, lower] : kPairs) {
    if (to_upper && byte == lower) return static_cast<char>(upper);
    if (!to_upper && byte == upper) return static_cast<char>(lower);
  }
  const bool is_lower = byte >= 0xE0 && byte != 0xF7 && byte != 0xFF;
  const bool is_upper = byte >= 0xC0 && byte <= 0xDE && byte != 0xD7;
  if (to_upper && is_lower) return static_cast<char>(byte - 0x20);
  if (!to_upper && is_upper) return static_cast<char>(byte + 0x20);
  return c;
}

std::string InCase1252(std::string_view text, bool to_upper) {
  std::string cased(text);
  for (char& c : cased) c = OtherCase1252(c, to_upper);
  return cased;
}

void AddForm(std::string_view text) {
  std::vector<Form>& forms = Forms();
  std::string folded = ToLower(text);
  if (folded.empty() ||
      std::any_of(forms.begin(), forms.end(), [&](const Form& form) { return form.folded == folded; })) {
    WipeText(folded);
    return;
  }
  const bool digits_alone = IsAllDigits(folded);
  forms.push_back({std::move(folded), digits_alone});
  // The longest first, so that of two that begin at one place the one that holds the other is found.
  std::sort(forms.begin(), forms.end(),
            [](const Form& a, const Form& b) { return a.folded.size() > b.folded.size(); });
}

void AddEscapedForms(std::string text) {
  std::string once = Escaped(text);
  std::string twice = Escaped(once);
  for (std::string* form : {&text, &once, &twice}) {
    AddForm(*form);
    WipeText(*form);
  }
}

// Where digits, or a separator between digits, continue a number past a match.
bool ContinuesNumber(std::string_view text, size_t at, int step) {
  const auto inside = [&](size_t i) { return i < text.size(); };
  if (!inside(at)) return false;
  if (IsDigit(text[at])) return true;
  constexpr std::string_view kSeparators = ".,-/:";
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
  bool digits_alone = false;  // Only such a form can stand in a date or a number by chance.
};

// The places where a form of a secret stands for itself, by where they begin. They are found as they are
// asked for, so that a text that is full of them takes no more memory than one that has none.
class SecretFinder {
 public:
  explicit SecretFinder(std::string_view text) : m_text(text), m_folded(ToLower(text)) {
    for (size_t i = 0; i < Forms().size(); ++i) m_next.push_back(Find(i, 0));
  }
  SecretFinder(const SecretFinder&) = delete;
  SecretFinder& operator=(const SecretFinder&) = delete;
  ~SecretFinder() { WipeText(m_folded); }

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
  std::optional<Match> Find(size_t form_index, size_t from) const {
    const Form& form = Forms()[form_index];
    for (size_t at = m_folded.find(form.folded, from); at != kNotFound;
         at = m_folded.find(form.folded, at + 1)) {
      const size_t end = at + form.folded.size();
      if (!form.digits_alone || StandsAlone(m_text, at, end)) return Match{at, end, form.digits_alone};
    }
    return std::nullopt;
  }

  std::string_view m_text;
  std::string m_folded;
  std::vector<std::optional<Match>> m_next;  // Of each form.
};

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// A tag whose value is a date, an amount, a number or an identifier. Such a value is the bank's data, and
// equals a PIN only by chance.
bool HoldsData(std::string_view tag) {
  const OEElement* element = OETagDictionary::TheOETagDictionary().Find(tag);
  if (element == nullptr || element->IsAggregate()) return false;
  if (element->kind != OEKind::kText && element->kind != OEKind::kMarkup) return true;
  const std::string name = ToUpper(tag);
  return EndsWith(name, "ID") || EndsWith(name, "NUM") || EndsWith(name, "NO") || EndsWith(name, "KEY") ||
         name == "PAYACCT";
}

// The name of the tag that ends just before `at`; empty for a closing tag, a comment or none. Names are
// short, so only a few bytes are looked at.
std::string_view TagBefore(std::string_view text, size_t at) {
  constexpr size_t kLongestTag = 64;
  if (at == 0 || text[at - 1] != '>') return {};
  const size_t from = at - 1 > kLongestTag ? at - 1 - kLongestTag : 0;
  const std::string_view before = text.substr(from, at - 1 - from);
  const size_t open = before.find_last_of("<>");
  if (open == kNotFound || before[open] != '<') return {};
  const std::string_view tag = before.substr(open + 1);
  return tag.substr(0, tag.find_first_of(" \t\r\n"));
}

bool IsLineBreak(char c) {
  return c == '\r' || c == '\n';
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || IsLineBreak(c);
}

// The value that holds a match: from the tag before it to the tag after it, or, outside markup, the lines
// that it stands on. A match inside a tag takes the tag with it.
struct Value {
  size_t begin = 0;
  size_t end = 0;
  bool is_data = false;
};

// Nothing before `floor` is looked at again, so that a text of many matches is read once.
Value ValueAround(std::string_view text, const Match& match, size_t floor) {
  Value value;
  value.begin = match.begin;
  while (value.begin > floor && text[value.begin - 1] != '<' && text[value.begin - 1] != '>') --value.begin;
  const bool starts_in_tag = value.begin > 0 && text[value.begin - 1] == '<';
  if (starts_in_tag) --value.begin;
  const std::string_view tag = starts_in_tag ? std::string_view() : TagBefore(text, value.begin);

  const size_t after = text.find_first_of("<>", match.end);
  const bool ends_in_tag = after != kNotFound && text[after] == '>';
  value.end = after == kNotFound ? text.size() : ends_in_tag ? after + 1 : after;

  if (tag.empty() || tag.front() == '/' || tag.front() == '!' || tag.front() == '?') {
    if (!starts_in_tag) {
      size_t line = match.begin;
      while (line > value.begin && !IsLineBreak(text[line - 1])) --line;
      value.begin = line;
    }
    if (!ends_in_tag) {
      const size_t line_end = text.substr(0, value.end).find_first_of("\r\n", match.end);
      if (line_end != kNotFound) value.end = line_end;
    }
  }
  const bool within_one_value =
      text.substr(match.begin, match.end - match.begin).find_first_of("<>") == kNotFound;
  value.is_data = match.digits_alone && within_one_value && !starts_in_tag && !ends_in_tag && !tag.empty() &&
                  HoldsData(tag);
  // The line break that ends a value is layout, and stays.
  while (value.end > match.end && IsSpace(text[value.end - 1])) --value.end;
  return value;
}

}  // namespace

void LogMask::AddSecret(std::string_view secret) {
  if (secret.empty()) return;
  AddEscapedForms(std::string(secret));
  // A bank may give the PIN back in the character set in which the request went, and in either case.
  std::optional<std::string> narrow = ToWindows1252(secret);
  if (!narrow) return;
  for (const bool to_upper : {false, true}) {
    std::string cased = InCase1252(*narrow, to_upper);
    std::string wide = ToUtf8(cased, OECharset::kWindows1252);
    AddEscapedForms(cased);
    AddEscapedForms(wide);
    WipeText(cased);
    WipeText(wide);
  }
  AddEscapedForms(*narrow);
  WipeText(*narrow);
}

void LogMask::AddPinBlock(std::string_view block) {
  if (block.empty()) return;
  AddEscapedForms(std::string(block));
  constexpr std::string_view kHexDigits = "0123456789abcdef";
  std::string hex;
  for (const char c : block) {
    const auto byte = static_cast<uint8_t>(c);
    hex += kHexDigits[byte >> 4];
    hex += kHexDigits[byte & 0xF];
  }
  AddForm(hex);
  WipeText(hex);
}

void LogMask::ForgetSecrets() {
  for (Form& form : Forms()) WipeText(form.folded);
  Forms().clear();
}

bool LogMask::Quotes(std::string_view text) {
  return !Forms().empty() && SecretFinder(text).Next().has_value();
}

std::string LogMask::Received(std::string_view text, size_t shown_length) {
  if (Quotes(text)) return std::string(kMask);
  return std::string(Cut(text, shown_length));
}

std::string LogMask::Apply(std::string_view text) {
  if (Forms().empty()) return std::string(text);
  SecretFinder finder(text);
  std::string masked;
  masked.reserve(text.size());
  size_t copied = 0;
  size_t passed = 0;
  size_t data_end = 0;  // Of the last value that held a PIN's digits as data, where other forms still count.
  while (const std::optional<Match> match = finder.Next()) {
    if (match->end <= passed || (match->digits_alone && match->end <= data_end)) continue;
    const Value value = ValueAround(text, *match, passed);
    if (value.is_data) {
      data_end = value.end;
      continue;
    }
    passed = value.end;
    const size_t begin = std::max(value.begin, copied);
    masked.append(text.substr(copied, begin - copied)).append(kMask);
    copied = value.end;
  }
  return masked.append(text.substr(copied));
}

}  // namespace zentor
