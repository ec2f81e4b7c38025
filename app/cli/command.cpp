/*
 * Keeps what the user gave for each parameter, and obtains consent before a removal. main.cpp
 * fills an Arguments from the parser through Set, and the commands then read it by name.
 */
#include "app/cli/command.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "app/host/host.h"
#include "app/host/terminal.h"

namespace zentor {

void Arguments::Set(std::string_view name, std::vector<std::string> values) {
  // The parser has no values for a parameter that was not given. Storing nothing for it is what
  // keeps Has false and lets a command tell the two apart.
  if (!values.empty()) m_values.insert_or_assign(std::string(name), std::move(values));
}

bool Arguments::HasAny(const std::vector<Parameter>& parameters) const {
  return std::ranges::any_of(parameters, [this](const Parameter& one) { return Has(one.Name()); });
}

std::optional<std::string> Arguments::Find(std::string_view name) const {
  const std::vector<std::string> values = All(name);
  // The last value wins: "a" followed by "b" gives "b". A parameter that can repeat is read with
  // All.
  return values.empty() ? std::nullopt : std::optional(values.back());
}

std::vector<std::string> Arguments::All(std::string_view name) const {
  const auto found = m_values.find(name);
  return found != m_values.end() ? found->second : std::vector<std::string>();
}

Result<bool> AgreeToRemoval(Host& host, const Arguments& arguments, std::string_view command,
                            std::string_view question, std::string_view thing) {
  // With --yes, neither the question nor the need for a terminal applies.
  if (!arguments.Has(kYesParameter.Name())) {
    if (!host.GetTerminal().CanAsk()) {
      return UsageFailure(
          fmt::format("Nothing was removed, since there is no terminal to ask on. `zentor {} --yes` removes "
                      "without asking.",
                      command));
    }
    if (!host.GetTerminal().AskYesNo(question, /*safe_answer=*/false)) {
      host.GetTerminal().Print(fmt::format("{} was not removed.", thing));
      return false;
    }
  }
  // The engine's own questions were answered with this one.
  host.ConfirmRemoval();
  return true;
}

}  // namespace zentor
