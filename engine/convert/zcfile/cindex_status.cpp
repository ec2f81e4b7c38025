#include "engine/convert/zcfile/cindex_status.h"

#include "engine/core/eb_types.h"

namespace zentor {
namespace {

using enum CindexStatus::Severity;

// Consecutive own codes for a run of the database's codes, which count away from zero.
struct CodeRun {
  int32_t first_own;
  int32_t first_answer;
  int32_t count;
  CindexStatus::Severity severity;
};

constexpr CodeRun kCodeRuns[] = {
    {0, 0, 1, kNone},        {1, 1, 3, kNotice},    {4, -1, 43, kUsage},           {47, -101, 15, kFile},
    {62, -200, 15, kDamage}, {77, -301, 1, kUsage}, {78, 0x7FFFFFFD, 2, kUnknown},
};

}  // namespace

CindexStatus::CindexStatus(recorddb::Code answer) {
  for (const CodeRun& run : kCodeRuns) {
    const int64_t distance = (int64_t{ToNumber(answer)} - run.first_answer) * (run.first_answer < 0 ? -1 : 1);
    if (distance >= 0 && distance < run.count) m_code = static_cast<Code>(run.first_own + distance);
  }
}

CindexStatus::Severity CindexStatus::GetSeverity() const {
  for (const CodeRun& run : kCodeRuns) {
    if (ToNumber(m_code) >= run.first_own && ToNumber(m_code) < run.first_own + run.count) {
      return run.severity;
    }
  }
  return kUnknown;
}

}  // namespace zentor
