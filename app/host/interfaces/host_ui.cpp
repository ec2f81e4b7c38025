/*
 * Turns the engine's messages, questions and progress calls into output and prompts on the host's
 * terminal. Message boxes that the engine raises by itself arrive through a process-wide handler,
 * which leads to ShowBox. Progress combines a kept text with a count of ticks, so the text and the
 * count must be set before the ticks begin.
 */
#include "app/host/interfaces/host_ui.h"

#include <fmt/format.h>

#include "app/host/host.h"
#include "app/host/import/file_import.h"
#include "app/host/interfaces/host_session.h"
#include "app/host/queue/summary_report.h"
#include "app/host/terminal.h"
#include "engine/core/conversions.h"
#include "engine/host/host_text.h"

namespace zentor {
namespace {

// Redrawing on every tick would slow a long loop.
constexpr size_t kTicksPerUpdate = 250;

}  // namespace

// An existing handler is left in place, and m_shows_boxes remembers which case applied.
HostUI::HostUI(Host& host) : m_host(host), m_shows_boxes(!HasMessageBoxHandler()) {
  if (m_shows_boxes)
    SetMessageBoxHandler([this](const MessageBoxContent& content) { return ShowBox(content); });
}

HostUI::~HostUI() {
  // The handler holds this object's address, so it must go before the object does, but only if
  // this object installed it.
  if (m_shows_boxes) SetMessageBoxHandler(nullptr);
}

MessageBoxAnswer HostUI::ShowBox(const MessageBoxContent& content) {
  // An import that a question got no answer to stores nothing, and says only that.
  const FileImport* const import = m_host.GetSession().GetImport();
  // kIgnore is returned without showing anything.
  if (import != nullptr && import->WasUnanswered()) return MessageBoxAnswer::kIgnore;
  Terminal& terminal = m_host.GetTerminal();
  if (content.buttons != MessageBoxButtons::kOk && terminal.CanAsk()) {
    return ShowMessageBoxOnStandardStreams(content);
  }
  terminal.Tell(fmt::format("{}: {}", content.caption, content.text));
  // Reached for plain notices, and for questions when nobody can be asked; those count as ignored.
  return content.buttons == MessageBoxButtons::kOk ? MessageBoxAnswer::kOk : MessageBoxAnswer::kIgnore;
}

bool HostUI::AskYesNoByID(TextId question) {
  // Removing cannot be undone, so only a yes that was given removes.
  const bool removes =
      question == TextId::kAskRemoveAccount || question == TextId::kAskRemoveOwnBillPayAccount;
  // A confirmation given beforehand stands in for the answer to the removal questions only.
  if (removes && m_host.IsRemovalConfirmed()) return true;
  return m_host.GetTerminal().AskYesNo(DODGS(question));
}

void HostUI::ShowInfoMessage(std::string_view text) {
  m_host.GetTerminal().Tell(text);
}

void HostUI::ShowMessageByID(TextId text) {
  ShowInfoMessage(DODGS(text));
}

bool HostUI::AskYesNo(std::string_view question) {
  return m_host.GetTerminal().AskYesNo(question);
}

void HostUI::ShowErrorMessage(std::string_view text, EBStatus status) {
  m_host.GetTerminal().Report({std::string(text), status});
}

bool HostUI::CanAskUser() {
  return m_host.GetTerminal().CanAsk();
}

void HostUI::OpenProgressDialog(std::string_view text, int /*range*/) {
  m_progress_text = text;
  m_host.GetTerminal().ShowProgress(text);
}

void HostUI::CloseProgressDialog() {
  m_host.GetTerminal().ClearProgress();
}

void HostUI::SetProgressTextByID(TextId text, AcctRef account) {
  m_progress_text = FormatText(text, GetBankAccountName(account));
  m_host.GetTerminal().ShowProgress(m_progress_text);
}

void HostUI::SetProgressCount(size_t count) {
  m_count = count;
  // Restarting the ticks lets one dialog serve several counted stages.
  m_ticks = 0;
}

void HostUI::ProgressTick() {
  // With a count of 600, updates come at ticks 250 and 500, and none at 750. A count of zero shows
  // nothing.
  if (++m_ticks % kTicksPerUpdate == 0 && m_ticks <= m_count) {
    m_host.GetTerminal().ShowProgress(fmt::format("{} ({} of {})", m_progress_text, m_ticks, m_count));
  }
}

void HostUI::ShowOnlineSummary(const TagBuff& summary) {
  PrintSummary(m_host.GetTerminal(), summary);
}

}  // namespace zentor
