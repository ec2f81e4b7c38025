// Imports a statement file and prints its transactions, using the engine with the reference host. An
// application with a store and windows of its own supplies its own host instead: see docs/hosting.md.
#include <iostream>

#include "app/host/accounts/host_accounts.h"
#include "app/host/host.h"
#include "app/host/import/import_run.h"
#include "app/host/terminal.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: embed DATA-FOLDER STATEMENT-FILE\n";
    return 2;
  }

  // A program of its own answers the engine's questions itself: given streams that are no terminal, the
  // engine asks nothing, and an import sets up every account that the file names.
  zentor::Terminal terminal(std::cin, std::cout, std::cerr);
  const auto host = zentor::Host::Open({.data_folder = argv[1]}, terminal);
  if (!host) {
    terminal.Report(host.Error());
    return 1;
  }

  const auto report = zentor::ImportFile(**host, argv[2]);
  if (!report) {
    terminal.Report(report.Error());
    return 1;
  }

  for (const auto& imported : report->accounts) {
    for (const auto& transaction : zentor::HostAccounts::Transactions(imported.account)) {
      terminal.Print(transaction.amount.ToString() + "  " + transaction.name);
    }
  }
  return 0;
}
