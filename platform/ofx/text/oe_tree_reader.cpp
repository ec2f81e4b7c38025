#include "platform/ofx/text/oe_tree_reader.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/ofx/objects/oe_data_obj_factory.h"
#include "platform/ofx/schema/oe_value_text.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

using enum OEParseProblem;
using TokenKind = OEToken::Kind;

constexpr int kMaxPlainDepth = 48;

// Twice their own size, for the members of a factory's subclass, the heap's bookkeeping, and the spare room
// of a list that has just grown.
constexpr size_t kObjectBytes = 2 * sizeof(OEDataObj);
constexpr size_t kFieldBytes = sizeof(OEField);
constexpr size_t kPlainBytes = 2 * sizeof(OEPlainElement);
constexpr size_t kMaxLoggedLength = 60;

const OETagDictionary& Dictionary() {
  return OETagDictionary::TheOETagDictionary();
}

bool IsEmpty(const OEPlainElement& plain) {
  return plain.text.IsEmpty() && plain.children.empty();
}

// The tag under which a body keeps a message set that the schema lacks; kNone for any other name.
OETagID UnknownMessageSetTag(OETagID body, std::string_view name) {
  if (body != OETagID::kOfxRq && body != OETagID::kOfxRs) return OETagID::kNone;
  const bool request = body == OETagID::kOfxRq;
  if (ToUpper(name).find(request ? "MSGSRQ" : "MSGSRS") == std::string::npos) return OETagID::kNone;
  return request ? OETagID::kUnknownMsgsRq : OETagID::kUnknownMsgsRs;
}

}  // namespace

OETreeReader::OETreeReader(std::string_view source, OEParseLogger& log)
    : m_source(source), m_log(log), m_scanner(source), m_token(m_scanner.Next()), m_budget(source.size()) {}

bool OETreeReader::ReadBodies(OEDataObj& file, OETagID body) {
  const OEElement& element = *Dictionary().Find(body);
  const auto at_body = [&] { return m_token.Opens() && m_token.IsNamed(element.name); };
  if (!at_body()) return Fail(kNotOfx, m_token);

  size_t last_body_end = 0;
  while (m_token.kind != TokenKind::kEndOfText) {
    if (at_body()) {
      if (!ReadAggregate(file, element)) return false;
      last_body_end = m_passed;
    } else if (m_token.Opens() && IsAtRecords()) {
      return Fail(kMisplacedRecords, m_token);
    } else {
      Advance();
    }
  }
  // Downloads are often joined into one file. Headers without a body are one that is missing.
  if (m_source.find("OFXHEADER", last_body_end) == std::string_view::npos) return true;
  return Fail(kCutOff, {.name = element.name, .begin = m_token.begin});
}

bool OETreeReader::ReadAggregate(OEDataObj& parent, const OEElement& element) {
  if (!Charge(kObjectBytes)) return false;
  OEDataObj& object = parent.AddChild(element.tag);
  const bool empty = m_token.kind == TokenKind::kEmptyTag;
  SkipTag();
  if (empty) return true;

  OpenAggregate open{object, element, m_open};
  OpenAggregate* const outer = std::exchange(m_open, &open);
  const auto first_field = std::ssize(m_fields);
  const bool read = ReadContent();
  m_open = outer;

  object.m_fields.assign(std::make_move_iterator(m_fields.begin() + first_field),
                         std::make_move_iterator(m_fields.end()));
  m_fields.erase(m_fields.begin() + first_field, m_fields.end());
  return read;
}

bool OETreeReader::ReadContent() {
  const OEElement& element = m_open->element;
  while (m_token.kind != TokenKind::kEndOfText) {
    if (m_token.IsEndOf(element.name)) {
      SkipTag();
      return true;
    }

    const OEChildRule* rule = m_token.Opens() ? element.FindChild(m_token.name, m_open->last_rule) : nullptr;
    if (rule != nullptr) {
      if (!ReadChild(*rule)) return false;
      continue;
    }

    const bool next_of_its_kind = m_token.IsNamed(element.name) && element.role != OERole::kFile;
    if (next_of_its_kind || IsEndOfOuterAggregate()) {
      Warn(kMissingEndTag, m_token);
      return true;
    }
    if (!ReadUnexpected()) return false;
  }
  return Fail(kCutOff, {.name = element.name, .begin = m_token.begin});
}

bool OETreeReader::IsEndOfOuterAggregate() const {
  for (const OpenAggregate* outer = m_open->parent; outer != nullptr; outer = outer->parent) {
    if (m_token.IsEndOf(outer->element.name)) return true;
  }
  return false;
}

