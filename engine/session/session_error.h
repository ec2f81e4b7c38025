#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/eb_status.h"
#include "engine/core/eb_types.h"

namespace zentor {

class OnlineSummary;

// What each session of a run reported for one step, in the order of the reports.
class SessionErrorList {
 public:
  void Add(uint16_t session_handle, EBStatus status) { m_results.push_back({session_handle, status}); }
  void Clear() { m_results.clear(); }
  bool HasSuccess() const;
  // The first status reported for the session; kMissingObject when it reported none.
  EBStatus GetStatus(uint16_t session_handle) const;

 private:
  struct Result {
    uint16_t session_handle;
    EBStatus status;
  };
  std::vector<Result> m_results;
};

// Two values that the network layer leaves behind after each of its operations.
struct ErrorDetail {
  uint32_t stage = 0;
  uint32_t value = 0;
};

// A user whose sign-on the bank refused in a run, with what the bank said of it.
struct RefusedSignOn {
  BID bank;
  std::string user_id;
  EBStatus status = EBStatus::kSignonInvalid;
  int32_t code = 0;
  std::string text;
};

// The process-wide record of how the current run went. Making or destroying a SessionMgr resets it, so a host
// reads it while its manager lives.
class SessionError {
 public:
  static SessionError& TheSessionError();

  // Forgets the run. The bank's last error text and code are kept.
  void Reset();

  void SetGeneralError(EBStatus status, BID bank);
  EBStatus GetGeneralError() const { return m_general_status; }
  BID GetGeneralBID() const { return m_general_bank; }

  // Both also make `status` the general status, except that successful processing never hides a failure.
  void AddSendResult(EBStatus status, uint16_t session_handle);
  void AddProcessResult(EBStatus status, uint16_t session_handle);
  EBStatus GetSendStatus(uint16_t session_handle) const { return m_send_results.GetStatus(session_handle); }
  // Some session was sent, and some session's answer was processed.
  bool AnySessionsSucceeded() const;

  // The text that the bank sent with its last error. A `complete` one is shown as it stands; an empty one
  // changes nothing.
  void SetLastOnlineErrorString(std::string_view text, bool complete);
  void ClearLastOnlineErrorString() { m_online_error_text.clear(); }
  const std::string& GetLastOnlineErrorString() const { return m_online_error_text; }

  void SetOnlineErrorCode(int32_t code) { m_online_error_code = code; }
  int32_t GetOnlineErrorCode() const { return m_online_error_code; }

  void SetErrorDetail(ErrorDetail detail) { m_error_detail = detail; }
  ErrorDetail GetErrorDetail() const { return m_error_detail; }

  // Stops the run before its user sessions.
  void SetAbortFlag(bool abort) { m_abort = abort; }
  bool GetAbortFlag() const { return m_abort; }

  void SetUserSessionsFailed() { m_user_sessions_failed = true; }

  // A refusal that concerns the user's own sign-on, such as a wrong PIN or a locked one: it ends that user's
  // work in the run, and the other users' goes on.
  static bool EndsUsersWorkOnly(EBStatus status) {
    return status == EBStatus::kSignonInvalid || status == EBStatus::kPinLockedOut;
  }
  // Keeps the bank's last error text and code with the user, since later answers replace them.
  void AddRefusedSignOn(BID bank, std::string_view user_id, EBStatus status);
  bool IsSignOnRefused(std::string_view user_id) const;
  const std::vector<RefusedSignOn>& GetRefusedSignOns() const { return m_refused_sign_ons; }

  // Gives the summary the run's error text. Adds nothing when the general status is kOk.
  void AddErrorsToSummary(OnlineSummary& summary);

 private:
  SessionError() = default;

  std::string ComposeErrorText();

  SessionErrorList m_send_results;
  SessionErrorList m_process_results;
  EBStatus m_general_status = EBStatus::kOk;
  BID m_general_bank = kNoBID;
  std::string m_online_error_text;
  bool m_text_is_complete = false;
  int32_t m_online_error_code = 0;
  ErrorDetail m_error_detail;
  bool m_user_sessions_failed = false;
  bool m_abort = false;
  std::vector<RefusedSignOn> m_refused_sign_ons;
};

}  // namespace zentor
