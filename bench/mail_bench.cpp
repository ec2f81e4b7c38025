// `zentor online` as a whole process, taking in much mail from the bank.
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "bench/targets.h"
#include "tests/support/programs.h"

namespace zentor {
namespace {

constexpr std::string_view kPin = "tiger123\n";

struct MailTimes {
  double take_in;   // The run that brings the messages.
  double show_one;  // `mail show` of the first of them.
};

// Times with that many messages, each compared with what is stored when it comes. Nothing when a command
// fails.
std::optional<MailTimes> TimesWithMail(size_t messages) {
  const TestBankProcess bank;
  ZentorClient zentor;
  zentor.Trust(bank);
  const auto run = [&](const std::vector<std::string>& command) {
    return zentor.Run(command, kPin).exit_code == 0;
  };
  if (!run({"bank", "add", "Test Bank", "--url", bank.Url()})) return std::nullopt;
  for (size_t i = 0; i < messages; ++i)
    bank.Order(fmt::format("mail Notice{0} \"Notice {0} of the bank\"", i));
  // The bank carries out its orders at its next request, which is not to be timed.
  if (!run({"account", "add", "--bank", "Test Bank", "--user", "alice"})) return std::nullopt;

  bool taken = false;
  const double take_in = SecondsFor([&] { taken = run({"online"}); });
  const std::vector<std::vector<std::string>> listed = zentor.Run({"mail", "list"}).Rows();
  if (!taken || listed.size() != messages) return std::nullopt;
  bool shown = false;
  const double show_one = SecondsFor([&] { shown = run({"mail", "show", listed.front().front()}); });
  return shown ? std::optional(MailTimes{take_in, show_one}) : std::nullopt;
}

void TakeInMail(benchmark::State& state) {
  MailTimes whole{};
  MailTimes tenth{};
  for (auto _ : state) {
    const std::optional<MailTimes> large = TimesWithMail(10'000);
    const std::optional<MailTimes> small = TimesWithMail(1'000);
    if (!large || !small) {
      FailBenchmark(state, "a command failed");
      return;
    }
    state.SetIterationTime(large->take_in);
    whole.take_in += large->take_in;
    whole.show_one += large->show_one;
    tenth.take_in += small->take_in;
    tenth.show_one += small->show_one;
  }
  ExpectAtMost("taking in 10,000 messages, over 1,000", whole.take_in / tenth.take_in, 15);
  // One message costs one message, whatever else the mailbox holds.
  ExpectAtMost("showing one of 10,000 messages, over one of 1,000", whole.show_one / tenth.show_one, 2);
}
BENCHMARK(TakeInMail)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zentor

int main(int argc, char** argv) {
  return zentor::RunBenchmarks(argc, argv);
}
