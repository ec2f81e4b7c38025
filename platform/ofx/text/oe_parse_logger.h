// What the parser found doubtful or wrong in the last text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zentor {

enum class OEParseProblem : uint8_t {
  // Warnings.
  kIncompleteHeader,
  kUnknownElement,
  kRepeatedElement,
  kOutOfOrder,
  kEmptyElement,
  kTextTooLong,
  kWrongCharset,
  kIgnoredValue,
  kMissingEndTag,
  kStrayEndTag,
  kStrayText,
  // A statement's value that cannot be read. It refuses that statement, or the text for a reader that takes
  // it
  // whole.
  kUnreadableStatementValue,
  // Failures.
  kNotOfx,
  kCutOff,
  kNestedTooDeeply,
  kMisplacedRecords,
  kUnreadableValue,
  kTooManyElements,  // For the size of the text: the tree would take too much memory.
  kUnreadableCharset,
};

struct OEParseException {
  OEParseProblem problem = OEParseProblem::kNotOfx;
  uint32_t line = 0;  // From 1.
  std::string tag;
  // Only a value that could not be read, so never a PIN, or the character set that a text was read in.
  std::string value;
  std::string container;  // The tag of the enclosing aggregate.

  // As "Unreadable value in line 12".
  std::string WarningString() const;
};

class OEParseLogger {
 public:
  // Later warnings are dropped.
  static constexpr size_t kMaxWarnings = 100;

  // Each thread has its own.
  static OEParseLogger& TheOEParseLogger();

  // In the order of the text; a failure is the last.
  const std::vector<OEParseException>& Entries() const { return m_entries; }

  // Why the last text was refused, for a person: "Unreadable value in line 12: <TRNAMT> 1.2.3", or why a
  // reader that takes it whole must refuse it. Nothing when it was accepted.
  std::optional<std::string> FailureText() const;

  bool IsFull() const { return m_entries.size() >= kMaxWarnings; }
  void Add(OEParseException entry);
  void Clear() { m_entries.clear(); }

 private:
  std::vector<OEParseException> m_entries;
};

}  // namespace zentor
