#include <string>

#include "app/cli/command.h"
#include "app/host/host.h"
#include "app/host/online/transmission_logs.h"
#include "app/host/terminal.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

template <LogKind kKind>
Outcome Show(Host& host, const Arguments& /*arguments*/) {
  const Result<std::string> log = ReadLog(kKind);
  if (!log) return log.Error();
  if (!log->empty()) host.GetTerminal().Print(Trim(*log));
  return kDone;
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