bool OETreeReader::ReadChild(const OEChildRule& rule) {
  if (m_open->last_rule != nullptr && rule.place < m_open->last_rule->place) Warn(kOutOfOrder, m_token);
  m_open->last_rule = &rule;
  if (!rule.element->IsAggregate()) return ReadElement(rule);

  if (m_open->filled[rule.place] && !rule.repeats) {
    Warn(kRepeatedElement, m_token);
    return ReadPlainInto(m_open->object, Records::kRefused);
  }
  m_open->filled.set(rule.place);
  return ReadAggregate(m_open->object, *rule.element);
}

bool OETreeReader::ReadElement(const OEChildRule& rule) {
  const OEElement& element = *rule.element;
  const bool in_record = m_open->element.role == OERole::kRecords;
  const OEToken tag = m_token;
  const std::string_view text = TakeText(element);

  if (text.empty()) {
    if (rule.required && in_record) return KeepUnreadable(rule, tag, text);
    Warn(kEmptyElement, tag);
    return true;
  }

  if (m_open->filled[rule.place] && !rule.repeats) {
    // A second amount or posting date means that two transactions have run together.
    if (rule.required && in_record) return Fail(kMisplacedRecords, tag);
    Warn(kRepeatedElement, tag);
  } else if (std::optional<OEValue> value = ReadOEValue(element, text)) {
    if (element.max_length != 0 && text.size() > element.max_length) Warn(kTextTooLong, tag);
    if (!Charge(kFieldBytes)) return false;
    m_fields.push_back({element.tag, std::move(*value)});
    m_open->filled.set(rule.place);
    return true;
  } else {
    if (rule.MustBeReadable()) return KeepUnreadable(rule, tag, text);
    Warn(kIgnoredValue, tag, text);
  }
  if (!Charge(kPlainBytes + text.size())) return false;
  m_open->object.AddPlainElement({std::string(element.name), text});
  return true;
}

// A value that cannot be read refuses the whole text, but in a statement only that statement: it is kept as
// text, where whoever takes the statement finds it. It takes its place as a readable value would, so that a
// second value after it is read as after any first one, wherever the builder then writes the two.
bool OETreeReader::KeepUnreadable(const OEChildRule& rule, const OEToken& tag, std::string_view text) {
  if (!IsInStatement()) return Fail(kUnreadableValue, tag, text);
  Warn(kUnreadableStatementValue, tag, text);
  if (!Charge(kPlainBytes + text.size())) return false;
  m_open->object.AddPlainElement({std::string(rule.element->name), text});
  m_open->filled.set(rule.place);
  return true;
}

bool OETreeReader::IsInStatement() const {
  for (const OpenAggregate* open = m_open; open != nullptr; open = open->parent) {
    if (open->element.tag == OETagID::kStmtRs || open->element.tag == OETagID::kCcStmtRs) return true;
  }
  return false;
}

// Moves past the element. The text lasts until the next one is taken.
std::string_view OETreeReader::TakeText(const OEElement& element) {
  if (element.kind == OEKind::kMarkup) {
    if (const std::optional<std::string_view> markup = TakeRawMarkup()) return *markup;
  }
  const std::string_view text = m_token.kind == TokenKind::kStartTag ? m_token.text : "";
  SkipElement();
  return DecodeOEText(text, m_scratch);
}

// The body of a mail may hold HTML tags as they are. Then it reaches to its own end tag.
std::optional<std::string_view> OETreeReader::TakeRawMarkup() {
  if (m_token.kind != TokenKind::kStartTag) return std::nullopt;

  OEScanner ahead = m_scanner;
  OEToken last = ahead.Next();
  if (last.IsNamed(m_token.name)) return std::nullopt;
  while (last.kind != TokenKind::kEndOfText && !last.IsNamed(m_token.name) &&
         !last.IsNamed(m_open->element.name)) {
    last = ahead.Next();
  }
  if (!last.IsEndOf(m_token.name)) return std::nullopt;

  m_scratch = m_source.substr(m_token.end, last.begin - m_token.end);
  std::erase(m_scratch, '\0');
  m_scanner = ahead;
  Advance();
  return Trim(m_scratch);
}

