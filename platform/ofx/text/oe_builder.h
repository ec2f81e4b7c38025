#pragma once

#include <cstdint>

namespace zentor {

class OEBuffer;
class OEFile;

enum class OEOutputMode : uint16_t {
  kStandard = 5,  // A tag to a line, and no end tags on elements.
  kEndTags = 6,   // With end tags on elements too, for the banks that need them.
  kOneLine = 7,   // As standard, with the body on one line.
};

// Writes OFX 1.x: the headers, then every aggregate's children in wire order, with CR LF. What the schema
// does not allow in an aggregate is left out. The text is Windows-1252 where that can hold it, else UTF-8.
class OEBuilder {
 public:
  void SetOutputMode(OEOutputMode mode) { m_mode = mode; }

  // Appends the file to `out`. False, with nothing written, when the file has no body, lacks a required
  // element, or has a file UID that a header line cannot hold.
  [[nodiscard]] bool Build(OEBuffer& out, const OEFile& file) const;

 private:
  OEOutputMode m_mode = OEOutputMode::kStandard;
};

}  // namespace zentor
