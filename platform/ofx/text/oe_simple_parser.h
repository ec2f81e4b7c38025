#pragma once

#include <cstdint>
#include <string_view>

namespace zentor {

class OEFile;

enum class OEParseStatus : int32_t {
  kOk = 0,
  kSyntaxError = 1,  // Cut off, or records stand where they would be overlooked.
  kEndOfData = 2,    // Never given by this parser: the engine would take it that nothing was sent.
  kOutOfMemory = 3,  // Never given by this parser.
  kNotOfx = 4,       // Empty, or some other kind of text.
  kBadValue = 5,     // An amount, or a date that is needed, cannot be read.
  kOkWithWarnings = 7,
};

constexpr bool IsParsed(OEParseStatus status) {
  return status == OEParseStatus::kOk || status == OEParseStatus::kOkWithWarnings;
}

// Reads OFX 1.x (SGML) and 2.x (XML) as banks really write them. All text comes out as UTF-8.
class OESimpleParser {
 public:
  // Fills a new OEFileRq or OEFileRs through its factory; after a failure the file holds no body. What was
  // doubtful or wrong is in OEParseLogger::TheOEParseLogger() until the next call. Whether the elements
  // that the engine needs are there is a separate question: see OEUtility::AllRequiredPresent.
  [[nodiscard]] OEParseStatus Parse(std::string_view text, OEFile& file) const;
};

}  // namespace zentor
