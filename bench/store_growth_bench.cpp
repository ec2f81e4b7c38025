// What a command costs on a store of 500,000 transactions, against the same command on a store that holds
// only its own work, and against the same rows read or written with SQLite alone. A command whose cost
// follows the store's size shows here.
//
// ZENTOR_BENCH_PROGRAM names another `zentor` to measure, such as an earlier build; the stores are always
// filled by this build's.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "app/host/host.h"
#include "bench/command_costs.h"
#include "bench/stored_rows.h"
#include "bench/targets.h"
#include "platform/os/sqlite.h"
#include "tests/support/programs.h"
#include "tests/support/statement_file.h"

namespace zentor {
namespace {

// A bank takes at most 25 accounts.
constexpr int kPerAccount = 25'000;
constexpr int kLargeAccounts = 20;  // 500,000 transactions.
constexpr int kImported = 20'000;
constexpr int kListed = 3000;  // The account whose list is measured; it is in both stores.

std::string StatementOf(int account, int transactions = kPerAccount) {
  return StatementFile{
      .statements = {{.number = std::to_string(account), .transactions = Purchases(transactions)}}}
      .Text();
}

// The two stores, made once.
struct Stores {
  // The large store begins as a copy of the small one, so account 3000 has the same rows in both.
  // Accounts 3001 to 3019 are then added, 19 more statements of 25,000, which makes 500,000. The
  // first failed import ends the loop and leaves `made` false.
  Stores() {
    const bool small_made = Import(small, kListed);
    CopyStore(small, large);
    bool large_made = small_made;
    for (int account = 1; account < kLargeAccounts && large_made; ++account) {
      large_made = Import(large, kListed + account);
    }
    made = large_made;
  }

  bool Import(const ZentorClient& client, int account) const {
    const std::string file = files.Write(std::to_string(account), StatementOf(account));
    const bool imported = client.Run({"import", file}).exit_code == 0;
    // Removed whether or not the import succeeded, so the folder holds one statement at a time and
    // not all twenty.
    std::filesystem::remove(file);
    return imported;
  }

