#include <fmt/core.h>

#include "app/cli/command.h"
#include "app/host/accounts/host_accounts.h"
#include "app/host/host.h"
#include "app/host/import/import_run.h"
#include "app/host/terminal.h"
#include "engine/store/cache/eb_cache.h"

namespace zentor {
namespace {

std::string Describe(const ImportReport::Account& imported) {
  const AcctInfoListItem account = EBCache::AcctRefToAcctItem(imported.account).value_or(AcctInfoListItem{});
  std::string line =
      fmt::format("Account {} ({}, {} {}): {} new, {} duplicate{}", imported.account, account.bank_name,
                  AccountTypeName(account.account_type), account.account_number, imported.added,
                  imported.duplicates, imported.duplicates == 1 ? "" : "s");
  // What the bank's corrections took away of what was stored before.
  if (imported.replaced > 0) line += fmt::format(", {} replaced", imported.replaced);
  if (imported.deleted > 0) line += fmt::format(", {} deleted", imported.deleted);
  return line;
}

// True when all of the file was stored.
bool ImportAndTell(Host& host, const std::string& path) {
  Terminal& terminal = host.GetTerminal();
  const Result<ImportReport> report = ImportFile(host, path);
  // A question that got no answer stopped the import, as the user may, which is no failure.
  if (!report && terminal.InputEnded() && report.Error().status == EBStatus::kCancelled) {
    terminal.Tell(report.Error().message);
    return true;
  }
  if (!report) {
    terminal.Report(report.Error());
    return false;
  }
  for (const ImportReport::Account& account : report->accounts) terminal.Print(Describe(account));
  // The engine has said of each statement that the user chose to leave out.
  for (const std::string& note : report->notes) terminal.Tell(note);
  for (const std::string& statement : report->skipped) {
    terminal.Report({fmt::format("{} holds {}, which cannot be stored and was skipped.", path, statement)});
  }
  return report->skipped.empty();
}

Outcome Import(Host& host, const Arguments& arguments) {
  bool complete = true;
  for (const std::string& path : arguments.All("FILE")) {
    if (host.GetTerminal().InputEnded()) {
      host.GetTerminal().Tell(fmt::format("{} was not imported either.", path));
      continue;
    }
    complete &= ImportAndTell(host, path);
  }
  if (!complete) return Failure{};
  return kDone;
}

}  // namespace

Command ImportCommand() {
  return {"import",
          "Store the statements in OFX files from your bank's web site",
          {{"FILE", "A statement file", Parameter::Kind::kOneOrMore}},
          &Import};
}

}  // namespace zentor
