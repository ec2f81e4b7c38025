#include "engine/session/session_error.h"

#include <algorithm>

#include "engine/host/host_text.h"
#include "engine/queue/online_summary.h"
#include "engine/session/error_text.h"
#include "engine/session/status_text.h"
#include "engine/store/cache/eb_cache.h"

namespace zentor {

bool SessionErrorList::HasSuccess() const {
  return std::ranges::find(m_results, EBStatus::kOk, &Result::status) != m_results.end();
}

EBStatus SessionErrorList::GetStatus(uint16_t session_handle) const {
  const auto found = std::ranges::find(m_results, session_handle, &Result::session_handle);
  return found != m_results.end() ? found->status : EBStatus::kMissingObject;
}

SessionError& SessionError::TheSessionError() {
  static SessionError record;
  return record;
}

void SessionError::Reset() {
  m_send_results.Clear();
  m_process_results.Clear();
  m_general_status = EBStatus::kOk;
  m_general_bank = kNoBID;
  m_text_is_complete = false;
  m_error_detail = {};
  m_user_sessions_failed = false;
  m_abort = false;
  m_refused_sign_ons.clear();
}

void SessionError::AddRefusedSignOn(BID bank, std::string_view user_id, EBStatus status) {
  if (IsSignOnRefused(user_id)) return;
  m_refused_sign_ons.push_back(
      {bank, std::string(user_id), status, m_online_error_code, m_online_error_text});
}

bool SessionError::IsSignOnRefused(std::string_view user_id) const {
  return std::ranges::any_of(m_refused_sign_ons,
                             [user_id](const RefusedSignOn& refused) { return refused.user_id == user_id; });
}

void SessionError::SetGeneralError(EBStatus status, BID bank) {
  m_general_status = status;
  m_general_bank = bank;
}

void SessionError::AddSendResult(EBStatus status, uint16_t session_handle) {
  m_general_status = status;
  m_send_results.Add(session_handle, status);
}

void SessionError::AddProcessResult(EBStatus status, uint16_t session_handle) {
  if (status != EBStatus::kOk) m_general_status = status;
  m_process_results.Add(session_handle, status);
}

bool SessionError::AnySessionsSucceeded() const {
  return m_send_results.HasSuccess() && m_process_results.HasSuccess();
}

void SessionError::SetLastOnlineErrorString(std::string_view text, bool complete) {
  if (text.empty()) return;
  m_online_error_text = text;
  m_text_is_complete = complete;
}

void SessionError::AddErrorsToSummary(OnlineSummary& summary) {
  if (m_general_status == EBStatus::kOk) return;

  std::string text = m_text_is_complete ? m_online_error_text : ComposeErrorText();
  if (m_general_status == EBStatus::kBankGeneralError) {
    const std::string bank_name = EBCache::MapBIDToBankName(m_general_bank).value_or("");
    text += "\n" + FillText(TextId::kMessageFromNamedBank, bank_name) + "\n" + m_online_error_text;
  }
  if (m_user_sessions_failed && AnySessionsSucceeded()) {
    // An answer that could not be read, for one, is no fault of the connection.
    const auto status = ToNumber(m_general_status);
    const bool connection_failed =
        (status >= ToNumber(EBStatus::kUnknownNetworkError) && status <= ToNumber(EBStatus::kTimedOut)) ||
        (status >= ToNumber(EBStatus::kBrandingServerUnreachable) &&
         status <= ToNumber(EBStatus::kBadServerAddress));
    // That text would say that nothing was sent.
    if (MapStatusToStringID(m_general_status) == TextId::kConnectionFailed) {
      text = FillText(TextId::kLaterConnectionFailed, std::to_string(status));
    }
    text += "\n";
    text += DODGS(connection_failed ? TextId::kEarlierSessionsSentRestNot
                                    : TextId::kEarlierSessionsSentRestQueued);
  }
  summary.SetSessionErrorText(text);
}

std::string SessionError::ComposeErrorText() {
  if (MapStatusToStringID(m_general_status) == TextId::kHubFailure) {
    m_general_status = EBStatus::kHubSessionFailed;
  }
  const ServerErrorParts parts = SplitServerErrorText(m_online_error_text).value_or(ServerErrorParts{});
  return parts.ApplyTo(BuildOnlineErrorText(m_general_status));
}

}  // namespace zentor
