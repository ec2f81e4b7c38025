// `zentor import` as a whole process, against the least that storing its transactions can cost.
#include <cstdint>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "app/host/host.h"
#include "bench/command_costs.h"
#include "bench/stored_rows.h"
#include "bench/targets.h"
#include "tests/support/programs.h"
#include "tests/support/statement_file.h"

namespace zentor {
namespace {

constexpr int kTransactions = 20'000;

void ImportIntoAnEmptyFolder(benchmark::State& state) {
  const TemporaryFolder files;
  // The count serves as the file's name, which keeps the two files, 20000 and 2000, apart in the
  // one folder.
  const auto write = [&](int count) {
    return files.Write(std::to_string(count),
                       StatementFile{.statements = {{.transactions = Purchases(count)}}}.Text());
  };
  const std::string whole_file = write(kTransactions);
  const std::string tenth_file = write(kTransactions / 10);

  double whole = 0;
  double tenth = 0;
  double insert = 0;
  // Kept outside the loop because the memory check at the end reads it; it then holds the last
  // iteration's import.
  ProcessResult result;
  for (auto _ : state) {
    // New stores in each iteration, made before the clock starts, so that no import meets
    // transactions of an earlier one.
    const ZentorClient large;
    const ZentorClient small;
    const TemporaryFolder direct;
    const double seconds = SecondsFor([&] { result = large.Run({"import", whole_file}); });
    // With UseManualTime the framework reports only what is set here: the large import, without
    // the small one or the direct insertion.
    state.SetIterationTime(seconds);
    whole += seconds;

    bool succeeded = result.exit_code == 0;
    tenth += SecondsFor([&] { succeeded &= small.Run({"import", tenth_file}).exit_code == 0; });
    // The rows are read back from the store just filled and inserted into an empty folder, so both
    // sides store the same data and the difference is the import's own work.
    const std::vector<RecordRow> rows = StoredTransactions(large.Folder().PathOf(Host::kDataFile));
    insert += SecondsFor([&] { succeeded &= InsertDirectly(direct.PathOf(Host::kDataFile), rows); });
    if (!succeeded || rows.size() != kTransactions) {
      FailBenchmark(state, "the import failed");
      return;
    }
  }
  // Both ratios are of sums over the same iterations. Ten times the transactions would cost 10
  // times as much if linear, so 12 leaves a fifth for growth.
  ExpectAtMost("importing 20,000 transactions, over inserting their rows", whole / insert, 4);
  ExpectAtMost("importing 20,000 transactions, over importing 2,000", whole / tenth, 12);
  // KiB are turned into megabytes of 1,000,000 bytes, so the limit of 55 is about 53,711 KiB.
  ExpectAtMost("importing 20,000 transactions, peak memory in MB",
               static_cast<double>(result.peak_memory_kib) * 1024 / 1e6, 55);
}
BENCHMARK(ImportIntoAnEmptyFolder)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// An account that holds anything is asked, for each new FITID, whether it holds it on other days around the
// FITID's own: the cost of that is the same whether the account holds one transaction or 300,000.
void ImportIntoAnAccountThatHoldsOne(benchmark::State& state) {
  const TemporaryFolder files;
  const std::string one = files.Write(
      "one",
      StatementFile{.statements = {{.transactions = Posting("X1", "20240101", "-1.00", "Cafe")}}}.Text());
  const std::string whole_file =
      files.Write("whole", StatementFile{.statements = {{.transactions = Purchases(kTransactions)}}}.Text());
  // Filled once and then only copied, so every iteration starts from the same single transaction.
  const ZentorClient holding_one;
  if (holding_one.Run({"import", one}).exit_code != 0) return FailBenchmark(state, "the first import failed");
  // Read now for its key, by which the row is later told from the imported ones.
  const std::vector<RecordRow> held = StoredTransactions(DataFileOf(holding_one));
  if (held.size() != 1) return FailBenchmark(state, "the first import failed");

  double whole = 0;
  double insert = 0;
  for (auto _ : state) {
    const ZentorClient imported;
    const ZentorClient direct;
    // Both sides start from the same store, so the direct insertion also goes into a file that
    // already holds one row.
    CopyStore(holding_one, imported);
    CopyStore(holding_one, direct);
    ProcessResult result;
    const double seconds = SecondsFor([&] { result = imported.Run({"import", whole_file}); });
    state.SetIterationTime(seconds);
    whole += seconds;

    std::vector<RecordRow> rows = StoredTransactions(DataFileOf(imported));
    // The store now holds 20,001 rows, and the one from the copy is already in `direct`. Taking it
    // out leaves the 20,000 new ones, and the size check below fails if the import dropped or
    // added any.
    std::erase_if(rows, [&](const RecordRow& row) { return row.place.key == held.front().place.key; });
    bool succeeded = result.exit_code == 0 && rows.size() == kTransactions;
    insert += SecondsFor([&] { succeeded &= InsertDirectly(DataFileOf(direct), rows); });
    if (!succeeded) return FailBenchmark(state, "the import failed");
  }
  // Averages for one iteration, for the reader; the limit below uses the sums, whose ratio is the
  // same.
  fmt::print("20,000 into an account that holds one: {:.3f} s; their rows alone: {:.3f} s\n",
             whole / state.iterations(), insert / state.iterations());
  ExpectAtMost("importing 20,000 transactions into an account that holds one, over inserting their rows",
               whole / insert, 4);
}
BENCHMARK(ImportIntoAnAccountThatHoldsOne)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zentor

int main(int argc, char** argv) {
  return zentor::RunBenchmarks(argc, argv);
}
