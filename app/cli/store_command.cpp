#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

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

// Prints the dump's whole lines as the engine writes them, so that the dump is never all in memory and no
// more of the store is read for a reader that has gone.
class DumpPrinter {
 public:
  DumpPrinter(std::string path, Terminal& terminal) : m_path(std::move(path)), m_terminal(terminal) {}

  // What the engine asks after each record.
  bool GoingOn() {
    m_unreadable = !Open() || !PrintWhatIsWritten();
    return !m_unreadable && !Stopped();
  }

  // The rest, once the engine has written it all. False when the file could not be read to its end.
  bool Finish() {
    if (m_unreadable || !Open() || !PrintWhatIsWritten()) return false;
    if (!m_pending.empty() && !Stopped()) Print(m_pending.size());
    return true;
  }

 private:
  // The file holds in the clear what the store keeps encrypted, so it is removed as soon as it is open.
  bool Open() {
    if (m_file) return true;
    m_file = FileDescriptor(open(m_path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    std::remove(m_path.c_str());
    return static_cast<bool>(m_file);
  }

  // What is left unprinted is of no use to a reader that has gone.
  bool Stopped() const { return InterruptGuard::WasInterrupted() || m_terminal.OutputClosed(); }

  bool PrintWhatIsWritten() {
    // The engine writes a piece at a time, and a look at the size costs less than a read that finds nothing.
    struct stat status {};
    if (fstat(m_file.Get(), &status) != 0) return false;
    if (status.st_size <= m_read) return true;
    std::array<char, kPieceSize> piece{};
    while (!Stopped()) {
      const ssize_t length = read(m_file.Get(), piece.data(), piece.size());
      if (length < 0 && errno == EINTR) continue;
      if (length < 0) return false;
      if (length == 0) return true;
      m_read += length;
      m_pending.append(piece.data(), static_cast<size_t>(length));
      if (const size_t end = m_pending.rfind('\n'); end != std::string::npos) Print(end + 1);
    }
    return true;
  }

  void Print(size_t length) {
    std::string text = m_pending.substr(0, length);
    m_pending.erase(0, length);
    std::erase(text, '\0');
    m_terminal.Print(text);
  }

  std::string m_path;
  Terminal& m_terminal;
  FileDescriptor m_file;
  off_t m_read = 0;
  std::string m_pending;
  bool m_unreadable = false;
};

Outcome Dump(Host& host, const Arguments& /*arguments*/) {
  // Ctrl-C does not end the command while the file in the clear is there.
  const InterruptGuard interrupts;
  DumpPrinter printer(host.Folder().Resolve(kDumpFile), host.GetTerminal());
  const bool complete = OlDumpZEBFile(kDumpFile, [&] { return printer.GoingOn(); });
  const bool printed = printer.Finish();
  if (InterruptGuard::WasInterrupted()) return Failure{"The dump was cancelled.", EBStatus::kCancelled};
  if (host.GetTerminal().OutputClosed()) return kDone;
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
