// The peak memory of `zentor import` as a whole process, for files of the largest size that it reads whose
// elements are as small as they can be. Each is refused, and must be without taking tens of times its size.
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "bench/targets.h"
#include "tests/support/programs.h"
#include "tests/support/temporary_folder.h"

namespace zentor {
namespace {

constexpr size_t kFileBytes = 63 << 20;

// A statement whose list of transactions is `unit` again and again, to about kFileBytes in all.
std::string StatementOf(std::string_view unit) {
  constexpr std::string_view kStart =
      "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n"
      "<OFX><BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STMTRS><CURDEF>USD"
      "<BANKACCTFROM><BANKID>123456789<ACCTID>42<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST>\r\n";
  constexpr std::string_view kEnd = "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";
  std::string text(kStart);
  text.reserve(kFileBytes + kEnd.size());
  while (text.size() + unit.size() <= kFileBytes) text += unit;
  return text.append(kEnd);
}

void ImportTinyElements(benchmark::State& state, std::string_view unit, std::string_view figure) {
  const TemporaryFolder files;
  const std::string text = StatementOf(unit);
  const std::string file = files.Write("tiny.ofx", text);
  for (auto _ : state) {
    const ZentorClient zentor;
    ProcessResult result;
    state.SetIterationTime(SecondsFor([&] { result = zentor.Run({"import", file}); }));
    if (result.exit_code != 1) {
      FailBenchmark(state, "the file was not refused");
      return;
    }
    ExpectAtMost(fmt::format("importing 63 MiB of {}, peak memory over the file's size", figure),
                 static_cast<double>(result.peak_memory_kib) * 1024 / static_cast<double>(text.size()), 9);
  }
}
BENCHMARK_CAPTURE(ImportTinyElements, bare, "<STMTTRN>", "bare <STMTTRN> tags")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ImportTinyElements, terse, "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240105<TRNAMT>-1<FITID>1",
                  "terse transactions without end tags")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ImportTinyElements, plain, "<X.A>", "unknown elements")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zentor

int main(int argc, char** argv) {
  return zentor::RunBenchmarks(argc, argv);
}
