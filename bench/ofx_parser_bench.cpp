// How fast a statement parses, and that the time grows with its length and no faster.
#include <malloc.h>

#include <cstdint>
#include <ctime>
#include <limits>
#include <string>

#include <fmt/core.h>

#include "bench/targets.h"
#include "platform/ofx/objects/oe_file.h"
#include "platform/ofx/text/oe_simple_parser.h"

namespace zentor {
namespace {

// About 140 bytes for each transaction.
std::string MakeStatement(int64_t transactions) {
  std::string text =
      "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n"
      "<OFX><BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STMTRS><CURDEF>USD"
      "<BANKACCTFROM><BANKID>123456789<ACCTID>42<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST>\r\n";
  for (int64_t i = 0; i < transactions; ++i) {
    text += fmt::format(
        "<STMTTRN>\r\n<TRNTYPE>DEBIT\r\n<DTPOSTED>2024{:02}{:02}120000\r\n<TRNAMT>-{}.{:02}\r\n"
        "<FITID>{:012}\r\n<NAME>Corner Grocery {}\r\n</STMTTRN>\r\n",
        i % 12 + 1, i % 28 + 1, i % 500, i % 100, i, i % 1000);
  }
  return text + "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";
}

void Parse(benchmark::State& state, const std::string& text, OEFileRs& file) {
  if (!IsParsed(OESimpleParser().Parse(text, file))) FailBenchmark(state, "the statement was refused");
}

// Processor time, the kernel's included, since on a busy machine a long parse waits more than a short one.
// Freeing the tree is counted too.
double SecondsToParse(benchmark::State& state, const std::string& text) {
  const std::clock_t start = std::clock();
  {
    OEFileRs file;
    Parse(state, text, file);
  }
  return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

double MegabytesOf(const std::string& text, const benchmark::State& state) {
  return static_cast<double>(text.size() * state.iterations()) / 1e6;
}

// In new memory, the kernel has to supply this much before the parser is done.
double TreeMegabytesOf(benchmark::State& state, const std::string& text) {
  const size_t before = mallinfo2().uordblks;
  OEFileRs file;
  Parse(state, text, file);
  return static_cast<double>(mallinfo2().uordblks - before) / 1e6;
}

void ParseTenfold(benchmark::State& state) {
  const std::string text = MakeStatement(20'000);
  const std::string tenfold_text = MakeStatement(200'000);
  double seconds = 0;
  double tenfold_seconds = 0;
  for ([[maybe_unused]] auto iteration : state) {
    // Both sizes start without spare pages, or only the larger would pay for getting them.
    malloc_trim(0);
    seconds += SecondsToParse(state, text);
    malloc_trim(0);
    tenfold_seconds += SecondsToParse(state, tenfold_text);
  }
  state.counters["MB/s, new memory"] = MegabytesOf(text, state) / seconds;
  state.counters["MB of tree"] = TreeMegabytesOf(state, text);
  ExpectAtMost("parsing 200,000 transactions, over parsing 20,000", tenfold_seconds / seconds, 12);
}
BENCHMARK(ParseTenfold)->Iterations(10)->Unit(benchmark::kMillisecond);

// On some virtual machines getting new pages from the kernel takes several times as long as the parsing, so
// here the heap keeps its pages from one round to the next. A process that parses one file gets the speed in
// new memory, which ParseTenfold prints and which has no target.
void ParseStatement(benchmark::State& state) {
  mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
  const std::string text = MakeStatement(20'000);
  SecondsToParse(state, text);
  double seconds = 0;
  for ([[maybe_unused]] auto iteration : state) seconds += SecondsToParse(state, text);
  ExpectAtLeast("parsing 20,000 transactions in reused memory, MB/s", MegabytesOf(text, state) / seconds, 80);
}
BENCHMARK(ParseStatement)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zentor

int main(int argc, char** argv) {
  return zentor::RunBenchmarks(argc, argv);
}
