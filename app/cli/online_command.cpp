/*
 * Builds the `online` command, whose run picks the banks to contact and then goes online with them
 * one after another. The choice gives either at least one bank or the reason there is none, so the
 * loop never starts on an empty list. A bank's failure is reported at once and remembered, and it
 * decides the outcome only after the loop. An interrupt ends the loop early if banks are left.
 */
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "app/cli/command.h"
#include "app/host/accounts/host_accounts.h"
#include "app/host/banks/banks.h"
#include "app/host/host.h"
#include "app/host/online/interrupt_guard.h"
#include "app/host/online/online_run.h"
#include "app/host/terminal.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

Result<std::vector<Bank>> ChooseBanks(Terminal& terminal, const std::optional<std::string>& name) {
  std::vector<Bank> banks = ListOnlineBanks();
  if (name) {
    const Result<Bank> named = BankNamed(*name);
    if (!named) return named.Error();
    if (!HasAddress(*named)) return Failure{NoAddressText(*named) + "."};
    // Narrowing the list of online banks, instead of returning the named bank, shows whether that
    // bank has anything to go online for: if not, the list ends up empty.
    std::erase_if(banks, [&](const Bank& bank) { return bank.bid != named->bid; });
    // A bank whose accounts came from files alone has none set up to go online.
    if (banks.empty()) {
      return Failure{fmt::format(
          "{} has no account that goes online{}. Set one up with `zentor account add --bank {}`.",
          named->name,
          HostAccounts::CountAtBank(named->bid) != 0 ? "; its accounts came from imported files" : "",
          ShellWord(named->name))};
    }
  }
  // Accounts that an earlier version let be set up to go online there.
  std::erase_if(banks, [&](const Bank& bank) {
    if (HasAddress(bank)) return false;
    terminal.Tell(fmt::format("zentor: {}, so it was passed over.", NoAddressText(bank)));
    return true;
  });
  if (banks.empty()) {
    return Failure{"There is no account to go online for. Set one up with `zentor account add`."};
  }
  return banks;
}

// One bank's failure does not keep the others waiting.
Outcome Online(Host& host, const Arguments& arguments) {
  const Result<std::vector<Bank>> banks = ChooseBanks(host.GetTerminal(), arguments.Find("BANK"));
  if (!banks) return banks.Error();

  bool all_worked = true;
  for (const Bank& bank : *banks) {
    if (banks->size() > 1) host.GetTerminal().Print(fmt::format("{}:", bank.name));
    const Outcome outcome = GoOnline(host, bank, {.change_pin = arguments.Has("--change-pin")});
    if (!outcome) {
      host.GetTerminal().Report(outcome.Error());
      all_worked = false;
    }
    // The addresses are compared because `bank` refers into the vector. With three banks, an
    // interrupt during the second leaves out the third, while one during the third changes nothing
    // here.
    if (InterruptGuard::WasInterrupted() && &bank != &banks->back()) {
      return Failure{"The remaining banks were left out."};
    }
  }
  // The reasons were reported inside the loop, so this failure carries no text.
  return all_worked ? Outcome(kDone) : Failure{};
}

}  // namespace

Command OnlineCommand() {
  return {
      .name = "online",
      .help = "Send what is queued and download statements; an interrupted transmission is finished first",
      .parameters = {{"BANK", "Only this bank", Parameter::Kind::kOptional},
                     {"--change-pin", "Ask for a new PIN after each PIN", Parameter::Kind::kFlag}},
      .run = Online};
}

}  // namespace zentor
