/*
 * Lists and removes accounts for `zentor account`, and puts the `add` command beside them. Listing
 * turns each stored account and its balance into a row of a table. Removal keeps a fixed order:
 * find the account, read what the messages need while its record is there, ask the user, tell of
 * payments that the bank will still make, and only then remove.
 */
#include <fmt/format.h>

#include "app/cli/command.h"
#include "app/host/accounts/host_accounts.h"
#include "app/host/host.h"
#include "app/host/payments/host_instructions.h"
#include "app/host/terminal.h"
#include "engine/host/app_date.h"
#include "engine/host/app_util.h"
#include "engine/host/globals.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/os/text.h"

namespace zentor {

Command AccountAddCommand();

namespace {

// Two flags share the first word, so an account with both bank_online and invest_online shows it
// once. A direct connection with bill pay gives "statements,bill-pay", and an account with no
// service gives an empty cell.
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
  // The balance is optional. An account without one gets an empty cell, which keeps it apart from
  // an account whose balance is zero.
  for (const auto& [item, balance] : HostAccounts::List()) {
    table.rows.push_back({std::to_string(item.acct_ref), item.bank_name,
                          std::string(AccountTypeName(item.account_type)), item.account_number,
                          balance ? TheAppUtil().FormatAmount(*balance) : "", ServicesOf(item)});
  }
  host.GetTerminal().Print(table);
  return kDone;
}

// Once the account is gone, so is the user's only way to see or cancel these.
void TellOfPaymentsToCome(Terminal& terminal, AcctRef account) {
  for (const auto& payment : HostPayment::LoadAll(account)) {
    if (payment->Standing() != InstructionStanding::kAccepted) continue;
    terminal.Tell(fmt::format(
        "The bank has accepted the payment of {} to {}, due {}. Removing the account does not cancel it.",
        TheAppUtil().FormatAmount(payment->GetAmount()), payment->PayeeName(),
        TheAppDate().FormatDate(payment->GetDueDate())));
  }
}

Outcome Remove(Host& host, const Arguments& arguments) {
  const Result<AcctRef> account = HostAccounts::Named(arguments.Get("ACCOUNT"));
  if (!account) return account.Error();
  // Read before the removal, because the question and the closing message both name the bank. The
  // record may be missing; then the question gives the account's number in the list alone, and the
  // closing message leaves the bank out.
  const auto item = EBCache::AcctRefToAcctItem(*account);
  const std::string named =
      item ? fmt::format("{} ({}, {} {})", *account, item->bank_name, AccountTypeName(item->account_type),
                         MaskAllButLastFour(Trim(item->account_number)))
           : std::to_string(*account);
  const Result<bool> agreed = AgreeToRemoval(
      host, arguments, "account remove",
      fmt::format("Do you want to remove account {} and its downloaded transactions? Payments that your bank "
                  "has accepted will still be made.",
                  named),
      "Account " + named);
  if (!agreed) return agreed.Error();
  // The user declined and AgreeToRemoval has said so, which is a success. Having no terminal to
  // ask on is the error returned above.
  if (!*agreed) return kDone;
  TellOfPaymentsToCome(host.GetTerminal(), *account);
  // A bank goes with its last account.
  const bool last_at_bank = HostAccounts::CountAtBank(EBCache::AcctRefToBID(*account)) == 1;
  // Whether this is the bank's last account had to be settled before this call, while the account
  // still counts and still leads to its bank.
  const Outcome removed = HostAccounts::Remove(host, *account);
  if (!removed) return removed;
  if (item && last_at_bank) {
    host.GetTerminal().Print(
        fmt::format("Removed account {}, and {}, which had no other account.", *account, item->bank_name));
  } else {
    host.GetTerminal().Print(fmt::format("Removed account {}.", *account));
  }
  return kDone;
}

}  // namespace

// The group has no run function of its own. The parser demands one of its subcommands, so the null
// pointer is not called.
Command AccountCommand() {
  return {.name = "account",
          .help = "Set up, list and remove accounts",
          .subcommands = {
              AccountAddCommand(),
              {.name = "list", .help = "List the accounts with their balances", .run = List},
              {.name = "remove",
               .help = "Remove an account with its transactions, and its bank with its last account",
               .parameters = {{"ACCOUNT", "The account, as `account list` numbers it"}, kYesParameter},
               .run = Remove}}};
}

}  // namespace zentor
