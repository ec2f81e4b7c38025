// The peak memory of `zentor log ofx` on a log far larger than any reader holds, which it reads and shows a
// piece at a time: a day of requests and answers, each on lines of its own, and statements of one line.
#include <cstdint>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "bench/command_costs.h"
#include "bench/targets.h"
#include "engine/core/ol_file.h"
#include "tests/support/programs.h"

namespace zentor {
namespace {

constexpr size_t kLogBytes = size_t{512} << 20;
constexpr double kMostMegabytes = 40;

std::string Entry(size_t i) {
  std::string entry = fmt::format(
      "\r\n<!-- ***** SEND to https://bank.example/ofx at 10:{:02} on 01/02/2025 ***** -->\r\n"
      "<OFX><SIGNONMSGSRQV1><SONRQ><USERID>alice<USERPASS>XXXX</SONRQ></SIGNONMSGSRQV1></OFX>\r\n"
      "\r\n<!-- ***** RECV from https://bank.example/ofx at 10:{:02} on 01/02/2025 ***** -->\r\n<OFX>",
      i % 60, i % 60);
  for (int t = 0; t < 2'000; ++t) {
    entry +=
        fmt::format("<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20250102<TRNAMT>-{}.00<FITID>{}-{}<NAME>Caf\xC3\xA9",
                    t % 90 + 1, i, t);
  }
  return entry + "</OFX>\r\n";
}

void WriteLog(const std::string& path) {
  std::ofstream log(path, std::ios::binary);
  for (size_t written = 0, i = 0; written < kLogBytes; ++i) {
    std::string entry = Entry(i);
    ScrambleBytes(std::span(reinterpret_cast<uint8_t*>(entry.data()), entry.size()));
    log << entry;
    written += entry.size();
  }
}

void ShowLargeLog(benchmark::State& state) {
  const ZentorClient client;
  if (client.Run({"bank", "list"}).exit_code != 0) return FailBenchmark(state, "no data folder was made");
  WriteLog(client.Folder().PathOf("OFXLOG.TXT"));
  std::vector<std::string> command{"bash", "-c", R"(exec "$@" > /dev/null)", "zentor"};
  for (const std::string& word : MeasuredCommand(client, {"log", "ofx"})) command.push_back(word);
  for (auto _ : state) {
    ProcessResult result;
    state.SetIterationTime(SecondsFor([&] { result = Process(command).Wait(); }));
    if (!Succeeds(result)) return FailBenchmark(state, "the log was not shown");
    ExpectAtMost("`zentor log ofx` of a 512 MiB log: peak memory in MB", MegabytesOf(result), kMostMegabytes);
  }
}
BENCHMARK(ShowLargeLog)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zentor

int main(int argc, char** argv) {
  return zentor::RunBenchmarks(argc, argv);
}
