// Splits SGML or XML into tags and the texts between them. It knows nothing of OFX's aggregates.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/reader_budget.h"

namespace zentor {

struct OEToken {
  enum class Kind { kStartTag, kEmptyTag, kEndTag, kEndOfText };

  bool Opens() const { return kind == Kind::kStartTag || kind == Kind::kEmptyTag; }
  bool IsNamed(std::string_view other) const;
  bool IsEndOf(std::string_view other) const { return kind == Kind::kEndTag && IsNamed(other); }

  Kind kind = Kind::kEndOfText;
  std::string_view name;
  size_t begin = 0;  // The offsets of the tag's '<', and of the byte after its '>'.
  size_t end = 0;
  // What follows the tag, up to the next one, still encoded. Empty when that is only blanks and comments.
  std::string_view text;
};

// A '<' that begins no tag is text. A copy of a scanner goes on from the same place.
class OEScanner {
 public:
  explicit OEScanner(std::string_view source) : m_source(source), m_next(FindTag(0)) {}

  OEToken Next();

 private:
  OEToken FindTag(size_t from) const;

  std::string_view m_source;
  OEToken m_next;
};

// A token's text with its entities and CDATA sections resolved, and without comments, NULs or blanks at its
// ends. The result is a view of `text` or of `scratch`.
std::string_view DecodeOEText(std::string_view text, std::string& scratch);

// In SGML an unknown tag without text may be an aggregate or an empty element, and only an end tag tells.
// Gives, in order, the offsets of the start tags without text that have one. What it keeps stays charged to
// the budget, and what it makes on the way is charged while it works. Nothing once the budget is passed.
std::optional<std::vector<size_t>> FindClosedTags(std::string_view source, ReaderBudget& budget);

}  // namespace zentor
