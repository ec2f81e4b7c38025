/*
 * Builds the `payee` command, which adds, lists, changes and removes payees. One list of detail
 * parameters serves both adding, where all of them are required, and changing, where each is
 * optional. The handlers turn the arguments into `PayeeDetails`, leave the work to the payee
 * functions of the host, and print a confirmation only if that worked.
 */
#include <fmt/format.h>

#include "app/cli/command.h"
#include "app/host/host.h"
#include "app/host/payments/payees.h"
#include "app/host/terminal.h"

namespace zentor {
namespace {

constexpr Parameter kNewName{"--name NEW", "A new name", Parameter::Kind::kOptional};

// Appends the details to the parameters given, all with the same `kind`. A parameter added here
// must also be read in `DetailsOf`, or it is accepted and then ignored.
std::vector<Parameter> WithDetails(std::vector<Parameter> parameters, Parameter::Kind kind) {
  parameters.insert(parameters.end(), {{"--number N", "Your account number with the payee", kind},
                                       {"--address A", "Street address", kind},
                                       {"--city C", "City", kind},
                                       {"--state S", "State or province, as its code", kind},
                                       {"--postal-code P", "Postal code", kind},
                                       {"--phone T", "Phone number", kind}});
  return parameters;
}

// The name comes from a different parameter for each caller: "NAME" when adding, but "--name" when
// changing, where "NAME" only says which payee is meant. The order of the values must match the
// fields of `PayeeDetails`.
PayeeDetails DetailsOf(const Arguments& arguments, std::string_view name_parameter) {
  return {arguments.Find(name_parameter), arguments.Find("--number"), arguments.Find("--address"),
          arguments.Find("--city"),       arguments.Find("--state"),  arguments.Find("--postal-code"),
          arguments.Find("--phone")};
}

// Passes the outcome through unchanged, so a failure reaches the caller without a message here.
// The name printed is the one typed as NAME, so a payee renamed from "Gas" to "City Gas" is
// confirmed as "Gas".
Outcome Confirm(Host& host, Outcome outcome, std::string_view verb, const Arguments& arguments) {
  if (outcome) host.GetTerminal().Print(fmt::format("{} payee \"{}\".", verb, arguments.Get("NAME")));
  return outcome;
}

Outcome Add(Host& host, const Arguments& arguments) {
  return Confirm(host, CreatePayee(host, DetailsOf(arguments, "NAME")), "Added", arguments);
}

Outcome Change(Host& host, const Arguments& arguments) {
  // NAME is left out of this check, since it selects the payee and changes nothing by itself.
  if (!arguments.HasAny(WithDetails({kNewName}, Parameter::Kind::kOptional))) {
    return UsageFailure("Say what is to change. `zentor payee change --help` shows what can be given.");
  }
  return Confirm(host, ChangePayee(host, arguments.Get("NAME"), DetailsOf(arguments, "--name")), "Changed",
                 arguments);
}

Outcome Remove(Host& host, const Arguments& arguments) {
  return Confirm(host, RemovePayee(host, arguments.Get("NAME")), "Removed", arguments);
}

Outcome List(Host& host, const Arguments& /*arguments*/) {
  Table table{{{"NAME"}, {"NUMBER"}, {"ADDRESS"}, {"CITY"}, {"STATE"}, {"POSTAL CODE"}, {"PHONE"}}};
  for (const auto& [name, number, address] : ListPayees()) {
    table.rows.push_back({name, number, address.address1.Str(), address.city.Str(), address.state.Str(),
                          address.postal_code.Str(), address.phone.Str()});
  }
  host.GetTerminal().Print(table);
  return kDone;
}

}  // namespace

Command PayeeCommand() {
  using enum Parameter::Kind;
  const Parameter name{"NAME", "The payee's name"};
  return {
      .name = "payee",
      .help = "Keep the list of those you pay",
      .subcommands = {
          {.name = "add", .help = "Add a payee", .parameters = WithDetails({name}, kRequired), .run = Add},
          {.name = "list", .help = "List the payees", .run = List},
          {.name = "change",
           .help = "Change a payee; the bank is told when you next go online",
           .parameters = WithDetails({name, kNewName}, kOptional),
           .run = Change},
          {.name = "remove",
           .help = "Remove a payee; the bank is told when you next go online",
           .parameters = {name},
           .run = Remove}}};
}

}  // namespace zentor
