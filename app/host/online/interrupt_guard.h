#pragma once

#include <csignal>
#include <iterator>

namespace zentor {

class SessionMgr;

// For its scope, a signal that ends a command cancels the manager's exchanges instead of ending the process,
// so that the answers that have arrived are still stored. A second such signal ends the process, which loses
// nothing either.
class InterruptGuard {
 public:
  // The signals that end a command: Ctrl-C, Ctrl-\ (SIGQUIT), a closed terminal and a kill. Whatever a
  // command does when it is ended, it does for each of them alike.
  static constexpr int kEndingSignals[] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM};

  explicit InterruptGuard(SessionMgr& manager);
  // For other work, which asks WasInterrupted itself.
  InterruptGuard();
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;
  ~InterruptGuard();

  // Aborts the connection if one of those signals has come. The network's progress reports call this.
  static void Poll();
  static bool WasInterrupted();
  // The signal that came, or 0.
  static int Signal();

  // Outside a guard, those signals end the process at once. Before they do, the data file's journal is
  // removed if it is empty, as closing the file would have, since a journal that is left tells the next
  // command that the file was not closed, and has it read the whole file. A journal that holds writes stays.
  // The path must outlive the process's last signal.
  static void RemoveEmptyJournalAtEnd(const char* journal);

 private:
  struct sigaction m_previous[std::size(kEndingSignals)]{};
};

}  // namespace zentor
