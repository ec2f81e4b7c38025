/*
 * Builds the `transfer` command, which queues transfers between two accounts and lists those there
 * are. Adding resolves both account references before anything is queued, so a wrong reference
 * leaves no trace. Listing shows the standing of each transfer and any refusal in the same row.
 */
#include <fmt/format.h>

#include "app/cli/command.h"
#include "app/host/accounts/host_accounts.h"
#include "app/host/host.h"
#include "app/host/payments/payments.h"
#include "app/host/terminal.h"
#include "engine/host/app_date.h"
#include "engine/host/app_util.h"
#include "engine/host/globals.h"

namespace zentor {
namespace {

Outcome Add(Host& host, const Arguments& arguments) {
  const Result<AcctRef> from = HostAccounts::Named(arguments.Get("--from"));
  if (!from) return from.Error();
  // Resolved only after `--from` has proved good, so if both are wrong, the first alone is
  // reported.
  const Result<AcctRef> to = HostAccounts::Named(arguments.Get("--to"));
  if (!to) return to.Error();
  // The amount is passed on as typed, and a failure to queue comes back as the error to show. The
  // id is the one that `transfer list` prints in its ID column.
  const Result<RegisterID> id = QueueTransfer(host, *from, *to, arguments.Get("--amount"));
  if (!id) return id.Error();
  host.GetTerminal().Print(fmt::format("Queued transfer {}. `zentor online` sends it.", *id));
  return kDone;
}

Outcome List(Host& host, const Arguments& /*arguments*/) {
  Table table{
      {{"ID"}, {"FROM"}, {"TO"}, {"AMOUNT", /*align_right=*/true}, {"POSTED"}, {"STATE"}, {"REASON"}}};
  // Unlike the payment list, a refusal has its own column here, so one pass is enough and nothing
  // is told apart from the table.
  for (const auto& transfer : HostTransfer::LoadAll()) {
    table.rows.push_back(
        {std::to_string(transfer->GetTxRegisterIDFrom()), std::to_string(transfer->GetAccountFrom()),
         std::to_string(transfer->GetAccountTo()), TheAppUtil().FormatAmount(transfer->GetAmount()),
         TheAppDate().FormatDate(transfer->GetPostingDate()), std::string(StandingName(transfer->Standing())),
         transfer->Refusal()});
  }
  host.GetTerminal().Print(table);
  return kDone;
}

}  // namespace

Command TransferCommand() {
  return {.name = "transfer",
          .help = "Move money between your accounts at one bank",
          .subcommands = {{.name = "add",
                           .help = "Queue a transfer",
                           .parameters = {{"--from ACCOUNT", "The account that gives"},
                                          {"--to ACCOUNT", "The account that receives"},
                                          {"--amount AMOUNT", "Such as 12.34"}},
                           .run = Add},
                          {.name = "list", .help = "List the transfers", .run = List}}};
}

}  // namespace zentor
