// How fast a statement parses, and that the time grows with its length and no faster.
#include <cstdint>
#include <string>

#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include "platform/ofx/objects/oe_file.h"
#include "platform/ofx/text/oe_simple_parser.h"

namespace zentor {
namespace {

// About 140 bytes for each transaction.
std::string MakeStatement(int64_t transactions) {
  std::string text =
      "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n<OFX><BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STMTRS><"
      "CURDEF>USD"
      "<BANKACCTFROM><BANKID>123456789<ACCTID>42<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST>\r\n";
  for (int64_t i = 0; i < transactions; ++i) {
    text += fmt::format(
        "<STMTTRN>\r\n<TRNTYPE>DEBIT\r\n<DTPOSTED>2024{:02}{:02}120000\r\n<TRNAMT>-{}.{:02}\r\n<FITID>{:012}"
        "\r\n<NAME>Corner Grocery {}\r\n</STMTTRN>\r\n",
        i % 12 + 1, i % 28 + 1, i % 500, i % 100, i, i % 1000);
  }
  return text + "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";
}

void ParseStatement(benchmark::State& state) {
  const std::string text = MakeStatement(state.range(0));
  for ([[maybe_unused]] auto iteration : state) {
    OEFileRs file;
    if (!IsParsed(OESimpleParser().Parse(text, file))) state.SkipWithError("the statement was refused");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(ParseStatement)->Arg(2'000)->Arg(20'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zentor

BENCHMARK_MAIN();
