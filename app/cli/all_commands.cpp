#include "app/cli/command.h"

namespace zentor {

// Each is defined in the file of its name.
Command AccountCommand();
Command BankCommand();
Command ConvertCommand();
Command ImportCommand();
Command LogCommand();
Command OnlineCommand();
Command StoreCommand();
Command TransactionCommand();

std::vector<Command> AllCommands() {
  return {ImportCommand(),      OnlineCommand(), BankCommand(),  AccountCommand(),
          TransactionCommand(), LogCommand(),    StoreCommand(), ConvertCommand()};
}

}  // namespace zentor
