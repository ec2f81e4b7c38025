/*
 * Builds the `transaction` command, which lists downloaded transactions and marks an account's new
 * ones as accepted. Listing streams the rows through one table that is emptied after each part, so
 * memory stays bounded however long the history is. If the terminal aligns tables, the
 * transactions are read twice, once to measure the columns and once to print.
 */
#include <utility>

#include <fmt/format.h>

#include "app/cli/command.h"
#include "app/host/accounts/host_accounts.h"
#include "app/host/host.h"
#include "app/host/terminal.h"
#include "engine/host/app_date.h"
#include "engine/host/app_util.h"
#include "engine/host/globals.h"

namespace zentor {
namespace {

// Without `--account`, the accounts come in ascending order of reference, since
// `HostAccounts::List` sorts them, and the result may be empty.
Result<std::vector<AcctRef>> ChosenAccounts(const Arguments& arguments) {
  if (const auto reference = arguments.Find("--account")) {
    const Result<AcctRef> account = HostAccounts::Named(*reference);
    if (!account) return account.Error();
    return std::vector{*account};
  }
  std::vector<AcctRef> accounts;
  for (const AccountSummary& summary : HostAccounts::List()) accounts.push_back(summary.item.acct_ref);
  return accounts;
}

// Gives the rows to `print` in parts, the last of which may be empty, so that an account is never in memory
// all at once. It stops when `print` gives false. False when the transactions could not all be read.
template <typename Print>
bool ForEachPart(const std::vector<AcctRef>& accounts, bool new_only, Table& table, Print print) {
  constexpr size_t kRowsPerPart = 1000;
  // Two flags are needed because the reading ends early for two reasons. `going_on` turns false
  // for both, while `printing` turns false only when `print` asked to stop.
  bool printing = true;
  bool going_on = true;
  for (const AcctRef account : accounts) {
    going_on = HostAccounts::ForEachTransaction(account, new_only, [&](ListedTransaction&& entry) {
      table.rows.push_back({std::to_string(account), TheAppDate().FormatDate(entry.posted),
                            TheAppUtil().FormatAmount(entry.amount), std::move(entry.fitid),
                            std::move(entry.name), std::move(entry.memo),
                            entry.accepted ? "accepted" : "new"});
      // The table is shared by the accounts, so a part can span several. With 600 and 700
      // transactions, the first part holds 600 and 400 rows, and the last holds 300.
      if (table.rows.size() < kRowsPerPart) return true;
      printing = print();
      table.rows.clear();
      return printing;
    });
    if (!going_on) break;
  }
  // Runs even if no rows are left, so `print` is called at least once for an empty list. Its
  // result is not needed, as nothing remains to be read.
  if (going_on) print();
  table.rows.clear();
  // Stopping at the wish of `print` counts as success; only a stop while `printing` is still true
  // means that reading failed.
  return going_on || !printing;
}

Failure NotAllRead() {
  return Failure{"The transactions could not all be read. Try again."};
}

Outcome List(Host& host, const Arguments& arguments) {
  const Result<std::vector<AcctRef>> accounts = ChosenAccounts(arguments);
  if (!accounts) return accounts.Error();
  const bool new_only = arguments.Has("--new");
  Table table{
      {{"ACCOUNT"}, {"POSTED"}, {"AMOUNT", /*align_right=*/true}, {"FITID"}, {"NAME"}, {"MEMO"}, {"STATE"}}};
  Terminal& terminal = host.GetTerminal();
  // Aligned columns are as wide as their widest cell, which a first pass finds.
  std::vector<size_t> widths;
  // This pass never asks to stop, so false can only mean a failed read. If the terminal does not
  // align tables, the pass is skipped and `widths` stays empty.
  if (terminal.AlignsTables() && !ForEachPart(*accounts, new_only, table, [&] {
        terminal.Measure(table, widths);
        return true;
      })) {
    return NotAllRead();
  }
  bool first = true;
  // No more is read for a reader, such as `head`, that has stopped reading.
  if (!ForEachPart(*accounts, new_only, table, [&] {
        // The exchange gives true for the first part and false for later ones, so the parts can
        // come out as one table.
        terminal.Print(table, widths, std::exchange(first, false));
        return !terminal.OutputClosed();
      })) {
    return NotAllRead();
  }
  return kDone;
}

Outcome Accept(Host& host, const Arguments& arguments) {
  const Result<AcctRef> account = HostAccounts::Named(arguments.Get("ACCOUNT"));
  if (!account) return account.Error();
  const Result<size_t> count = HostAccounts::Accept(host, *account);
  if (!count) return count.Error();
  host.GetTerminal().Print(fmt::format("Accepted {} transaction{}.", *count, *count == 1 ? "" : "s"));
  return kDone;
}

}  // namespace

Command TransactionCommand() {
  using enum Parameter::Kind;
  return {.name = "transaction",
          .help = "List and accept downloaded transactions",
          .subcommands = {{.name = "list",
                           .help = "List transactions by account and date",
                           .parameters = {{"--account ACCOUNT", "Only this account's", kOptional},
                                          {"--new", "Only those that are not yet accepted", kFlag}},
                           .run = List},
                          {.name = "accept",
                           .help = "Accept an account's new transactions",
                           .parameters = {{"ACCOUNT", "The account, as `account list` numbers it"}},
                           .run = Accept}}};
}

}  // namespace zentor
