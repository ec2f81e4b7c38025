#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "app/cli/command.h"
#include "app/host/host.h"
#include "app/host/online/interrupt_guard.h"
#include "app/host/store/database.h"
#include "app/host/terminal.h"

namespace zentor {
namespace {

enum ExitCode { kSuccess = 0, kFailure = 1, kWrongArguments = 2 };

// What a shell takes for an end by that signal.
constexpr int kSignalledBase = 128;

void Declare(CLI::App& parser, const Parameter& parameter) {
  using enum Parameter::Kind;
  const std::string name = parameter.Name();
  if (parameter.kind == kFlag) {
    parser.add_flag(name)->description(std::string(parameter.help));
    return;
  }
  CLI::Option& option = *parser.add_option(name)->description(std::string(parameter.help));
  option.type_name(std::string(parameter.usage.substr(std::min(name.size() + 1, parameter.usage.size()))));
  option.required(parameter.kind != kOptional);
  if (parameter.kind == kOneOrMore) option.expected(1, -1)->allow_extra_args();
}

// The program's own options, which every command takes, for the foot of each command's help.
std::string GlobalOptionsHelp(const std::vector<Parameter>& options) {
  std::string help = "\nOptions that every command takes:\n";
  for (const Parameter& option : options) help += fmt::format("  {:<28}{}\n", option.usage, option.help);
  return help;
}

void Declare(CLI::App& parser, const Command& command, const std::string& footer) {
  for (const Parameter& parameter : command.parameters) Declare(parser, parameter);
  for (const Command& subcommand : command.subcommands) {
    CLI::App& subparser = *parser.add_subcommand(std::string(subcommand.name), std::string(subcommand.help));
    subparser.footer(footer);
    Declare(subparser, subcommand, footer);
  }
  if (!command.subcommands.empty()) parser.require_subcommand(1);
}

// The command that the user chose, with the arguments given on the way to it.
const Command& Choose(const CLI::App& parser, const Command& command, Arguments& arguments) {
  for (const Parameter& parameter : command.parameters) {
    arguments.Set(parameter.Name(), parser.get_option(parameter.Name())->results());
  }
  for (const Command& subcommand : command.subcommands) {
    const CLI::App& subparser = *parser.get_subcommand(std::string(subcommand.name));
    if (subparser.parsed()) return Choose(subparser, subcommand, arguments);
  }
  return command;
}

// `zentor help [COMMAND...]` is `zentor [COMMAND...] --help`, whatever global options come first.
std::vector<std::string> WithHelpAsOption(int argc, char** argv) {
  std::vector<std::string> words(argv, argv + argc);
  for (size_t i = 1; i < words.size(); ++i) {
    if (words[i] == "--data" || words[i] == "--ca-file") {
      ++i;
    } else if (!words[i].starts_with('-')) {
      if (words[i] != "help") break;
      words.erase(words.begin() + static_cast<ptrdiff_t>(i));
      words.emplace_back("--help");
      break;
    }
  }
  return words;
}

// In the program's own voice, and with the help of the command that the user had got as far as.
Failure DescribeMistake(const CLI::App& program, const CLI::ParseError& error) {
  const CLI::App* reached = &program;
  std::string command = program.get_name();
  while (!reached->get_subcommands().empty()) {
    reached = reached->get_subcommands().front();
    command += " " + reached->get_name();
  }

  // A misspelt word also leaves something missing, which is all that the parser would tell.
  const std::vector<std::string> unknown = program.remaining(/*recurse=*/true);
  std::string mistake = error.what();
  if (!unknown.empty()) {
    mistake = fmt::format("\"{}\" is not understood here", unknown.front());
  } else if (reached->get_require_subcommand_min() > 0 && dynamic_cast<const CLI::RequiredError*>(&error)) {
    mistake = "A command is missing";
  }
  return UsageFailure(fmt::format("{}. `{} --help` shows what can be given.", mistake, command));
}

Outcome RunOnHost(const Command& command, const Arguments& arguments, const std::string& folder,
                  Terminal& terminal) {
  const Result<std::unique_ptr<Host>> host = Host::Open({folder, arguments.Get("--ca-file")}, terminal);
  if (!host) return host.Error();
  // A command that a signal ends, as a closed terminal's does, leaves no sign of an unclean end where it
  // wrote nothing.
  static const std::string journal = JournalOf((*host)->Folder().Resolve(Host::kDataFile));
  InterruptGuard::RemoveEmptyJournalAtEnd(journal.c_str());

  Outcome outcome = command.run(**host, arguments);
  // The engine cannot tell a failed read from a missing record, so the command may not have noticed.
  if (Outcome health = (*host)->GetDatabase().Health(); !health) {
    // The command's own failure may tell it, or have told it already.
    if (!outcome && outcome.Error().message.find(health.Error().message) != std::string::npos) return outcome;
    if (!outcome) terminal.Report(outcome.Error());
    return terminal.HasReported(health.Error().message) ? Failure{} : health;
  }
  // A reader such as `head` may stop reading once it has what it wanted.
  if (outcome && !terminal.Flush() && !terminal.OutputClosed()) {
    // A script that took a stored change for a failed one would make it again.
    if ((*host)->GetDatabase().HasChanged()) {
      terminal.Tell(
          "zentor: The change was made, but what the command had to say of it could not be written.");
      return outcome;
    }
    return Failure{"The output could not be written."};
  }
  return outcome;
}

Outcome Run(const Command& command, const Arguments& arguments, Terminal& terminal) {
  if (arguments.Has("--data") && arguments.Get("--data").empty()) {
    return UsageFailure("--data names no folder. `zentor --help` shows what can be given.");
  }
  const Result<std::string> folder =
      arguments.Has("--data") ? arguments.Get("--data") : DataFolder::DefaultPath();
  if (!folder) return folder.Error();

  // A command that was wrong leaves no data folder behind, as if it had never been run.
  const bool is_first_use = DataFolder::IsUnused(*folder);
  const bool folder_was_there = std::filesystem::exists(*folder);
  Outcome outcome = RunOnHost(command, arguments, *folder, terminal);
  if (!outcome && outcome.Error().is_usage && is_first_use) {
    DataFolder::Withdraw(*folder, /*made=*/!folder_was_there);
  }
  return outcome;
}

int Main(int argc, char** argv) {
  const Command program{
      .name = "zentor",
      .help = "Imports and downloads bank statements, pays bills and moves money.",
      .parameters = {{"--data DIR",
                      "The data folder (default: $ZENTOR_DATA, or zentor under the XDG data home)",
                      Parameter::Kind::kOptional},
                     {"--ca-file PEM", "Trust these certificates in place of the system's",
                      Parameter::Kind::kOptional}},
      .subcommands = AllCommands()};

  CLI::App parser{std::string(program.help), std::string(program.name)};
  parser.fallthrough();
  parser.set_version_flag("--version", std::string(program.name) + " " + ZENTOR_VERSION,
                          "Print the version and exit");
  Declare(parser, program, GlobalOptionsHelp(program.parameters));
  Terminal terminal;
  try {
    std::vector<std::string> words = WithHelpAsOption(argc, argv);
    words.erase(words.begin());
    std::reverse(words.begin(), words.end());  // As the parser takes them.
    parser.parse(words);
  } catch (const CLI::CallForHelp& help) {
    // Help for a command that is not there would pass off its parent's as what was asked for.
    if (!parser.remaining(/*recurse=*/true).empty()) {
      terminal.Report(DescribeMistake(parser, help));
      return kWrongArguments;
    }
    terminal.Print(parser.help());
    return terminal.Flush() || terminal.OutputClosed() ? kSuccess : kFailure;
  } catch (const CLI::CallForVersion& version) {
    terminal.Print(version.what());
    return terminal.Flush() || terminal.OutputClosed() ? kSuccess : kFailure;
  } catch (const CLI::ParseError& error) {
    terminal.Report(DescribeMistake(parser, error));
    return kWrongArguments;
  }

  Arguments arguments;
  const Command& command = Choose(parser, program, arguments);
  const Outcome outcome = Run(command, arguments, terminal);
  if (!outcome) terminal.Report(outcome.Error());
  // Ctrl-C, or another signal that ends a program, ends it as it would have, once what had arrived is stored
  // and the user told.
  if (InterruptGuard::WasInterrupted()) return kSignalledBase + InterruptGuard::Signal();
  if (outcome) return kSuccess;
  return outcome.Error().is_usage ? kWrongArguments : kFailure;
}

}  // namespace
}  // namespace zentor

int main(int argc, char** argv) {
  // A closed pipe or socket is an error to report, not a reason to die between sending and storing.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    return zentor::Main(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zentor: cannot go on: %s\n", error.what());
    return EXIT_FAILURE;
  }
}