// Reads a tag for which the open aggregate has no rule.
bool OETreeReader::ReadUnexpected() {
  if (!m_token.Opens()) {
    if (IsAtRecords()) return Fail(kMisplacedRecords, m_token);
    Warn(kStrayEndTag, m_token);
    SkipTag();
    return true;
  }

  OEDataObj& object = m_open->object;
  if (m_open->element.open) return ReadPlainInto(object, Records::kExpected);

  Warn(kUnknownElement, m_token);
  const OETagID set_tag = UnknownMessageSetTag(object.GetType(), m_token.name);
  if (set_tag == OETagID::kNone) return ReadPlainInto(object, Records::kRefused);

  // As a message set of its own it cannot be overlooked.
  if (!Charge(kObjectBytes)) return false;
  std::unique_ptr<OEDataObj> set = object.GetFactory().NewObject(set_tag);
  if (!ReadPlainInto(*set, Records::kExpected)) return false;
  if (!set->PlainElements().empty()) object.AppendChild(std::move(set));
  return true;
}

bool OETreeReader::ReadPlainInto(OEDataObj& object, Records records) {
  OEPlainElement plain;
  if (!ReadPlain(plain, records, 0)) return false;
  if (!IsEmpty(plain)) object.AddPlainElement(std::move(plain));
  return true;
}

bool OETreeReader::ReadPlain(OEPlainElement& plain, Records records, int depth) {
  if (depth == kMaxPlainDepth) return Fail(kNestedTooDeeply, m_token);
  if (records == Records::kRefused && IsAtRecords()) return Fail(kMisplacedRecords, m_token);
  if (!Charge(kPlainBytes + m_token.text.size())) return false;

  plain.name = ToUpper(m_token.name);
  const std::optional<bool> closed_later = IsClosedLater();
  if (!closed_later) return false;
  if (!*closed_later) {
    if (m_token.kind == TokenKind::kStartTag) plain.text = DecodeOEText(m_token.text, m_scratch);
    SkipElement();
    return true;
  }

  Advance();
  while (!m_token.IsEndOf(plain.name)) {
    if (m_token.kind == TokenKind::kEndOfText) {
      return Fail(kCutOff, {.name = plain.name, .begin = m_token.begin});
    }
    if (!m_token.Opens()) {
      Warn(kStrayEndTag, m_token);
      SkipTag();
      continue;
    }
    OEPlainElement child;
    if (!ReadPlain(child, records, depth + 1)) return false;
    if (!IsEmpty(child)) plain.children.push_back(std::move(child));
  }
  SkipTag();
  return true;
}

std::optional<bool> OETreeReader::IsClosedLater() {
  if (m_token.kind != TokenKind::kStartTag || !m_token.text.empty()) return false;
  if (!m_closed_tags) {
    m_closed_tags = FindClosedTags(m_source, m_budget);
    if (!m_closed_tags) {
      Fail(kTooManyElements, m_token);
      return std::nullopt;
    }
  }
  return std::binary_search(m_closed_tags->begin(), m_closed_tags->end(), m_token.begin);
}

bool OETreeReader::Charge(size_t bytes) {
  return m_budget.Charge(bytes) || Fail(kTooManyElements, m_token);
}

bool OETreeReader::IsAtRecords() const {
  const OEElement* element = Dictionary().Find(m_token.name);
  return element != nullptr && element->CarriesRecords();
}

// Moves past a tag that no text should follow.
void OETreeReader::SkipTag() {
  if (!m_token.text.empty()) Warn(kStrayText, m_token);
  Advance();
}

// Moves past an element's tag and text, and past its end tag when it has one.
void OETreeReader::SkipElement() {
  if (m_token.kind == TokenKind::kEmptyTag) return SkipTag();
  const std::string_view name = m_token.name;
  Advance();
  if (m_token.IsEndOf(name)) SkipTag();
}

void OETreeReader::Warn(OEParseProblem problem, const OEToken& token, std::string_view value) {
  if (!m_log.IsFull()) Log(problem, token, value);
}

bool OETreeReader::Fail(OEParseProblem problem, const OEToken& token, std::string_view value) {
  Log(problem, token, value);
  return false;
}

void OETreeReader::Log(OEParseProblem problem, const OEToken& token, std::string_view value) {
  // Problems come in the order of the text, so each line end is counted once.
  for (; m_counted < token.begin; ++m_counted) {
    const char c = m_source[m_counted];
    if (c == '\n' || (c == '\r' && !m_source.substr(m_counted + 1).starts_with('\n'))) ++m_line;
  }
  m_log.Add({.problem = problem,
             .line = m_line,
             .tag = std::string(Cut(token.name, kMaxLoggedLength)),
             .value = Printable(Cut(value, kMaxLoggedLength)),
             .container = std::string(m_open != nullptr ? m_open->element.name : "")});
}

}  // namespace zentor
