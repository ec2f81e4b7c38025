#pragma once

#include <cstdint>

#include "platform/recorddb/record_db.h"

namespace zentor {

// The conversion's own number for an answer of the record database, and how grave that answer is.
class [[nodiscard]] CindexStatus {
 public:
  // Those that callers tell apart. The numbers up to kUnknown are all in use.
  enum class Code : int32_t { kOk = 0, kAfterKey = 2, kBeforeKey = 3, kEndOfIndex = 4, kUnknown = 79 };
  enum class Severity : int32_t { kNone = 0, kUnknown = 1, kNotice = 2, kFile = 3, kUsage = 4, kDamage = 5 };

  CindexStatus(recorddb::Code answer);  // NOLINT(google-explicit-constructor): it is the same answer.
  explicit CindexStatus(Code code) : m_code(code) {}

  Code GetCode() const { return m_code; }
  Severity GetSeverity() const;
  bool IsOk() const { return m_code == Code::kOk; }

 private:
  Code m_code = Code::kUnknown;
};

}  // namespace zentor
