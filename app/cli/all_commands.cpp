#include "app/cli/command.h"

namespace zentor {

// Each is defined in the file of its name.

std::vector<Command> AllCommands() {
  return {};
}

}  // namespace zentor
