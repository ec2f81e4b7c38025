// `zentor account add` as a whole process, for a bank that lists far more accounts than can be set up.
#include <string>

#include <fmt/format.h>

#include "bench/targets.h"
#include "tests/support/programs.h"

namespace zentor {
namespace {

constexpr int kAccountsOfItsOwn = 3;
constexpr size_t kMostAtOneBank = 25;

// The time to set up what a list of that many accounts allows. Negative when it did not end as it should:
// with the first accounts set up, and the limit said once.
double SecondsToSetUp(int listed) {
  const TestBankProcess bank({"--order", fmt::format("open {}", listed - kAccountsOfItsOwn)});
  ZentorClient zentor;
  zentor.Trust(bank);
  if (zentor.Run({"bank", "add", "Test Bank", "--url", bank.Url()}).exit_code != 0) return -1;

  ProcessResult result;
  const double seconds = SecondsFor([&] {
    result = zentor.Run({"account", "add", "--bank", "Test Bank", "--user", "alice"}, "tiger123\n");
  });
  const std::string limit = "limit of 25";
  const bool said_once =
      result.err.find(limit) != std::string::npos && result.err.find(limit) == result.err.rfind(limit);
  return result.exit_code == 1 && said_once && zentor.Run({"account", "list"}).Rows().size() == kMostAtOneBank
             ? seconds
             : -1;
}

void SetUpFromAHugeList(benchmark::State& state) {
  ExpectGrowthAtMost(
      state, [] { return SecondsToSetUp(100'000); }, [] { return SecondsToSetUp(10'000); },
      "the accounts were not set up as they should be",
      "setting up accounts from a list of 100,000, over one of 10,000", 15);
}
BENCHMARK(SetUpFromAHugeList)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zentor

int main(int argc, char** argv) {
  return zentor::RunBenchmarks(argc, argv);
}
