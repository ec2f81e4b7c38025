// What a command of `zentor` costs, measured on a copy of a store as the store benchmarks measure it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/host/store/database.h"
#include "tests/support/programs.h"

namespace zentor {

struct Cost {
  double seconds = 0;
  double peak_mb = 0;
  bool succeeded = true;
};

constexpr int kRuns = 3;

// The median of a few runs, which fails if one of them did.
template <typename Run>
Cost MedianOf(Run run) {
  std::vector<Cost> costs;
  for (int i = 0; i < kRuns; ++i) costs.push_back(run());
  std::sort(costs.begin(), costs.end(), [](const Cost& a, const Cost& b) { return a.seconds < b.seconds; });
  Cost median = costs[kRuns / 2];
  for (const Cost& cost : costs) median.succeeded &= cost.succeeded;
  return median;
}

// Each measurement works on a copy: a command may change the store, and SQLite leaves files beside it after
// a direct read that would tell the next command that the last run did not end. The copy is on disk before
// the measurement starts, or a command's first sync would write it out too.
void CopyStore(const ZentorClient& from, const ZentorClient& to);

std::string DataFileOf(const ZentorClient& client);

// A folder that lasts, where ZENTOR_BENCH_STORES names one for the stores that take long to fill, or else one
// for this run.
class StoreFolder {
 public:
  StoreFolder();
  std::string PathOf(std::string_view name) const;

 private:
  TemporaryFolder m_temporary;
  std::string m_path;
};

// The command line of `zentor` on the client's folder, or of the program that ZENTOR_BENCH_PROGRAM names,
// such as an earlier build, to measure that.
std::vector<std::string> MeasuredCommand(const ZentorClient& client,
                                         const std::vector<std::string>& arguments);

// Whether the command succeeded; what it said of a failure is printed.
bool Succeeds(const ProcessResult& result);

// On copies of the store, which the command may change.
Cost RunCommand(const ZentorClient& store, const std::vector<std::string>& arguments);

double MegabytesOf(const ProcessResult& result);

// The same rows with SQLite alone, on copies: those of the types whose keys lie between two, read in the
// store's order and each written out; those of one type between two keys, deleted in one transaction; and
// these, inserted in one.
Cost ReadDirectly(const ZentorClient& store, int64_t first_type, int64_t last_type,
                  const std::string& first_key, const std::string& last_key);
Cost DeleteDirectly(const ZentorClient& store, int64_t type, const std::string& first_key,
                    const std::string& last_key);
Cost InsertInto(const ZentorClient& store, const std::vector<RecordRow>& rows);

}  // namespace zentor
