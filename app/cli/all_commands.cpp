/*
 * Gathers the top-level commands into the list that main.cpp places under the program itself.
 */
#include "app/cli/command.h"

namespace zentor {

// Each is defined in the file of its name.
Command AccountCommand();
Command BankCommand();
Command ConvertCommand();
Command ImportCommand();
Command LogCommand();
Command MailCommand();
Command OnlineCommand();
Command PayeeCommand();
Command PaymentCommand();
Command StoreCommand();
Command TransactionCommand();
Command TransferCommand();

// A new command needs both a declaration above and an entry here before the parser knows it.
std::vector<Command> AllCommands() {
  return {ImportCommand(),      OnlineCommand(), BankCommand(),    AccountCommand(),
          TransactionCommand(), PayeeCommand(),  PaymentCommand(), TransferCommand(),
          MailCommand(),        LogCommand(),    StoreCommand(),   ConvertCommand()};
}

}  // namespace zentor
