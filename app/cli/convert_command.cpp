/*
 * Runs `zentor convert`, which hands a ZEL file to ConvertZelFile and tells the user what came of
 * it.
 */
#include <fmt/format.h>

#include "app/cli/command.h"
#include "app/host/convert/zel_conversion.h"
#include "app/host/host.h"
#include "app/host/terminal.h"

namespace zentor {
namespace {

Outcome Convert(Host& host, const Arguments& arguments) {
  const Result<ConversionReport> report = ConvertZelFile(host, arguments.Get("FILE"));
  if (!report) return report.Error();
  // A file with nothing to convert is a success with its own message. The warnings follow in both
  // cases, and they do not change the outcome either.
  host.GetTerminal().Print(report->converted ? fmt::format("Converted. Accounts: {}. Payees: {}.",
                                                           report->accounts, report->payees)
                                             : "The file holds nothing to convert.");
  for (const std::string& warning : report->warnings) host.GetTerminal().Tell("Warning: " + warning);
  return kDone;
}

}  // namespace

Command ConvertCommand() {
  return {"convert",
          "Take over the accounts, payees and transactions of a ZEL file",
          {{"FILE", "The ZEL file, which is left as it is"}},
          Convert};
}

}  // namespace zentor
