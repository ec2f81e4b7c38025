#include "app/cli/command.h"

namespace zentor {

// Each is defined in the file of its name.
Command BankCommand();
Command ImportCommand();
Command LogCommand();
Command OnlineCommand();

std::vector<Command> AllCommands() {
  return {ImportCommand(), OnlineCommand(), BankCommand(), LogCommand()};
}

}  // namespace zentor
