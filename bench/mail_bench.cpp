// `zentor online` as a whole process, taking in much mail from the bank.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "bench/targets.h"
#include "tests/support/programs.h"

namespace zentor {
namespace {

constexpr std::string_view kPin = "tiger123\n";

// The time of a run that brings that many messages, each compared with what is stored. Negative when it
// fails.
double SecondsToTakeInMail(size_t messages) {
  const TestBankProcess bank;
  ZentorClient zentor;
  zentor.Trust(bank);
  const auto run = [&](const std::vector<std::string>& command) {
    return zentor.Run(command, kPin).exit_code == 0;
  };
  if (!run({"bank", "add", "Test Bank", "--url", bank.Url()})) return -1;
  for (size_t i = 0; i < messages; ++i)
    bank.Order(fmt::format("mail Notice{0} \"Notice {0} of the bank\"", i));
  // The bank carries out its orders at its next request, which is not to be timed.
  if (!run({"account", "add", "--bank", "Test Bank", "--user", "alice"})) return -1;

  bool taken = false;
  const double seconds = SecondsFor([&] { taken = run({"online"}); });
  return taken && zentor.Run({"mail", "list"}).Rows().size() == messages ? seconds : -1;
}

void TakeInMail(benchmark::State& state) {
  double whole = 0;
  double tenth = 0;
  for (auto _ : state) {
    const double large = SecondsToTakeInMail(10'000);
    const double small = SecondsToTakeInMail(1'000);
    if (large < 0 || small < 0) {
      FailBenchmark(state, "the run failed");
      return;
    }
    state.SetIterationTime(large);
    whole += large;
    tenth += small;
  }
  ExpectAtMost("taking in 10,000 messages, over 1,000", whole / tenth, 15);
}
BENCHMARK(TakeInMail)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zentor

int main(int argc, char** argv) {
  return zentor::RunBenchmarks(argc, argv);
}
