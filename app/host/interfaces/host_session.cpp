/*
 * Passes the engine's session events on to the terminal and to the import under way. Status text
 * is kept so that later byte counts can be shown behind it. Without an import, sign-ons are
 * ignored and message sets are refused.
 */
#include "app/host/interfaces/host_session.h"

#include <fmt/format.h>

#include "app/host/host.h"
#include "app/host/import/file_import.h"
#include "app/host/online/interrupt_guard.h"
#include "app/host/terminal.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

// The engine gets the configured ID and version cut to these lengths.
constexpr size_t kAppIdLength = 5;
constexpr size_t kAppVersionLength = 4;

}  // namespace

void HostSession::UpdateSessionStatus(OEOpCode code, const OEOpDetails& details) {
  // Polling comes first, so a pending Ctrl-C is dealt with before the new status is passed on.
  InterruptGuard::Poll();
  AppSession::UpdateSessionStatus(code, details);
}

void HostSession::ShowStatusText(std::string_view text) {
  m_status_text = text;
  m_host.GetTerminal().ShowProgress(text);
}

void HostSession::ShowProgress(uint32_t done, uint32_t total) {
  // With no known total, the plain status text stays on show.
  if (total == 0) return;
  m_host.GetTerminal().ShowProgress(fmt::format("{} ({} of {} bytes)", m_status_text, done, total));
}

std::string HostSession::GetAppVersion(BID /*bid*/) {
  return std::string(Cut(m_host.GetSettings().app_version, kAppVersionLength));
}

std::string HostSession::GetAppID(BID /*bid*/) {
  return std::string(Cut(m_host.GetSettings().app_id, kAppIdLength));
}

void HostSession::NoteImportedSignOn(const OESignOnRs& signon) {
  if (m_import != nullptr) m_import->NoteSignOn(signon);
}

// The bank and the user that a file claims count for nothing here.
bool HostSession::BeginMessageSet(BID /*bid*/, OEMessageSetRs& set, uintptr_t /*import_flag*/,
                                  std::string_view /*user*/) {
  return m_import != nullptr && m_import->BeginMessageSet(set);
}

}  // namespace zentor
