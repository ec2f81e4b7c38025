/*
 * Sets up accounts for `zentor account add`: either the single account that the options describe,
 * or every account that the bank lists for the user. Add checks the user ID and the bank first,
 * since both ways need them. Any account option then leads through NamedAccount to SetUp; without
 * one, FetchAccounts supplies a list that SetUpAll works through, again with SetUp. Failures are
 * returned for the caller to report, except in SetUpAll, which reports each as it goes.
 */
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/cli/command.h"
#include "app/host/accounts/host_accounts.h"
#include "app/host/banks/banks.h"
#include "app/host/host.h"
#include "app/host/online/account_enrolment.h"
#include "app/host/terminal.h"

namespace zentor {
namespace {

// One of these is enough to leave the bank's list aside, so `--bill-pay` alone already asks for a
// named account, which NamedAccount then refuses.
bool NamesAccount(const Arguments& arguments) {
  return arguments.Has("--routing") || arguments.Has("--number") || arguments.Has("--type") ||
         arguments.Has("--bill-pay") || arguments.Has("--statement-file");
}

Result<NewAccount> NamedAccount(const Bank& bank, const Arguments& arguments) {
  const std::optional<EBAccountType> type = ParseAccountType(arguments.Get("--type"));
  if (!type) {
    return UsageFailure(
        "--type must be checking, savings, credit-card, money-market, credit-line or investment.");
  }
  // A card may go without a routing number, which is then passed on as an empty string. `--type
  // credit-card --number 1234` gets through, while `--type checking --number 1234` is refused.
  if (!arguments.Has("--number") || (!arguments.Has("--routing") && type != EBAccountType::kCreditCard)) {
    return UsageFailure("An account needs --number and, unless it is a card, --routing.");
  }
  return NewAccount{.bid = bank.bid,
                    .type = *type,
                    .routing_number = arguments.Get("--routing"),
                    .account_number = arguments.Get("--number"),
                    .user_id = arguments.Get("--user"),
                    .bill_pay = arguments.Has("--bill-pay"),
                    .statement_file = arguments.Has("--statement-file")};
}

Outcome SetUp(Terminal& terminal, const NewAccount& account) {
  const Result<AddedAccount> added = HostAccounts::Add(account);
  if (!added) return added.Error();
  terminal.Print(fmt::format("{} account {}: {} {}{}", added->is_new ? "Added" : "Updated", added->account,
                             AccountTypeName(account.type), account.account_number,
                             account.bill_pay ? ", with bill pay" : ""));
  return kDone;
}

// An account that cannot be set up does not keep the others out. Once the engine has said that it has no
// room for an account, it would say so again for every new one that follows.
Outcome SetUpAll(Terminal& terminal, const std::vector<NewAccount>& accounts) {
  bool all_worked = true;
  bool is_full = false;
  size_t left_out = 0;
  for (const NewAccount& account : accounts) {
    // An account that IsFull does not hold for is still tried after the engine has run out of
    // room. With five new accounts and the third refused for room, the last two are only counted,
    // and one line tells of "2 more accounts".
    if (is_full && HostAccounts::IsFull(account)) {
      ++left_out;
    } else if (const Outcome outcome = SetUp(terminal, account); !outcome) {
      terminal.Report(outcome.Error());
      all_worked = false;
      // Set only after a failure, so the engine's refusal is reported once before others are
      // passed over. A failure for another reason sets it back to false.
      is_full = HostAccounts::IsFull(account);
    }
  }
  if (left_out > 0) {
    terminal.Report(
        Failure{fmt::format("{} more {} that the bank lists {} not set up.", left_out,
                            left_out == 1 ? "account" : "accounts", left_out == 1 ? "was" : "were")});
  }
  // The failures were reported above, so this one carries no message. Accounts left out need no
  // check of their own, since they are counted only after a failure has cleared all_worked.
  return all_worked ? Outcome(kDone) : Failure{};
}

Outcome Add(Host& host, const Arguments& arguments) {
  const std::string user = arguments.Get("--user");
  if (user.empty() || user.size() > kMaxUserIdLength) {
    return UsageFailure(fmt::format("A user ID has 1 to {} characters.", kMaxUserIdLength));
  }
  const Result<Bank> bank = BankNamed(arguments.Get("--bank"));
  if (!bank) return bank.Error();
  if (!HasAddress(*bank)) {
    return Failure{fmt::format("{}, so no account can be set up to go online there. Nothing was changed.",
                               NoAddressText(*bank))};
  }

  if (NamesAccount(arguments)) {
    const Result<NewAccount> account = NamedAccount(*bank, arguments);
    return account ? SetUp(host.GetTerminal(), *account) : account.Error();
  }

  const Result<std::vector<NewAccount>> accounts = FetchAccounts(host, *bank, user);
  if (!accounts) return accounts.Error();
  // SetUpAll would take an empty list for a success and print nothing.
  if (accounts->empty()) {
    return Failure{"The bank lists no account with an active online service. Ask it to enable one."};
  }
  return SetUpAll(host.GetTerminal(), *accounts);
}

}  // namespace

Command AccountAddCommand() {
  using enum Parameter::Kind;
  // The parser cannot know which of the two ways is meant, so it takes the account options as
  // optional, and NamedAccount checks that they fit together. --bank and --user keep the default
  // kind, which is required.
  return {
      .name = "add",
      .help = "Set up every account that the bank lists for a user, or the one that is named",
      .parameters = {{"--bank NAME", "The bank, as `bank list` names it"},
                     {"--user ID", "The user ID that signs on"},
                     {"--routing R", "The account's routing number", kOptional},
                     {"--number N", "The account's number", kOptional},
                     {"--type TYPE",
                      "checking, savings, credit-card, money-market, credit-line or investment", kOptional},
                     {"--bill-pay", "Also pay bills from the account", kFlag},
                     {"--statement-file", "The card's statements come as the file that the settings name",
                      kFlag}},
      .run = Add};
}

}  // namespace zentor
