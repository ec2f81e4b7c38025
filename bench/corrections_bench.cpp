// `zentor import` of a file of corrections, against an account of 30,000 transactions and one of 300,000. A
// correction finds what it names wherever it is stored, through the places of the account's FITIDs, which a
// download reads once: so the corrections' own cost follows the download, and that reading the account.
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "bench/targets.h"
#include "tests/support/programs.h"
#include "tests/support/statement_file.h"

namespace zentor {
namespace {

constexpr int kPerFile = 30'000;  // A download holds at most 32,767.
constexpr int kSmallAccount = 30'000;
constexpr int kLargeAccount = 300'000;
constexpr int kFewCorrections = 200;
constexpr int kManyCorrections = 2'000;

// The transaction's day in 2024, as Purchases spreads them.
std::string DayOf(int transaction, int count) {
  const int day = transaction * 336 / count;
  return fmt::format("2024{:02}{:02}", 1 + day / 28, 1 + day % 28);
}

std::string FitidOf(int transaction) {
  return fmt::format("S{:07}", transaction);
}

std::string StatementOf(std::string transactions) {
  return StatementFile{.statements = {{.transactions = std::move(transactions)}}}.Text();
}

// The account's transactions, each file of them a download of its own.
std::vector<std::string> AccountFiles(int count) {
  std::vector<std::string> files;
  for (int first = 0; first < count; first += kPerFile) {
    std::string transactions;
    for (int i = first; i < first + kPerFile && i < count; ++i) {
      transactions +=
          Posting(FitidOf(i), DayOf(i, count), fmt::format("-{}.{:02}", 1 + i % 300, i % 100), "Corner shop");
    }
    files.push_back(StatementOf(transactions));
  }
  return files;
}

// Replacements and deletions of transactions spread over the account, each dated a day after what it names.
std::string Corrections(int count, int account) {
  std::string transactions;
  for (int n = 0; n < count; ++n) {
    const int named = n * (account / count);
    const std::string action = n % 2 == 0 ? "REPLACE" : "DELETE";
    std::string posting = Posting(fmt::format("R{:07}", n), DayOf(named + 1, account), "-1.00", "Corrected");
    posting.insert(posting.rfind("</STMTTRN>"),
                   fmt::format("<CORRECTFITID>{}<CORRECTACTION>{}", FitidOf(named), action));
    transactions += posting;
  }
  return StatementOf(transactions);
}

std::string NewTransactions(int count) {
  std::string transactions;
  for (int n = 0; n < count; ++n) {
    transactions += Posting(fmt::format("N{:07}", n), DayOf(n, count), "-2.00", "New shop");
  }
  return StatementOf(transactions);
}

struct Account {
  explicit Account(int count) {
    for (const std::string& text : AccountFiles(count)) {
      const std::string file = files.Write("part.ofx", text);
      made = made && client.Run({"import", file}).exit_code == 0;
      std::filesystem::remove(file);
    }
  }

  // On a copy, since an import changes the store.
  double SecondsToImport(const std::string& text, bool& succeeded) const {
    const ZentorClient copy;
    std::filesystem::copy(
        client.Folder().Path(), copy.Folder().Path(),
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    const std::string file = files.Write("measured.ofx", text);
    ProcessResult result;
    const double seconds = SecondsFor([&] { result = copy.Run({"import", file}); });
    succeeded = succeeded && result.exit_code == 0;
    return seconds;
  }

  TemporaryFolder files;
  ZentorClient client;
  bool made = true;
};

void CorrectionsAgainstALargeAccount(benchmark::State& state) {
  const Account small(kSmallAccount);
  const Account large(kLargeAccount);
  if (!small.made || !large.made) return FailBenchmark(state, "the accounts could not be filled");

  double few = 0;
  double many = 0;
  double many_new = 0;
  double many_on_large = 0;
  bool succeeded = true;
  for (auto _ : state) {
    few += small.SecondsToImport(Corrections(kFewCorrections, kSmallAccount), succeeded);
    const double seconds = small.SecondsToImport(Corrections(kManyCorrections, kSmallAccount), succeeded);
    state.SetIterationTime(seconds);
    many += seconds;
    many_new += small.SecondsToImport(NewTransactions(kManyCorrections), succeeded);
    many_on_large += large.SecondsToImport(Corrections(kManyCorrections, kLargeAccount), succeeded);
  }
  if (!succeeded) return FailBenchmark(state, "an import failed");
  fmt::print(
      "2,000 corrections: {:.3f} s among 30,000, {:.3f} s among 300,000; 200: {:.3f} s; 2,000 new: {:.3f} "
      "s\n",
      many / state.iterations(), many_on_large / state.iterations(), few / state.iterations(),
      many_new / state.iterations());
  ExpectAtMost("2,000 corrections among 30,000, over 200", many / few, 10);
  ExpectAtMost("2,000 corrections among 30,000, over 2,000 new transactions", many / many_new, 3);
  ExpectAtMost("2,000 corrections among 300,000, over among 30,000", many_on_large / many, 5);
}
BENCHMARK(CorrectionsAgainstALargeAccount)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zentor

int main(int argc, char** argv) {
  return zentor::RunBenchmarks(argc, argv);
}
