#pragma once

#include <csignal>

namespace zentor {

class SessionMgr;

// For its scope, Ctrl-C cancels the manager's exchanges instead of ending the process, so that the answers
// that have arrived are still stored. A second Ctrl-C ends the process, which loses nothing either.
class InterruptGuard {
 public:
  explicit InterruptGuard(SessionMgr& manager);
  // For other work, which asks WasInterrupted itself.
  InterruptGuard();
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;
  ~InterruptGuard();

  // Aborts the connection if Ctrl-C has been pressed. The network's progress reports call this.
  static void Poll();
  static bool WasInterrupted();

 private:
  struct sigaction m_previous {};
};

}  // namespace zentor
