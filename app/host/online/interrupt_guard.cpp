/*
 * Turns the signals that end a command into a flag that the command can poll, and outside a guard
 * clears away an empty journal before the process ends. A signal handler gets no context of its
 * own, so the flag, the manager and the journal's path are globals.
 */
#include "app/host/online/interrupt_guard.h"

#include <sys/stat.h>
#include <unistd.h>

#include "engine/session/session_mgr.h"

namespace zentor {
namespace {

volatile std::sig_atomic_t g_signal = 0;
SessionMgr* g_manager = nullptr;
const char* volatile g_journal = nullptr;

void NoteInterrupt(int signal) {
  g_signal = signal;
}

void EndAfterRemovingEmptyJournal(int signal) {
  struct stat journal {};
  const char* const path = g_journal;
  if (path != nullptr && stat(path, &journal) == 0 && journal.st_size == 0) unlink(path);
  // The signal is blocked while its handler runs, so the raised one arrives on return and, with
  // the default action back, ends the process with that signal as its cause.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

InterruptGuard::InterruptGuard(SessionMgr& manager) : InterruptGuard() {
  g_manager = &manager;
}

InterruptGuard::InterruptGuard() {
  g_signal = 0;
  struct sigaction action {};
  action.sa_handler = &NoteInterrupt;
  // SA_RESETHAND restores the default action after the first signal, which is how a second one
  // ends the process. SA_RESTART resumes system calls that the first one interrupted.
  action.sa_flags = static_cast<int>(SA_RESETHAND | SA_RESTART);
  for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
    sigaction(kEndingSignals[i], &action, &m_previous[i]);
  }
}

InterruptGuard::~InterruptGuard() {
  for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
    sigaction(kEndingSignals[i], &m_previous[i], nullptr);
  }
  g_manager = nullptr;
}

void InterruptGuard::Poll() {
  if (g_manager != nullptr && WasInterrupted()) g_manager->AbortConnection(nullptr);
}

bool InterruptGuard::WasInterrupted() {
  return g_signal != 0;
}

int InterruptGuard::Signal() {
  return g_signal;
}

void InterruptGuard::RemoveEmptyJournalAtEnd(const char* journal) {
  g_journal = journal;
  struct sigaction action {};
  action.sa_handler = &EndAfterRemovingEmptyJournal;
  for (const int signal : kEndingSignals) {
    struct sigaction previous {};
    // A signal that the process was started to ignore stays ignored.
    if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN) {
      sigaction(signal, &action, nullptr);
    }
  }
}

}  // namespace zentor
