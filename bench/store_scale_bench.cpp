// What the commands whose own work is small cost among 100,000, 1,000,000 and 2,000,000 stored transactions,
// against the same command on a store that holds only that work, and against the same rows with SQLite alone;
// and the peak memory of the two that go through every row, a terminal's list and a conversion.
//
// Filling the stores takes long, so ZENTOR_BENCH_STORES may name a folder in which they are made once and
// found again by later runs. ZENTOR_BENCH_SIZES may name fewer sizes, such as "100000". ZENTOR_BENCH_PROGRAM
// names another `zentor` to measure.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "bench/command_costs.h"
#include "bench/stored_rows.h"
#include "bench/targets.h"
#include "engine/store/cache/eb_cache.h"
#include "tests/support/programs.h"
#include "tests/support/scratch_host.h"
#include "tests/support/statement_file.h"
#include "tests/support/zel_file.h"

namespace zentor {
namespace {

constexpr int kPerStatement = 20'500;
constexpr int kAccountsPerBank = 25;
constexpr int kSmall = 1'000;  // The account that is removed, and whose new transactions are listed.
constexpr int kNew = 10;
constexpr int kSmallNumber = 9000;
constexpr int kSizes[] = {100'000, 1'000'000, 2'000'000};
// A data folder holds 50 accounts at most, and a conversion keeps one account's transactions at a time.
constexpr int kConvertedAccounts = 50;

// The FITIDs begin with the letter, so that statements of one account do not share them.
std::string StatementOf(int number, int transactions, std::string_view fitid_letter = "P") {
  std::string postings = Purchases(transactions);
  if (fitid_letter != "P") {
    for (size_t at = postings.find("<FITID>P"); at != std::string::npos; at = postings.find("<FITID>P", at)) {
      postings.replace(at + 7, 1, fitid_letter);
    }
  }
  // Each bank takes 25 accounts.
  return StatementFile{.fid = std::to_string(1000 + number / kAccountsPerBank),
                       .statements = {{.number = std::to_string(number), .transactions = postings}}}
      .Text();
}

// The reference of the account of that number, as `account list` gives it.
std::string AccountOf(const ZentorClient& store, int number) {
  for (const std::vector<std::string>& row : store.Run({"account", "list"}).Rows()) {
    if (row.size() > 3 && row[3] == std::to_string(number)) return row[0];
  }
  return {};
}

// Imports statements of 20,500 transactions, two to an account, from the one of that number on, until the
// store holds `transactions`, and accepts them. A data folder holds 50 accounts, and a statement 32,767
// transactions.
bool Fill(const ZentorClient& store, const TemporaryFolder& files, int first, int transactions) {
  for (int statement = first; statement * kPerStatement < transactions; ++statement) {
    const int account = statement / 2 + 1;
    const std::string file =
        files.Write("part", StatementOf(account, kPerStatement, statement % 2 == 0 ? "P" : "Q"));
    if (!Succeeds(store.Run({"import", file}))) return false;
    if (!Succeeds(store.Run({"transaction", "accept", AccountOf(store, account)}))) return false;
  }
  return true;
}

// The small account with its transactions accepted but ten, and then that many more accounts of 25,000.
class Stores {
 public:
  Stores() {
    const std::string small = m_files.Write("small", StatementOf(kSmallNumber, kSmall));
    const std::string ten = m_files.Write("ten", StatementOf(kSmallNumber, kNew, "N"));
    m_made = Succeeds(m_base.Run({"import", small})) &&
             Succeeds(m_base.Run({"transaction", "accept", AccountOf(m_base, kSmallNumber)})) &&
             Succeeds(m_base.Run({"import", ten}));
    int statements = 0;  // Of 20,500, in the last store made.
    const ZentorClient* previous = &m_base;
    for (const int size : kSizes) {
      if (!m_made || !IsMeasured(size)) continue;
      const std::string folder = m_folder.PathOf(fmt::format("store-{}", size));
      auto& store = m_stores.emplace_back(size, std::make_unique<ZentorClient>());
      if (std::filesystem::exists(folder)) {
        std::filesystem::copy(
            folder, store.second->Folder().Path(),
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
      } else {
        CopyStore(*previous, *store.second);
        m_made = Fill(*store.second, m_files, statements, size);
        if (m_made) {
          std::filesystem::copy(store.second->Folder().Path(), folder,
                                std::filesystem::copy_options::recursive);
        }
      }
      statements = (size + kPerStatement - 1) / kPerStatement;
      previous = store.second.get();
    }
  }

  static bool IsMeasured(int size) {
    const char* sizes = std::getenv("ZENTOR_BENCH_SIZES");
    if (sizes == nullptr || *sizes == '\0') return true;
    std::istringstream named(sizes);
    for (int each = 0; named >> each;) {
      if (each == size) return true;
    }
    return false;
  }

  const TemporaryFolder m_files;
  const StoreFolder m_folder;
  const ZentorClient m_base;
  std::vector<std::pair<int, std::unique_ptr<ZentorClient>>> m_stores;
  bool m_made = false;
};

// Made once for every benchmark of the program.
const Stores& TheStores() {
  static const Stores stores;
  return stores;
}

struct Figure {
  std::string name;
  Cost on_own_work;
  Cost on_store;
  Cost bare;
};

void Report(benchmark::State& state, int size, const Figure& figure, double target) {
  if (!figure.on_own_work.succeeded || !figure.on_store.succeeded || !figure.bare.succeeded) {
    fmt::print(stderr, "{} failed\n", figure.name);
    FailBenchmark(state, "a command or a direct read failed");
  }
  fmt::print("{:<36} {:>9} stored {:>9.3f} s {:>7.1f} MB   alone {:.3f} s   SQLite alone {:.3f} s\n",
             figure.name, size, figure.on_store.seconds, figure.on_store.peak_mb, figure.on_own_work.seconds,
             figure.bare.seconds);
  ExpectAtMost(fmt::format("{} among {}, over a store of its own work", figure.name, size),
               figure.on_store.seconds / figure.on_own_work.seconds, target);
}

// The small account's transactions lie between these keys, in every store.
std::pair<std::string, std::string> SmallAccountKeys(const ZentorClient& base) {
  const std::vector<RecordRow> rows = StoredTransactions(DataFileOf(base));
  if (rows.empty()) return {};
  return {rows.front().place.key, rows.back().place.key};
}

void CommandsOnTheirOwnWork(benchmark::State& state) {
  const Stores& stores = TheStores();
  if (!stores.m_made) return FailBenchmark(state, "the stores could not be filled");
  const auto [first_key, last_key] = SmallAccountKeys(stores.m_base);
  const std::vector<RecordRow> new_rows = [&] {
    std::vector<RecordRow> rows;
    const ZentorClient ten;
    if (Succeeds(ten.Run({"import", stores.m_files.PathOf("ten")}))) {
      rows = StoredTransactions(DataFileOf(ten));
    }
    return rows;
  }();
  const std::string further = stores.m_files.Write("further", StatementOf(kSmallNumber, kNew, "F"));
  const std::string small = AccountOf(stores.m_base, kSmallNumber);
  const int64_t transaction_type = ToNumber(RecordType::kTransaction);

  for ([[maybe_unused]] auto iteration : state) {
    const Cost removed_alone = RunCommand(stores.m_base, {"account", "remove", small, "--yes"});
    const Cost new_alone = RunCommand(stores.m_base, {"transaction", "list", "--new"});
    const Cost insert_alone = RunCommand(stores.m_base, {"import", further});
    for (const auto& [size, store] : stores.m_stores) {
      Report(state, size,
             {"account remove of 1,000", removed_alone,
              RunCommand(*store, {"account", "remove", AccountOf(*store, kSmallNumber), "--yes"}),
              DeleteDirectly(*store, transaction_type, first_key, last_key)},
             3);
      Report(state, size,
             {"transaction list --new of 10", new_alone, RunCommand(*store, {"transaction", "list", "--new"}),
              ReadDirectly(*store, transaction_type, transaction_type, first_key, last_key)},
             3);
      Report(state, size,
             {"import of 10, the first insert", insert_alone, RunCommand(*store, {"import", further}),
              InsertInto(*store, new_rows)},
             3);
    }
  }
}
BENCHMARK(CommandsOnTheirOwnWork)->Iterations(1)->Unit(benchmark::kSecond);

// The whole list on a terminal, which aligns its columns over every row.
void ATerminalsList(benchmark::State& state) {
  const Stores& stores = TheStores();
  if (!stores.m_made) return FailBenchmark(state, "the stores could not be filled");
  const std::string past_every_key(1, '\xFF');
  for ([[maybe_unused]] auto iteration : state) {
    for (const auto& [size, store] : stores.m_stores) {
      ProcessResult listed;
      const double seconds = SecondsFor([&] {
        listed = RunOnTerminal(MeasuredCommand(*store, {"transaction", "list"}), "", OnTerminal::kOutput);
      });
      if (!Succeeds(listed)) return FailBenchmark(state, "the list failed");
      const int64_t type = ToNumber(RecordType::kTransaction);
      const Cost bare = ReadDirectly(*store, type, type, "", past_every_key);
      fmt::print("{:<36} {:>9} stored {:>9.3f} s {:>7.1f} MB   SQLite alone {:.3f} s\n",
                 "transaction list on a terminal", size, seconds, MegabytesOf(listed), bare.seconds);
      ExpectAtMost(fmt::format("transaction list on a terminal of {}, peak memory in MB", size),
                   MegabytesOf(listed), 100);
    }
  }
}
BENCHMARK(ATerminalsList)->Iterations(1)->Unit(benchmark::kSecond);

// A file of that many transactions over 50 accounts, in the older layout, whose bank the data folder needs.
std::string ZelFileOf(const StoreFolder& folder, int transactions) {
  const std::string path = folder.PathOf(fmt::format("converted-{}.ZEL", transactions));
  if (std::filesystem::exists(path)) return path;
  const std::string partial = path + ".part";
  std::filesystem::remove(partial);
  {
    // The file's keys are made as the engine makes them.
    const ScratchHost host;
    ZelFile file(partial, "1.11");
    for (int account = 0; account < kConvertedAccounts; ++account) {
      const std::string number = std::to_string(10'000'000 + account);
      file.AddAccount({.number = number, .id = static_cast<RecordId>(100 + account)});
      const std::string key = EBCache::MakeAcctRefString(4321, "011000015", EBAccountType::kChecking, number);
      for (int i = account; i < transactions; i += kConvertedAccounts) {
        file.AddDebit(fmt::format("T{:08}", i), 100 + i % 9000, key);
      }
    }
  }
  std::filesystem::rename(partial, path);
  return path;
}

void AConversion(benchmark::State& state) {
  const StoreFolder folder;
  const TestBankProcess bank;
  for ([[maybe_unused]] auto iteration : state) {
    for (const int size : kSizes) {
      if (!Stores::IsMeasured(size)) continue;
      const std::string file = ZelFileOf(folder, size);
      ZentorClient client;
      client.Trust(bank);
      if (!Succeeds(client.Run({"bank", "add", "Harbor Bank", "--url", bank.Url(), "--fid", "4321"}))) {
        return FailBenchmark(state, "the bank could not be added");
      }
      sync();
      ProcessResult converted;
      const double seconds = SecondsFor([&] {
        converted = Process(MeasuredCommand(client, {"convert", file})).Wait();
      });
      if (!Succeeds(converted)) return FailBenchmark(state, "the conversion failed");
      const std::vector<RecordRow> rows = StoredTransactions(DataFileOf(client));
      const ZentorClient empty;
      const Cost bare = InsertInto(empty, rows);
      fmt::print("{:<36} {:>9} stored {:>9.3f} s {:>7.1f} MB   SQLite alone {:.3f} s ({} rows)\n", "convert",
                 size, seconds, MegabytesOf(converted), bare.seconds, rows.size());
      ExpectAtMost(fmt::format("convert of {}, peak memory in MB", size), MegabytesOf(converted), 100);
    }
  }
}
BENCHMARK(AConversion)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace zentor

int main(int argc, char** argv) {
  return zentor::RunBenchmarks(argc, argv);
}
