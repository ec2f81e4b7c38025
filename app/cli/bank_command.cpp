/*
 * Adds, lists and removes banks for `zentor bank`, and shows the server's directory of them. Add
 * has two forms that do not mix: by number, where the branding server supplies the name and
 * address, and by URL, where the user does. Each form checks its own options, since the parser
 * takes them all as optional. Remove checks that the bank can go before it asks the user, and
 * changes nothing until the user has agreed.
 */
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "app/cli/command.h"
#include "app/host/banks/bank_directory.h"
#include "app/host/banks/bank_setup.h"
#include "app/host/host.h"
#include "app/host/terminal.h"
#include "engine/host/host_text.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

Result<Bank> AddByBID(Host& host, const Arguments& arguments) {
  if (arguments.Has("NAME") || arguments.Has("--url") || arguments.Has("--org") || arguments.Has("--fid")) {
    return UsageFailure("With --bid, the branding server gives the bank's name and address. Leave them out.");
  }
  // Text that is not a number becomes 0 here, and so fails the range check below like a 0 that was
  // typed.
  const int64_t number = ParseNumber(arguments.Get("--bid")).value_or(0);
  // The range is checked before the cast, which could turn 4294967297 into 1 in a 32-bit BID and
  // so pick another bank. Whatever does not fit goes on as kNoBID, and AddBankByBID gives the
  // answer to it.
  const bool fits = number > 0 && number <= std::numeric_limits<uint32_t>::max();
  return AddBankByBID(host, fits ? static_cast<BID>(number) : kNoBID);
}

Result<Bank> AddByURL(Host& host, const Arguments& arguments) {
  if (!arguments.Has("NAME") || !arguments.Has("--url")) {
    return UsageFailure("Give the bank's NAME and --url, or else its --bid.");
  }
  // --org and --fid may be left out and are then passed on as empty strings.
  return AddBankByURL(host, arguments.Get("NAME"), arguments.Get("--url"),
                      {.org = arguments.Get("--org"), .fid = arguments.Get("--fid")});
}

Outcome Add(Host& host, const Arguments& arguments) {
  // --bid alone decides the form. If a name or URL is given with it, AddByBID refuses the mixture
  // instead of ignoring a part of it.
  const Result<Bank> bank = arguments.Has("--bid") ? AddByBID(host, arguments) : AddByURL(host, arguments);
  if (!bank) return bank.Error();
  host.GetTerminal().Print(fmt::format("Added {}.", bank->name));
  return kDone;
}

Outcome List(Host& host, const Arguments& /*arguments*/) {
  Table table{.columns = {{"NAME"}, {"BID", /*align_right=*/true}, {"ORG"}, {"FID"}, {"URL"}}};
  for (const Bank& bank : ListBanks()) {
    table.rows.push_back(
        {bank.name, std::to_string(ToNumber(bank.bid)), bank.identity.org, bank.identity.fid, bank.url});
  }
  host.GetTerminal().Print(table);
  return kDone;
}

Outcome Remove(Host& host, const Arguments& arguments) {
  const Result<Bank> bank = BankNamed(arguments.Get("NAME"));
  if (!bank) return bank.Error();
  // Comes before the question, so the user is not asked to confirm a removal that would be
  // refused. --yes skips the question but not this check.
  if (Outcome removable = CheckBankRemovable(*bank); !removable) return removable;
  const Result<bool> agreed = AgreeToRemoval(host, arguments, "bank remove",
                                             FormatText(TextId::kAskRemoveBank, bank->name), bank->name);
  if (!agreed) return agreed.Error();
  if (!*agreed) return kDone;
  const Outcome removed = RemoveBank(host, *bank);
  if (removed) host.GetTerminal().Print(fmt::format("Removed {}.", bank->name));
  return removed;
}

Outcome Directory(Host& host, const Arguments& /*arguments*/) {
  const Result<std::vector<BankInfoListRecord>> banks = DownloadBankDirectory(host);
  if (!banks) return banks.Error();
  // An empty directory is told to the user but is no failure; only a download that did not work
  // is.
  if (banks->empty()) {
    host.GetTerminal().Tell("The server's list of banks is empty.");
    return kDone;
  }
  Table table{.columns = {{"BID", /*align_right=*/true}, {"NAME"}, {"DETAILS"}}};
  for (const BankInfoListRecord& bank : *banks) {
    // Empty parts still leave their separating spaces. With only text3 set to "A", the result is
    // "A" and two spaces, which Trim takes off.
    const std::string details = fmt::format("{} {} {}", bank.text3, bank.text4, bank.text5);
    table.rows.push_back({std::to_string(bank.id), bank.name, std::string(Trim(details))});
  }
  host.GetTerminal().Print(table);
  return kDone;
}

}  // namespace

Command BankCommand() {
  using enum Parameter::Kind;
  // The subcommands are filled in by position: name, help, parameters, run. `list` and `directory`
  // need their empty braces to keep the function in its own place.
  return {.name = "bank",
          .help = "Add, list and remove banks",
          .subcommands = {
              {"add",
               "Add a bank by its URL, or through the branding server",
               {{"NAME", "What to call the bank", kOptional},
                {"--url URL", "The https address of its OFX server", kOptional},
                {"--org ORG", "Its organisation, if its server asks for one", kOptional},
                {"--fid FID", "Its institution id, if its server asks for one", kOptional},
                {"--bid BID", "Its number at the branding server that settings.ini names", kOptional}},
               Add},
              {"list", "List the banks", {}, List},
              {"remove", "Remove a bank that has no accounts", {{"NAME", "The bank"}, kYesParameter}, Remove},
              {"directory", "List every bank that the FI list server knows", {}, Directory},
          }};
}

}  // namespace zentor
