/*
 * Cuts a source into tags, each with the text up to the next one, as views that last only as long
 * as the source. FindTag goes from '<' to '<', asking ReadTag first and ReadSection second, and
 * Next stays one tag ahead to know where a text ends. Texts stay encoded until DecodeOEText
 * resolves them. FindClosedTags runs a scanner of its own over the whole source.
 */
#include "platform/ofx/text/oe_scanner.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/ofx/text/oe_charset.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

constexpr size_t kNotFound = std::string_view::npos;
// Counted from '&' to ';' with both, so a name has at most 10 characters, and a lone '&' never
// starts a long search.
constexpr size_t kMaxEntityLength = 12;

constexpr std::pair<std::string_view, char> kEntities[] = {
    {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", ' '},
};

constexpr bool IsBlank(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

constexpr bool IsNameCharacter(char c) {
  return IsLetter(c) || IsDigit(c) || c == '.' || c == '_' || c == '-' || c == ':';
}

// Like Trim, but cheap enough to run after every tag.
constexpr std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A comment, a declaration or a CDATA section.
struct Section {
  size_t length = 0;
  std::string_view content;  // Of CDATA only.
};

// A section that is never closed takes all the rest.
Section SectionUpTo(std::string_view text, size_t from, std::string_view closer) {
  const size_t end = text.find(closer, from);
  // Without a closer `end` is npos, and substr cuts the huge count down to what is left.
  return {end == kNotFound ? text.size() : end + closer.size(), text.substr(from, end - from)};
}

// SGML allows blanks around the keyword: "<![ CDATA [".
std::optional<Section> ReadCData(std::string_view text) {
  std::string_view rest = text;
  for (const std::string_view part : {"<![", "CDATA", "["}) {
    rest = TrimStringLeading(rest);
    if (!StartsWithIgnoreCase(rest, part)) return std::nullopt;
    rest.remove_prefix(part.size());
  }
  // The content begins where `rest` does: "<![CDATA[a&b]]>" gives 9 as the start, "a&b" as the
  // content and 15 as the length.
  return SectionUpTo(text, text.size() - rest.size(), "]]>");
}

// The section that `text` begins with, if any.
std::optional<Section> ReadSection(std::string_view text) {
  constexpr std::string_view kCommentStart = "<!--";
  if (!text.starts_with("<!") && !text.starts_with("<?")) return std::nullopt;
  // Comes before the declarations, which would end at the first '>' inside the comment. The
  // content is left out, so that decoding yields nothing for it.
  if (text.starts_with(kCommentStart)) return Section{SectionUpTo(text, kCommentStart.size(), "-->").length};
  if (std::optional<Section> cdata = ReadCData(text)) return cdata;

  // A declaration never reaches across a tag, so "what<?" in a memo swallows nothing.
  const size_t end = text.find_first_of("<>", 1);
  if (end == kNotFound || text[end] != '>') return std::nullopt;
  return Section{end + 1};
}

// The tag whose '<' is at `begin`, if that is one.
std::optional<OEToken> ReadTag(std::string_view source, size_t begin) {
  size_t at = begin + 1;
  const bool end_tag = at < source.size() && source[at] == '/';
  if (end_tag) ++at;
  if (at == source.size() || !IsLetter(source[at])) return std::nullopt;

  const size_t name_begin = at;
  while (at < source.size() && IsNameCharacter(source[at])) ++at;
  OEToken tag{end_tag ? OEToken::Kind::kEndTag : OEToken::Kind::kStartTag,
              source.substr(name_begin, at - name_begin), begin, at + 1};
  if (at < source.size() && source[at] == '>') return tag;

  const size_t close = source.find_first_of("<>", at);
  if (close == kNotFound || source[close] != '>') return std::nullopt;
  std::string_view attributes = TrimBlanks(source.substr(at, close - at));
  if (!end_tag && attributes.ends_with('/')) {
    tag.kind = OEToken::Kind::kEmptyTag;
    attributes.remove_suffix(1);
  }
  // Attributes need a blank before them and a '=' somewhere, so "<Bros and Sons>" in a payee's
  // name stays text.
  if (!attributes.empty() && (!IsBlank(source[at]) || attributes.find('=') == kNotFound)) return std::nullopt;
  tag.end = close + 1;
  return tag;
}

std::string_view SkipEmptySections(std::string_view text) {
  while (const std::optional<Section> section = ReadSection(text)) {
    if (!section->content.empty()) break;
    text = TrimBlanks(text.substr(section->length));
  }
  return text;
}

// `name` is what stands between '&' and ';'.
bool AppendEntity(std::string& out, std::string_view name) {
  if (name.starts_with('#')) {
    const bool hex = StartsWithIgnoreCase(name, "#x");
    const std::optional<int64_t> number = hex ? ParseNumber(name.substr(2), 16) : ParseNumber(name.substr(1));
    // A negative number or one beyond 32 bits would turn into some other character in the cast.
    if (!number || !std::in_range<uint32_t>(*number)) return false;
    // A small number is one of Windows-1252, as in HTML: &#146; is an apostrophe.
    return AppendUtf8(out, std::in_range<uint8_t>(*number) ? FromWindows1252(static_cast<char>(*number))
                                                           : static_cast<char32_t>(*number));
  }
  for (const auto& [known, character] : kEntities) {
    if (EqualsIgnoreCase(name, known)) {
      out += character;
      return true;
    }
  }
  const std::optional<char32_t> letter = Latin1EntityCharacter(name);
  return letter && AppendUtf8(out, *letter);
}

// Appends what `text` begins with, and gives the number of bytes that it took.
size_t DecodeNext(std::string_view text, std::string& out) {
  if (const std::optional<Section> section = ReadSection(text)) {
    out += section->content;
    return section->length;
  }
  if (text.starts_with('&')) {
    const size_t end = text.substr(0, kMaxEntityLength).find(';');
    // "&amp;" has its ';' at 4 and takes 5 bytes. If the name is unknown, only the '&' is taken,
    // as text, and the rest follows byte by byte.
    if (end != kNotFound && AppendEntity(out, text.substr(1, end - 1))) return end + 1;
  }
  out += text.front();
  return 1;
}

}  // namespace

bool OEToken::IsNamed(std::string_view other) const {
  return name.size() == other.size() && EqualsIgnoreCase(name, other);
}

OEToken OEScanner::FindTag(size_t from) const {
  for (size_t at = m_source.find('<', from); at != kNotFound; at = m_source.find('<', at)) {
    if (const std::optional<OEToken> tag = ReadTag(m_source, at)) return *tag;
    const std::optional<Section> section = ReadSection(m_source.substr(at));
    // Skipping a section whole keeps tags inside comments and CDATA from becoming tokens. Any
    // other '<' is stepped over.
    at += section ? section->length : 1;
  }
  // Both offsets lie at the end, so the last tag gets all the remaining text, and further calls to
  // Next give this token again.
  return {.begin = m_source.size(), .end = m_source.size()};
}

OEToken OEScanner::Next() {
  // In "<A>1<B>2" the first call returns A and keeps B, whose '<' ends the text "1".
  OEToken token = std::exchange(m_next, FindTag(m_next.end));
  token.text = TrimBlanks(m_source.substr(token.end, m_next.begin - token.end));
  if (token.text.starts_with('<')) token.text = SkipEmptySections(token.text);
  return token;
}

std::string_view DecodeOEText(std::string_view text, std::string& scratch) {
  // Returned untrimmed, since Next has already trimmed its texts.
  if (std::none_of(text.begin(), text.end(), [](char c) { return c == '&' || c == '<' || c == '\0'; })) {
    return text;
  }

  // This ends any earlier result that is a view of `scratch`, so `text` must not be one.
  scratch.clear();
  while (!text.empty()) text.remove_prefix(DecodeNext(text, scratch));
  std::erase(scratch, '\0');
  // Decoding can bare new blanks at the ends: "&nbsp;x" becomes " x".
  return TrimBlanks(scratch);
}

// Start tags without text wait on a stack until an end tag of their name closes the innermost one.
// In "<A><B><C>1</C></A>" A and B wait, C does not as it has text, and "</A>" drops B and gives
// offset 0.
std::optional<std::vector<size_t>> FindClosedTags(std::string_view source, ReaderBudget& budget) {
  struct OpenTag {
    size_t offset;
    // Points into the map, whose elements stay in place when it rehashes, so no entry may be
    // erased meanwhile. Equal pointers mean equal names.
    size_t* open_count;  // Of all open tags with its name.
  };
  // With the bookkeeping of the map and the spare room of a list that has just grown.
  constexpr size_t kNameBytes = 64;
  constexpr size_t kOpenTagBytes = 2 * sizeof(OpenTag);
  constexpr size_t kClosedBytes = 2 * sizeof(size_t);
  std::unordered_map<std::string, size_t> open_counts;
  std::vector<OpenTag> open_tags;
  std::vector<size_t> closed;
  size_t working_bytes = 0;
  const auto charge = [&](size_t bytes) {
    working_bytes += bytes;
    return budget.Charge(bytes);
  };

  OEScanner scanner(source);
  OEToken previous;
  for (OEToken token = scanner.Next(); token.kind != OEToken::Kind::kEndOfText;
       previous = std::exchange(token, scanner.Next())) {
    // Such an end tag belongs to the element just read, which never went on the stack. In
    // "<A><A>x</A></A>" the first "</A>" must not close the outer A.
    const bool ends_element =
        previous.kind == OEToken::Kind::kStartTag && !previous.text.empty() && token.IsEndOf(previous.name);
    if (token.kind == OEToken::Kind::kStartTag && token.text.empty()) {
      const auto [name, added] = open_counts.try_emplace(ToUpper(token.name), 0);
      if ((added && !charge(kNameBytes + name->first.size())) || !charge(kOpenTagBytes)) return std::nullopt;
      size_t& count = ++name->second;
      open_tags.push_back({token.begin, &count});
    } else if (token.kind == OEToken::Kind::kEndTag && !ends_element) {
      size_t& count = open_counts[ToUpper(token.name)];
      // With no open tag of this name, the loop below would empty the stack and read past its
      // bottom.
      if (count == 0) continue;
      // Whatever is still open inside the aggregate was an empty element.
      for (; open_tags.back().open_count != &count; open_tags.pop_back()) --*open_tags.back().open_count;
      // Not through `charge`, because the caller keeps this list and the refund below must leave
      // it out.
      if (!budget.Charge(kClosedBytes)) return std::nullopt;
      closed.push_back(open_tags.back().offset);
      --count;
      open_tags.pop_back();
    }
  }
  // Inner tags close first, so "<A><B></B></A>" gives 3 and then 0, while the tree reader's binary
  // search needs them ascending.
  std::sort(closed.begin(), closed.end());
  budget.Refund(working_bytes);
  return closed;
}

}  // namespace zentor
