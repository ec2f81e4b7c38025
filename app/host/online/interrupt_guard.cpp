#include "app/host/online/interrupt_guard.h"

#include "engine/session/session_mgr.h"

namespace zentor {
namespace {

volatile std::sig_atomic_t g_interrupted = 0;
SessionMgr* g_manager = nullptr;

void NoteInterrupt(int /*signal*/) {
  g_interrupted = 1;
}

}  // namespace

InterruptGuard::InterruptGuard(SessionMgr& manager) : InterruptGuard() {
  g_manager = &manager;
}

InterruptGuard::InterruptGuard() {
  g_interrupted = 0;
  struct sigaction action {};
  action.sa_handler = &NoteInterrupt;
  action.sa_flags = static_cast<int>(SA_RESETHAND | SA_RESTART);
  sigaction(SIGINT, &action, &m_previous);
}

InterruptGuard::~InterruptGuard() {
  sigaction(SIGINT, &m_previous, nullptr);
  g_manager = nullptr;
}

void InterruptGuard::Poll() {
  if (g_manager != nullptr && WasInterrupted()) g_manager->AbortConnection(nullptr);
}

bool InterruptGuard::WasInterrupted() {
  return g_interrupted != 0;
}

}  // namespace zentor
