#include <algorithm>
#include <cstdio>

#include "app/cli/command.h"
#include "app/host/host.h"
#include "app/host/store/compaction.h"
#include "app/host/terminal.h"
#include "engine/store/tools/store_tools.h"
#include "platform/os/files.h"

namespace zentor {
namespace {

constexpr std::string_view kDumpFile = "ZELLOG.TXT";

Outcome Dump(Host& host, const Arguments& /*arguments*/) {
  const bool complete = OlDumpZEBFile(kDumpFile);
  const std::string path = host.Folder().Resolve(kDumpFile);
  std::optional<std::string> text = ReadWholeFile(path);
  // It holds in the clear what the store keeps encrypted.
  std::remove(path.c_str());
  if (text) {
    std::erase(*text, '\0');
    host.GetTerminal().Print(*text);
  }
  if (!complete || !text) return Failure{"The store could not be dumped to its end."};
  return kDone;
}

Outcome Compact(Host& host, const Arguments& /*arguments*/) {
  const Outcome compacted = CompactDataFile(host);
  if (compacted) host.GetTerminal().Print("The data file is compacted.");
  return compacted;
}

}  // namespace

Command StoreCommand() {
  return {.name = "store",
          .help = "Look into the data file, or compact it",
          .subcommands = {
              {.name = "dump", .help = "Print every record", .run = Dump},
              {.name = "compact", .help = "Rewrite the data file without what is obsolete", .run = Compact}}};
}

}  // namespace zentor
