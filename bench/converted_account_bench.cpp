// One account of 1,000,000 transactions, converted from a ZEL file: the conversion, the account's list and
// the acceptance of its new transactions, once with every transaction posted and once with each dated only
// by its user's date, as some older files have them, which lists none of them on the day of its key. Each is
// to take bounded memory, whatever the account holds.
//
// Writing the files takes a while, so ZENTOR_BENCH_STORES may name a folder in which they are made once and
// found again by later runs. ZENTOR_BENCH_PROGRAM names another `zentor` to measure.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "bench/command_costs.h"
#include "bench/stored_rows.h"
#include "bench/targets.h"
#include "engine/core/dates.h"
#include "platform/ofx/values/oe_date_time.h"
#include "platform/ofx/values/oe_precision_integer.h"
#include "tests/support/programs.h"
#include "tests/support/scratch_host.h"
#include "tests/support/zel_file.h"

namespace zentor {
namespace {

constexpr int kTransactions = 1'000'000;
constexpr double kMostMegabytes = 100;

enum class Dated { kPosted, kByTheUserOnly };

// From 1995 to 2024, in the order of the transactions' numbers.
std::chrono::year_month_day DayOf(int transaction) {
  using namespace std::chrono;
  constexpr int kDays = 10'957;
  const sys_days first = year{1995} / January / 1;
  return year_month_day{first + days{static_cast<int64_t>(transaction) * kDays / kTransactions}};
}

// A debit of the file's account, as the newer files keep it; the user's date is the older files' packed one.
TagBuff Debit(int transaction, Dated dated) {
  const std::chrono::year_month_day day = DayOf(transaction);
  const int year = static_cast<int>(day.year());
  const auto month = static_cast<int>(static_cast<unsigned>(day.month()));
  const auto of_month = static_cast<int>(static_cast<unsigned>(day.day()));
  TagBuff body;
  if (dated == Dated::kPosted) {
    body.Write(102, OEDateTime(year, month, of_month));
  } else {
    body.Write(3, PackDate(year, month, of_month));
  }
  body.Write(105, OEPrecisionInteger(100 + transaction % 9000, 2));
  body.Write(106, fmt::format("C{:07}", transaction));
  body.Write(114, "Corner shop");
  body.Write(121, int16_t{1});
  return body;
}

std::string ZelFileOf(const StoreFolder& folder, Dated dated) {
  const std::string path = folder.PathOf(
      fmt::format("one-account-{}-{}.ZEL", kTransactions, dated == Dated::kPosted ? "posted" : "user-dated"));
  if (std::filesystem::exists(path)) return path;
  const std::string partial = path + ".part";
  std::filesystem::remove(partial);
  {
    const ScratchHost host;
    ZelFile file(partial, "1.16");
    file.AddBrand();
    file.AddAccount();
    for (int i = 0; i < kTransactions; ++i) file.AddTransaction(Debit(i, dated));
  }
  std::filesystem::rename(partial, path);
  return path;
}

void Report(benchmark::State& state, const std::string& name, const Cost& cost) {
  if (!cost.succeeded) FailBenchmark(state, "a command failed");
  fmt::print("{:<56} {:>8.3f} s {:>7.1f} MB\n", name, cost.seconds, cost.peak_mb);
  ExpectAtMost(fmt::format("{}, peak memory in MB", name), cost.peak_mb, kMostMegabytes);
}

void OneConvertedAccount(benchmark::State& state) {
  const StoreFolder folder;
  for ([[maybe_unused]] auto iteration : state) {
    for (const Dated dated : {Dated::kPosted, Dated::kByTheUserOnly}) {
      const std::string file = ZelFileOf(folder, dated);
      const std::string of =
          fmt::format("of 1,000,000, {}", dated == Dated::kPosted ? "posted" : "dated by the user only");
      const ZentorClient client;
      sync();
      ProcessResult converted;
      const double seconds = SecondsFor([&] {
        converted = Process(MeasuredCommand(client, {"convert", file})).Wait();
      });
      if (!Succeeds(converted)) return FailBenchmark(state, "the conversion failed");
      if (StoredTransactions(DataFileOf(client)).size() != kTransactions) {
        return FailBenchmark(state, "the conversion stored another number of transactions");
      }
      Report(state, fmt::format("convert {}", of), {seconds, MegabytesOf(converted), true});
      for (const std::vector<std::string>& command : {std::vector<std::string>{"transaction", "list"},
                                                      {"transaction", "list", "--new"},
                                                      {"transaction", "accept", "1"}}) {
        Report(state, fmt::format("{} {}", fmt::join(command, " "), of), RunCommand(client, command));
      }
    }
  }
}
BENCHMARK(OneConvertedAccount)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace zentor

int main(int argc, char** argv) {
  return zentor::RunBenchmarks(argc, argv);
}
