#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ofx/objects/oe_data_obj.h"
#include "platform/ofx/schema/oe_schema.h"
#include "platform/ofx/text/oe_parse_logger.h"
#include "platform/ofx/text/oe_scanner.h"
#include "platform/os/reader_budget.h"

namespace zentor {

// The inside of OESimpleParser: turns the tags of a UTF-8 text into objects, as the schema directs.
//
// It bears with anything that loses no data: what has no place is kept as a plain element. It fails where
// going on would mean a guessed amount or a silently shorter list, and where the tree would take more than
// a few times the text's size, as thousands of tiny elements would. Every operation that gives false has
// logged why.
class OETreeReader {
 public:
  OETreeReader(std::string_view source, OEParseLogger& log);

  // What stands before the first tag, which is where the headers are.
  std::string_view Preamble() const { return m_source.substr(0, m_token.begin); }

  // Appends every <OFX> of the text to `file`, as an object with the tag `body`.
  [[nodiscard]] bool ReadBodies(OEDataObj& file, OETagID body);

 private:
  static constexpr size_t kMaxPlaces = 64;

  // An aggregate whose end has not come yet.
  struct OpenAggregate {
    OEDataObj& object;
    const OEElement& element;
    const OpenAggregate* parent;
    const OEChildRule* last_rule = nullptr;
    std::bitset<kMaxPlaces> filled = {};
  };

  // Whether a plain tree may hold statements and the like, as an investment statement does.
  enum class Records : bool { kRefused, kExpected };

  bool ReadAggregate(OEDataObj& parent, const OEElement& element);
  bool ReadContent();
  bool IsEndOfOuterAggregate() const;
  bool ReadChild(const OEChildRule& rule);
  bool ReadElement(const OEChildRule& rule);
  bool KeepUnreadable(const OEChildRule& rule, const OEToken& tag, std::string_view text);
  bool IsInStatement() const;
  std::string_view TakeText(const OEElement& element);
  std::optional<std::string_view> TakeRawMarkup();
  bool ReadUnexpected();
  bool ReadPlainInto(OEDataObj& object, Records records);
  bool ReadPlain(OEPlainElement& plain, Records records, int depth);
  // Nothing, and logged, when finding out would pass the budget.
  std::optional<bool> IsClosedLater();
  bool IsAtRecords() const;

  // Counts what an object, field or plain element takes in the tree. False, and logged, past the budget.
  bool Charge(size_t bytes);
  void Advance() { m_passed = std::exchange(m_token, m_scanner.Next()).end; }
  void SkipTag();
  void SkipElement();
  void Warn(OEParseProblem problem, const OEToken& token, std::string_view value = {});
  bool Fail(OEParseProblem problem, const OEToken& token, std::string_view value = {});
  void Log(OEParseProblem problem, const OEToken& token, std::string_view value);

  std::string_view m_source;
  OEParseLogger& m_log;
  OEScanner m_scanner;
  OEToken m_token;
  size_t m_passed = 0;              // Where the tag before it ends.
  ReaderBudget m_budget;            // For the tree and what is made on the way to it.
  OpenAggregate* m_open = nullptr;  // The innermost.
  // The values of the open aggregates. Each gets its own at its end, in one allocation of the exact size.
  std::vector<OEField> m_fields;
  std::string m_scratch;
  size_t m_counted = 0;  // The offset that lies in line m_line.
  uint32_t m_line = 1;
  std::optional<std::vector<size_t>> m_closed_tags;  // Most texts never need them.
};

}  // namespace zentor
