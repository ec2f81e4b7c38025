// The commands that go through one account of 2,000,000 transactions, spread over thirty years: its list, its
// new transactions and their acceptance where one of them is dated before the years that a key can hold, and
// 2,000 corrections of transactions all over it. Each is to take bounded memory, whatever the account holds.
//
// Filling the account takes minutes, so ZENTOR_BENCH_STORES may name a folder in which it is made once and
// found again by later runs. ZENTOR_BENCH_PROGRAM names another `zentor` to measure.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "bench/command_costs.h"
#include "bench/targets.h"
#include "tests/support/programs.h"
#include "tests/support/statement_file.h"

namespace zentor {
namespace {

constexpr int kTransactions = 2'000'000;
constexpr int kPerFile = 20'000;  // A download holds at most 32,767.
constexpr int kNew = 40;
constexpr int kCorrections = 2'000;
constexpr double kMostMegabytes = 100;

// From 1995 to 2024, in the order of the transactions' numbers.
std::string DayOf(int transaction) {
  using namespace std::chrono;
  constexpr int kDays = 10'957;
  const sys_days first = year{1995} / January / 1;
  const year_month_day day{first + days{static_cast<int64_t>(transaction) * kDays / kTransactions}};
  return fmt::format("{:04}{:02}{:02}", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                     static_cast<unsigned>(day.day()));
}

std::string FitidOf(int transaction) {
  return fmt::format("L{:07}", transaction);
}

std::string AmountOf(int transaction) {
  return fmt::format("-{}.{:02}", 1 + transaction % 300, transaction % 100);
}

std::string StatementOf(const std::string& transactions) {
  return StatementFile{.statements = {{.transactions = transactions}}}.Text();
}

// The account's transactions from `first` on, as one file.
std::string PartOfTheAccount(int first, int count) {
  std::string transactions;
  for (int i = first; i < first + count; ++i) {
    transactions += Posting(FitidOf(i), DayOf(i), AmountOf(i), "Corner shop");
  }
  return StatementOf(transactions);
}

// New transactions of 2025, one of them dated before 1990 where `one_too_early` says so.
std::string NewTransactions(bool one_too_early) {
  std::string transactions;
  for (int n = 0; n < kNew; ++n) {
    const std::string day = one_too_early && n == 0 ? "19891231" : fmt::format("202501{:02}", 1 + n % 28);
    transactions += Posting(fmt::format("N{:07}", n), day, "-2.00", "New shop");
  }
  return StatementOf(transactions);
}

// Replacements and deletions of `count` transactions spread over the first `account` ones, each dated a day
// after what it names.
std::string Corrections(int count, int account) {
  std::string transactions;
  for (int n = 0; n < count; ++n) {
    const int named = n * (account / count);
    std::string posting = Posting(fmt::format("R{:07}", n), DayOf(named + 1), "-1.00", "Corrected");
    posting.insert(
        posting.rfind("</STMTTRN>"),
        fmt::format("<CORRECTFITID>{}<CORRECTACTION>{}", FitidOf(named), n % 2 == 0 ? "REPLACE" : "DELETE"));
    transactions += posting;
  }
  return StatementOf(transactions);
}

// The account of 2,000,000, all accepted, and copies of it with new transactions, one of them too early or
// none.
class Stores {
 public:
  Stores() {
    const std::string path = m_folder.PathOf(fmt::format("account-of-{}", kTransactions));
    if (std::filesystem::exists(path)) {
      std::filesystem::copy(
          path, m_account.Folder().Path(),
          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    } else {
      for (int first = 0; m_made && first < kTransactions; first += kPerFile) {
        const std::string file = m_files.Write("part.ofx", PartOfTheAccount(first, kPerFile));
        m_made = Succeeds(m_account.Run({"import", file})) &&
                 Succeeds(m_account.Run({"transaction", "accept", "1"}));
      }
      if (m_made) {
        std::filesystem::copy(m_account.Folder().Path(), path, std::filesystem::copy_options::recursive);
      }
    }
    for (const bool one_too_early : {true, false}) {
      const ZentorClient& copy = one_too_early ? m_one_too_early : m_all_keyed;
      CopyStore(m_account, copy);
      const std::string file = m_files.Write("new.ofx", NewTransactions(one_too_early));
      m_made = m_made && Succeeds(copy.Run({"import", file}));
    }
  }

  const TemporaryFolder m_files;
  const StoreFolder m_folder;
  const ZentorClient m_account;
  const ZentorClient m_one_too_early;
  const ZentorClient m_all_keyed;
  bool m_made = true;
};

const Stores& TheStores() {
  static const Stores stores;
  return stores;
}

void Report(benchmark::State& state, const std::string& name, const Cost& cost, const Cost& beside) {
  if (!cost.succeeded || !beside.succeeded) FailBenchmark(state, "a command failed");
  fmt::print("{:<44} {:>8.3f} s {:>7.1f} MB   beside {:.3f} s {:.1f} MB\n", name, cost.seconds, cost.peak_mb,
             beside.seconds, beside.peak_mb);
  ExpectAtMost(fmt::format("{}, peak memory in MB", name), cost.peak_mb, kMostMegabytes);
}

// Beside the same with no date too early for the keys.
void TheListsOfAnAccountWithOneDateTooEarly(benchmark::State& state) {
  const Stores& stores = TheStores();
  if (!stores.m_made) return FailBenchmark(state, "the account could not be filled");
  for ([[maybe_unused]] auto iteration : state) {
    for (const std::vector<std::string>& command : {std::vector<std::string>{"transaction", "list"},
                                                    {"transaction", "list", "--new"},
                                                    {"transaction", "accept", "1"}}) {
      const Cost early = RunCommand(stores.m_one_too_early, command);
      const Cost keyed = RunCommand(stores.m_all_keyed, command);
      const std::string name = fmt::format("{} of 2,000,000, one dated 1989", fmt::join(command, " "));
      Report(state, name, early, keyed);
      ExpectAtMost(fmt::format("{}, over none dated so early", name), early.seconds / keyed.seconds, 3);
    }
  }
}
BENCHMARK(TheListsOfAnAccountWithOneDateTooEarly)->Iterations(1)->Unit(benchmark::kSecond);

// Beside the same corrections against an account of only what they name.
void CorrectionsAgainstTheAccount(benchmark::State& state) {
  const Stores& stores = TheStores();
  if (!stores.m_made) return FailBenchmark(state, "the account could not be filled");
  const std::string corrections =
      stores.m_files.Write("corrections.ofx", Corrections(kCorrections, kTransactions));
  std::string named;
  for (int n = 0; n < kCorrections; ++n) {
    const int transaction = n * (kTransactions / kCorrections);
    named += Posting(FitidOf(transaction), DayOf(transaction), AmountOf(transaction), "Corner shop");
  }
  const ZentorClient of_their_own;
  if (!Succeeds(of_their_own.Run({"import", stores.m_files.Write("named.ofx", StatementOf(named))}))) {
    return FailBenchmark(state, "the small account could not be filled");
  }
  for ([[maybe_unused]] auto iteration : state) {
    const Cost large = RunCommand(stores.m_account, {"import", corrections});
    const Cost small = RunCommand(of_their_own, {"import", corrections});
    Report(state, "2,000 corrections against 2,000,000", large, small);
  }
}
BENCHMARK(CorrectionsAgainstTheAccount)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace zentor

int main(int argc, char** argv) {
  return zentor::RunBenchmarks(argc, argv);
}
