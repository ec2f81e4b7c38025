/*
 * Collects the problems found while one text is read and words them for a person. Add takes each
 * as it is met, and FailureText afterwards picks the one that explains a refusal. The log outlives
 * the reading, so Clear must come before the next text.
 */
#include "platform/ofx/text/oe_parse_logger.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include <fmt/core.h>

namespace zentor {
namespace {

// Rests on the order of the enum: a new warning belongs before kNotOfx, a new failure after it.
// kUnreadableStatementValue falls just below and counts as no failure here.
bool IsFailure(OEParseProblem problem) {
  return problem >= OEParseProblem::kNotOfx;
}

std::string_view Describe(OEParseProblem problem) {
  switch (problem) {
    case OEParseProblem::kIncompleteHeader: return "Header missing or incomplete";
    case OEParseProblem::kUnknownElement: return "Unknown element";
    case OEParseProblem::kRepeatedElement: return "Repeated element";
    case OEParseProblem::kOutOfOrder: return "Element out of order";
    case OEParseProblem::kEmptyElement: return "Empty element";
    case OEParseProblem::kTextTooLong: return "Text longer than allowed";
    case OEParseProblem::kWrongCharset: return "Character set differs from the header's";
    case OEParseProblem::kIgnoredValue: return "Value not understood";
    case OEParseProblem::kMissingEndTag: return "End tag missing";
    case OEParseProblem::kStrayEndTag: return "End tag without a start";
    case OEParseProblem::kStrayText: return "Text outside any element";
    case OEParseProblem::kNotOfx: return "No OFX data";
    case OEParseProblem::kCutOff: return "Text cut off";
    case OEParseProblem::kNestedTooDeeply: return "Elements nested too deeply";
    case OEParseProblem::kMisplacedRecords: return "Element in the wrong place";
    case OEParseProblem::kUnreadableStatementValue:
    case OEParseProblem::kUnreadableValue: return "Unreadable value";
    case OEParseProblem::kTooManyElements: return "More elements than a text of its size may hold";
    case OEParseProblem::kUnreadableCharset: return "Character set that cannot be read";
  }
  return {};
}

}  // namespace

std::string OEParseException::WarningString() const {
  return fmt::format("{} in line {}", Describe(problem), line);
}

OEParseLogger& OEParseLogger::TheOEParseLogger() {
  // Needs no lock, but another thread finds only its own log, not what was parsed on this one.
  thread_local OEParseLogger logger;
  return logger;
}

std::optional<std::string> OEParseLogger::FailureText() const {
  const auto refusal = std::ranges::find_if(m_entries, [](const OEParseException& entry) {
    return IsFailure(entry.problem) || entry.problem == OEParseProblem::kUnreadableStatementValue;
  });
  if (refusal == m_entries.end()) return std::nullopt;

  const OEParseException& failure = IsFailure(m_entries.back().problem) ? m_entries.back() : *refusal;
  std::string text = failure.WarningString();
  if (!failure.tag.empty()) text += fmt::format(": <{}>", failure.tag);
  if (!failure.value.empty()) text += (failure.tag.empty() ? ": " : " ") + failure.value;
  return text;
}

void OEParseLogger::Add(OEParseException entry) {
  // What refuses goes in even after 100 warnings, since the parser takes its status from the last
  // entry.
  const bool refuses = IsFailure(entry.problem) || entry.problem == OEParseProblem::kUnreadableStatementValue;
  if (!IsFull() || refuses) m_entries.push_back(std::move(entry));
}

}  // namespace zentor
