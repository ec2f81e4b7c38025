// `zentor import` as a whole process, against the least that storing its transactions can cost.
#include <cstdint>
#include <string>
#include <vector>

#include "app/host/host.h"
#include "bench/stored_rows.h"
#include "bench/targets.h"
#include "tests/support/programs.h"
#include "tests/support/statement_file.h"

namespace zentor {
namespace {

constexpr int kTransactions = 20'000;

void ImportIntoAnEmptyFolder(benchmark::State& state) {
  const TemporaryFolder files;
  const auto write = [&](int count) {
    return files.Write(std::to_string(count),
                       StatementFile{.statements = {{.transactions = Purchases(count)}}}.Text());
  };
  const std::string whole_file = write(kTransactions);
  const std::string tenth_file = write(kTransactions / 10);

  double whole = 0;
  double tenth = 0;
  double insert = 0;
  ProcessResult result;
  for (auto _ : state) {
    const ZentorClient large;
    const ZentorClient small;
    const TemporaryFolder direct;
    const double seconds = SecondsFor([&] { result = large.Run({"import", whole_file}); });
    state.SetIterationTime(seconds);
    whole += seconds;

    bool succeeded = result.exit_code == 0;
    tenth += SecondsFor([&] { succeeded &= small.Run({"import", tenth_file}).exit_code == 0; });
    const std::vector<RecordRow> rows = StoredTransactions(large.Folder().PathOf(Host::kDataFile));
    insert += SecondsFor([&] { succeeded &= InsertDirectly(direct.PathOf(Host::kDataFile), rows); });
    if (!succeeded || rows.size() != kTransactions) {
      FailBenchmark(state, "the import failed");
      return;
    }
  }
  ExpectAtMost("importing 20,000 transactions, over inserting their rows", whole / insert, 4);
  ExpectAtMost("importing 20,000 transactions, over importing 2,000", whole / tenth, 12);
  ExpectAtMost("importing 20,000 transactions, peak memory in MB",
               static_cast<double>(result.peak_memory_kib) * 1024 / 1e6, 55);
}
BENCHMARK(ImportIntoAnEmptyFolder)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zentor

int main(int argc, char** argv) {
  return zentor::RunBenchmarks(argc, argv);
}