  // The folder and both clients are members, so they exist before the constructor's body runs and
  // calls Import.
  TemporaryFolder files;
  ZentorClient small;
  ZentorClient large;
  bool made = false;
};

// Filled at the first call and kept until the program ends. StoreGrowth calls it before its loop,
// so no measured command includes the filling.
Stores& TheStores() {
  static Stores stores;
  return stores;
}

// An upper bound for key ranges: compared byte by byte, it comes after any key whose first byte is
// lower.
const std::string kPastEveryKey(1, '\xFF');

Cost ReadEveryRow(const ZentorClient& store, RecordType type) {
  return ReadDirectly(store, ToNumber(type), ToNumber(type), "", kPastEveryKey);
}

// The bounds are the ends of the 16-bit range, so records of every type that fits in it are read,
// where ReadEveryRow keeps to one type.
Cost ReadEveryRecord(const ZentorClient& store) {
  return ReadDirectly(store, INT16_MIN, INT16_MAX, "", kPastEveryKey);
}

// `baseline` ends the name of the growth target and says what `on_small` was measured on. It must
// be replaced when that is not the store of 25,000, as the import of 20,000 does.
struct Figures {
  std::string command;
  Cost on_small;
  Cost on_large;
  Cost bare_on_small;
  Cost bare_on_large;
  std::string baseline = "among 25,000";
};

// `growth_target` limits the large store's time over the small one's, and `bare_target` limits it
// over the direct read or write on the large store. With 2.0 s on the small store and 2.8 s on the
// large, growth is 1.4, within a target of 1.5. The direct time on the small store is printed but
// has no target.
void Report(benchmark::State& state, const Figures& figures, double growth_target, double bare_target) {
  for (const Cost* cost :
       {&figures.on_small, &figures.on_large, &figures.bare_on_small, &figures.bare_on_large}) {
    if (!cost->succeeded) {
      fmt::print(stderr, "{} failed\n", figures.command);
      FailBenchmark(state, "a command or a direct read failed");
    }
  }
  fmt::print("{:<32} {:>9.3f} s {:>7.1f} MB   {:>9.3f} s {:>7.1f} MB   bare {:.3f} s, {:.3f} s\n",
             figures.command, figures.on_small.seconds, figures.on_small.peak_mb, figures.on_large.seconds,
             figures.on_large.peak_mb, figures.bare_on_small.seconds, figures.bare_on_large.seconds);
  ExpectAtMost(figures.command + " among 500,000, over " + figures.baseline,
               figures.on_large.seconds / figures.on_small.seconds, growth_target);
  ExpectAtMost(figures.command + " among 500,000, over SQLite alone",
               figures.on_large.seconds / figures.bare_on_large.seconds, bare_target);
}

// Takes the first row whose fourth column ends with 3000 and returns its first column. Shorter
// rows are passed over, and an empty result means that the account was not found, which
// StoreGrowth reports as a failure.
std::string AccountReference(const ZentorClient& store) {
  for (const std::vector<std::string>& row : store.Run({"account", "list"}).Rows()) {
    if (row.size() > 3 && row[3].ends_with(std::to_string(kListed))) return row[0];
  }
  return {};
}

void StoreGrowth(benchmark::State& state) {
  const Stores& stores = TheStores();
  if (!stores.made) return FailBenchmark(state, "the stores could not be filled");
  // Looked up in the small store but used on both, which works because the large one was copied
  // from it.
  const std::string account = AccountReference(stores.small);
  const std::vector<RecordRow> rows = StoredTransactions(DataFileOf(stores.small));
  if (account.empty() || rows.empty()) return FailBenchmark(state, "the listed account is missing");
  // The small store holds only the listed account, so its first and last keys bound that account's
  // transactions. The same bounds pick out the same rows in the large store. These are references
  // into `rows`, which must stay unchanged while they are used.
  const std::string& first_key = rows.front().place.key;
  const std::string& last_key = rows.back().place.key;
  const TemporaryFolder files;
  // Account 9000 is in neither store, so its transactions are new to both. The next file repeats
  // account 3000, which both already have.
  const std::string statement = files.Write("new", StatementOf(9000, kImported));
  const std::string again = files.Write("again", StatementOf(kListed));
  const ZentorClient empty;
  // This import is not timed. It only yields the rows that the command stores for the statement,
  // so that the direct insert can write the same ones.
  const ZentorClient imported;
  const bool import_made = imported.Run({"import", statement}).exit_code == 0;
  const std::vector<RecordRow> imported_rows = StoredTransactions(DataFileOf(imported));
  if (!import_made || imported_rows.empty()) return FailBenchmark(state, "the statement cannot be imported");

  for ([[maybe_unused]] auto iteration : state) {
    fmt::print("{:<32} {:>23}   {:>23}\n", "", "25,000 stored", "500,000 stored");
    const Figures account_list{"account list", RunCommand(stores.small, {"account", "list"}),
                               RunCommand(stores.large, {"account", "list"}),
                               ReadEveryRow(stores.small, RecordType::kAccountSetup),
                               ReadEveryRow(stores.large, RecordType::kAccountSetup)};
    Report(state, account_list, 1.5, 50);
    const auto read_listed = [&](const ZentorClient& store) {
      return ReadDirectly(store, ToNumber(RecordType::kTransaction), ToNumber(RecordType::kTransaction),
                          first_key, last_key);
    };
    // Read once and used for two reports: the list and the repeated import both concern these
    // 25,000 rows.
    const Cost listed_read_on_small = read_listed(stores.small);
    const Cost listed_read_on_large = read_listed(stores.large);
    const Figures listed{"transaction list of 25,000",
                         RunCommand(stores.small, {"transaction", "list", "--account", account}),
                         RunCommand(stores.large, {"transaction", "list", "--account", account}),
                         listed_read_on_small, listed_read_on_large};
    Report(state, listed, 1.5, 20);
    // Listing holds one day of the account at a time.
    ExpectAtMost("transaction list of 25,000, peak memory in MB over that of account list",
                 listed.on_large.peak_mb - account_list.on_large.peak_mb, 8);
    // Every transaction is a duplicate, so the import mostly asks the store.
    Report(state,
           {"import of 25,000 stored before", RunCommand(stores.small, {"import", again}),
            RunCommand(stores.large, {"import", again}), listed_read_on_small, listed_read_on_large},
           2.5, 10);
    // The small side is an empty store here, so the growth target compares the import with one
    // that has nothing but its own work. Braced values are evaluated from left to right, so on
    // each store the command runs before the direct insert.
    Report(state,
           {"import of 20,000", RunCommand(empty, {"import", statement}),
            RunCommand(stores.large, {"import", statement}), InsertInto(empty, imported_rows),
            InsertInto(stores.large, imported_rows), "into an empty store"},
           3, 4);
    // A dump goes through the whole store, so its time should follow the size: 500,000 over 25,000
    // is 20 times the transactions, and the target of 30 leaves half as much again.
    Report(state,
           {"store dump", RunCommand(stores.small, {"store", "dump"}),
            RunCommand(stores.large, {"store", "dump"}), ReadEveryRecord(stores.small),
            ReadEveryRecord(stores.large)},
           30, 50);
    // This has no counterpart on the small store. Its time is only printed, and the one target is
    // on peak memory, which must not follow the number of rows listed.
    const Cost whole_list = RunCommand(stores.large, {"transaction", "list"});
    fmt::print("{:<32} {:>23}   {:>9.3f} s {:>7.1f} MB\n", "transaction list of 500,000", "",
               whole_list.seconds, whole_list.peak_mb);
    ExpectAtMost("transaction list of 500,000, peak memory in MB", whole_list.peak_mb, 100);
  }
}
BENCHMARK(StoreGrowth)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace zentor

int main(int argc, char** argv) {
  return zentor::RunBenchmarks(argc, argv);
}
