#include "app/cli/command.h"

namespace zentor {

// Each is defined in the file of its name.
Command ImportCommand();

std::vector<Command> AllCommands() {
  return {ImportCommand()};
}

}  // namespace zentor
