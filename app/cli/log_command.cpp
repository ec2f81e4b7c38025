/*
 * Prints the transmission logs for `zentor log`, with one subcommand for each kind. ReadLog hands
 * over a log piece by piece and each piece goes straight to the terminal, so the whole log is not
 * gathered here first.
 */
#include <string_view>

#include "app/cli/command.h"
#include "app/host/host.h"
#include "app/host/online/transmission_logs.h"
#include "app/host/terminal.h"

namespace zentor {
namespace {

// Command::run is a plain function pointer and cannot carry a value with it, so the kind is a
// template argument and each subcommand gets its own instance.
template <LogKind kKind>
Outcome Show(Host& host, const Arguments& /*arguments*/) {
  Terminal& terminal = host.GetTerminal();
  // No more is read for a reader, such as `head`, that has stopped reading.
  return ReadLog(host.Folder(), kKind, [&terminal](std::string_view piece) {
    terminal.PrintPart(piece);
    return !terminal.OutputClosed();
  });
}

}  // namespace

Command LogCommand() {
  return {.name = "log",
          .help = "Show what was sent and received, without the PINs",
          .subcommands = {
              {.name = "ofx", .help = "OFX requests, answers and imports", .run = Show<LogKind::kOfx>},
              {.name = "rpx", .help = "RPX requests and answers", .run = Show<LogKind::kRpx>},
              {.name = "card", .help = "Downloads of card statements", .run = Show<LogKind::kCard>},
              {.name = "connection",
               .help = "Events and errors of connections",
               .run = Show<LogKind::kConnection>},
          }};
}

}  // namespace zentor
