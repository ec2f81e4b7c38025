// The commands of `zentor`, each described once, as data. A command reads its arguments, calls the host and
// prints; it has no banking logic.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/host/result.h"

namespace zentor {

class Host;

struct Parameter {
  enum class Kind { kRequired, kOptional, kFlag, kOneOrMore };

  // The first word of the usage.
  std::string Name() const { return std::string(usage.substr(0, usage.find(' '))); }

  // "--bank NAME" for an option, "--new" for a flag, "FILE" for a positional argument.
  std::string_view usage;
  std::string_view help;
  Kind kind = Kind::kRequired;
};

// What the user gave, by each parameter's name.
class Arguments {
 public:
  void Set(std::string_view name, std::vector<std::string> values);

  bool Has(std::string_view name) const { return m_values.contains(name); }
  // Whether any of these parameters was given.
  bool HasAny(const std::vector<Parameter>& parameters) const;
  std::optional<std::string> Find(std::string_view name) const;
  // Empty when it was not given.
  std::string Get(std::string_view name) const { return Find(name).value_or(""); }
  std::vector<std::string> All(std::string_view name) const;

 private:
  std::map<std::string, std::vector<std::string>, std::less<>> m_values;
};

struct Command {
  std::string_view name;
  std::string_view help;
  std::vector<Parameter> parameters;
  Outcome (*run)(Host& host, const Arguments& arguments) = nullptr;
  // For a command that only groups others.
  std::vector<Command> subcommands;
};

// In the order of the help.
std::vector<Command> AllCommands();

// The --yes flag of a command that removes something.
inline constexpr Parameter kYesParameter{"--yes", "Remove without asking, as a script must",
                                         Parameter::Kind::kFlag};
// Whether `thing` may be removed: --yes says so, or else the user at the terminal, asked `question`. A user
// who declines is told that `thing` was not removed, and the result is false; a script without --yes is
// refused.
Result<bool> AgreeToRemoval(Host& host, const Arguments& arguments, std::string_view command,
                            std::string_view question, std::string_view thing);

}  // namespace zentor
