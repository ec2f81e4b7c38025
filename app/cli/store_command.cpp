#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <string>

#include "app/cli/command.h"
#include "app/host/host.h"
#include "app/host/online/interrupt_guard.h"
#include "app/host/store/compaction.h"
#include "app/host/terminal.h"
#include "engine/store/tools/store_tools.h"
#include "platform/os/files.h"

namespace zentor {
namespace {

constexpr std::string_view kDumpFile = "ZELLOG.TXT";
constexpr size_t kPieceSize = 64 * 1024;

// Prints whole lines as they are read, so that the dump is never all in memory. False when the file cannot
// be read to its end.
bool PrintFile(const FileDescriptor& file, Terminal& terminal) {
  std::string pending;
  std::array<char, kPieceSize> piece{};
  const auto print = [&](size_t length) {
    std::string text = pending.substr(0, length);
    pending.erase(0, length);
    std::erase(text, '\0');
    terminal.Print(text);
  };
  for (;;) {
    const ssize_t length = read(file.Get(), piece.data(), piece.size());
    if (length < 0 && errno == EINTR) continue;
    if (length < 0) return false;
    if (length == 0) break;
    pending.append(piece.data(), static_cast<size_t>(length));
    if (const size_t end = pending.rfind('\n'); end != std::string::npos) print(end + 1);
    // What is left unprinted is of no use to a reader that has gone.
    if (InterruptGuard::WasInterrupted() || terminal.OutputClosed()) return true;
  }
  if (!pending.empty()) print(pending.size());
  return true;
}

Outcome Dump(Host& host, const Arguments& /*arguments*/) {
  const std::string path = host.Folder().Resolve(kDumpFile);
  // The file holds in the clear what the store keeps encrypted, so it is removed before it is printed, and
  // Ctrl-C does not end the command while it is there.
  const InterruptGuard interrupts;
  const bool complete = OlDumpZEBFile(kDumpFile);
  const FileDescriptor file(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  std::remove(path.c_str());
  const bool printed = file && PrintFile(file, host.GetTerminal());
  if (InterruptGuard::WasInterrupted()) return Failure{"The dump was cancelled.", EBStatus::kCancelled};
  if (!complete || !printed) return Failure{"The store could not be dumped to its end."};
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
