#include <fmt/format.h>

#include "app/cli/command.h"
#include "app/host/accounts/host_accounts.h"
#include "app/host/host.h"
#include "app/host/terminal.h"
#include "engine/host/app_util.h"
#include "engine/host/globals.h"

namespace zentor {

Command AccountAddCommand();

namespace {

std::string ServicesOf(const AcctInfoListItem& item) {
  std::vector<std::string_view> services;
  if (item.bank_online || item.invest_online) {
    services.push_back(item.connection_type == CONNECTION_TYPE::kDirect ? "statements" : "import");
  }
  if (item.bill_pay_bid != kNoBID) services.push_back("bill-pay");
  return fmt::format("{}", fmt::join(services, ","));
}

Outcome List(Host& host, const Arguments& /*arguments*/) {
  Table table{{{"ACCOUNT"}, {"BANK"}, {"TYPE"}, {"NUMBER"}, {"BALANCE", /*align_right=*/true}, {"SERVICES"}}};
  for (const auto& [item, balance] : HostAccounts::List()) {
    table.rows.push_back({std::to_string(item.acct_ref), item.bank_name,
                          std::string(AccountTypeName(item.account_type)), item.account_number,
                          balance ? TheAppUtil().FormatAmount(*balance) : "", ServicesOf(item)});
  }
  host.GetTerminal().Print(table);
  return kDone;
}

Outcome Remove(Host& host, const Arguments& arguments) {
  const Result<AcctRef> account = HostAccounts::Named(arguments.Get("ACCOUNT"));
  if (!account) return account.Error();
  const Outcome removed = HostAccounts::Remove(host, *account);
  if (removed) host.GetTerminal().Print(fmt::format("Removed account {}.", *account));
  return removed;
}

}  // namespace

Command AccountCommand() {
  return {
      .name = "account",
      .help = "Set up, list and remove accounts",
      .subcommands = {AccountAddCommand(),
                      {.name = "list", .help = "List the accounts with their balances", .run = List},
                      {.name = "remove",
                       .help = "Remove an account with its transactions, and its bank with its last account",
                       .parameters = {{"ACCOUNT", "The account, as `account list` numbers it"}},
                       .run = Remove}}};
}

}  // namespace zentor
