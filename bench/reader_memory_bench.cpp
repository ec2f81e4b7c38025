// The peak memory of each reader of outside bytes, for texts of the largest size that it takes whose pieces
// are as small as they can be: `zentor import` as a whole process, and the readers of the list of
// institutions, the marketing index and the hub's error reply, each in a process of its own. Each must be
// done with such a text without taking tens of times its size.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <string_view>
#include <tuple>

#include <fmt/format.h>

#include "app/host/marketing/host_marketing.h"
#include "bench/targets.h"
#include "engine/queue/items/online_q_item_fi_list.h"
#include "engine/session/hub/hub_reply.h"
#include "platform/ofx/values/oe_buffer.h"
#include "tests/support/programs.h"
#include "tests/support/scratch_host.h"
#include "tests/support/temporary_folder.h"

namespace zentor {
namespace {

constexpr size_t kFileBytes = 63 << 20;
constexpr double kMostPeakOverSize = 9;

// `start`, then the pieces that `piece` makes, to about kFileBytes, then `end`.
std::string TextOf(std::string_view start, const std::function<std::string(size_t)>& piece,
                   std::string_view end = {}) {
  std::string text(start);
  text.reserve(kFileBytes + end.size());
  for (size_t i = 0;; ++i) {
    const std::string next = piece(i);
    if (text.size() + next.size() > kFileBytes) break;
    text += next;
  }
  return text.append(end);
}

std::string Again(std::string_view unit) {
  return TextOf({}, [unit](size_t) { return std::string(unit); });
}

// A statement whose list of transactions is `list`, after `first`.
std::string StatementOf(const std::string& list, std::string_view first = {}) {
  constexpr std::string_view kStart =
      "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n"
      "<OFX><BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STMTRS><CURDEF>USD"
      "<BANKACCTFROM><BANKID>123456789<ACCTID>42<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST>\r\n";
  constexpr std::string_view kEnd = "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";
  return std::string(kStart).append(first).append(list).append(kEnd);
}

// A refusal whose message is `message`.
std::string RefusalOf(const std::string& message) {
  return "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n<OFX><BANKMSGSRSV1><STMTTRNRS><TRNUID>1"
         "<STATUS><CODE>2000<SEVERITY>ERROR<MESSAGE>" +
         message + "</STATUS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";
}

using MakeText = std::string (*)();

void ImportTinyElements(benchmark::State& state, MakeText make, std::string_view figure) {
  const TemporaryFolder files;
  const size_t size = [&] {
    const std::string text = make();
    files.Write("tiny.ofx", text);
    return text.size();
  }();
  const std::string file = files.PathOf("tiny.ofx");
  for (auto _ : state) {
    const ZentorClient zentor;
    ProcessResult result;
    state.SetIterationTime(SecondsFor([&] { result = zentor.Run({"import", file}); }));
    if (result.exit_code != 1) {
      FailBenchmark(state, "the file was not refused");
      return;
    }
    ExpectAtMost(fmt::format("importing 63 MiB of {}, peak memory over the file's size", figure),
                 static_cast<double>(result.peak_memory_kib) * 1024 / static_cast<double>(size),
                 kMostPeakOverSize);
    // A bank's message is shown no longer than its element may be.
    ExpectAtMost(fmt::format("importing 63 MiB of {}, bytes on standard error", figure),
                 static_cast<double>(result.err.size()), 4096);
  }
}
BENCHMARK_CAPTURE(
    ImportTinyElements, bare, [] { return StatementOf(Again("<STMTTRN>")); }, "bare <STMTTRN> tags")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(
    ImportTinyElements, terse,
    [] { return StatementOf(Again("<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240105<TRNAMT>-1<FITID>1")); },
    "terse transactions without end tags")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(
    ImportTinyElements, plain, [] { return StatementOf(Again("<X.A>")); }, "unknown elements")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(
    ImportTinyElements, distinct,
    [] { return StatementOf(TextOf({}, [](size_t i) { return fmt::format("<X.{}>", i); })); },
    "distinct unknown elements")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(
    ImportTinyElements, amounts,
    [] { return StatementOf(Again("<TRNAMT>"), "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240105<FITID>1"); },
    "empty amounts of one transaction")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(
    ImportTinyElements, message, [] { return RefusalOf(Again("~")); }, "a bank's message of marks")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The peak memory of a process of its own that reads the text, over the text's size. That process starts
// with all that this one holds, the text included.
void ReadInAProcess(benchmark::State& state, size_t size, const std::function<void()>& read,
                    std::string_view figure) {
  for (auto _ : state) {
    rusage usage{};
    int status = 0;
    state.SetIterationTime(SecondsFor([&] {
      const pid_t child = fork();
      if (child == 0) {
        read();
        _exit(0);
      }
      wait4(child, &status, 0, &usage);
    }));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      FailBenchmark(state, "the reader did not finish");
      return;
    }
    ExpectAtMost(fmt::format("reading 63 MiB of {}, peak memory over its size", figure),
                 static_cast<double>(usage.ru_maxrss) * 1024 / static_cast<double>(size), kMostPeakOverSize);
  }
}

void InstitutionList(benchmark::State& state) {
  OEBuffer list;
  list.Write("ZRFILIST\r\n1\r\n9500" + Again("\t") + "\r\n");
  ReadInAProcess(
      state, list.GetBufferSize(), [&] { std::ignore = OnlineQItemFIList().ProcessResponse(list); },
      "a list of institutions of tabs");
}
BENCHMARK(InstitutionList)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void MarketingIndex(benchmark::State& state) {
  const ScratchHost host;
  HostMarketingIndex index(BID{9500});
  host.Folder().Write(index.GetIndexFileName(), Again("\n"));
  ReadInAProcess(
      state, kFileBytes,
      [&] {
        index.ParseIndex();
        std::ignore = index.NewItemForFeature(MarketingFeatureID::kFIInfoTab);
      },
      "a marketing index of line breaks");
}
BENCHMARK(MarketingIndex)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void HubErrorReply(benchmark::State& state) {
  const std::string text = Again(":");
  ReadInAProcess(
      state, text.size(), [&] { std::ignore = MapHubError(ParseHubErrorText(text)); },
      "a hub's error reply of colons");
}
BENCHMARK(HubErrorReply)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zentor

int main(int argc, char** argv) {
  return zentor::RunBenchmarks(argc, argv);
}
