/*
 * Creates the sessions of a run, sends them, processes their responses and files each outcome in
 * the shared SessionError. CreateSession gives an item a handle and a prepared session;
 * SendSessions and ProcessResponses later find that session again by the handle, and the item's
 * ready flag tells them whether to touch it. SendSession does the sending and processing for a
 * single session in one go. Statuses are returned as they are, but a skipped session is recorded
 * as a success.
 */
#include "engine/session/connections/connection_mgr.h"

#include <algorithm>
#include <utility>

#include "engine/host/app_session.h"
#include "engine/host/app_ui.h"
#include "engine/host/globals.h"
#include "engine/host/host_text.h"
#include "engine/queue/send_q.h"
#include "engine/session/connections/usage_metrics.h"
#include "engine/session/session_error.h"
#include "engine/session/session_list.h"

namespace zentor {
namespace {

constexpr int kProgressRange = 100;

EBStatus AsRecorded(EBStatus status) {
  return status == EBStatus::kSessionSkipped ? EBStatus::kOk : status;
}

// Later successes have overwritten the failure in the run's general status, so it is recorded again.
EBStatus ReportFirstUnprepared(const SessionList& list) {
  // Only the first unprepared item is reported. The caller gets its raw status, so a skipped
  // session is returned as kSessionSkipped although kOk is recorded.
  for (const SessionItem& item : list) {
    if (item.prepare_status == EBStatus::kOk) continue;
    SessionError::TheSessionError().SetGeneralError(AsRecorded(item.prepare_status), item.bank);
    return item.prepare_status;
  }
  return EBStatus::kOk;
}

}  // namespace

OnlineSession& ConnectionMgr::AddSession(uint16_t handle, std::unique_ptr<OnlineSession> session,
                                         SessionKind kind) {
  // The entry owns the session through a pointer, so the returned reference stays good when more
  // entries are added.
  m_sessions.push_back({std::move(session), handle, kind});
  return *m_sessions.back().session;
}

OnlineSession* ConnectionMgr::FindSession(uint16_t handle) const {
  // Searches from the newest entry, so if a handle was added twice the later session is found.
  // Handle 0 stands for no session.
  const auto found = std::find_if(m_sessions.rbegin(), m_sessions.rend(),
                                  [handle](const SessionEntry& entry) { return entry.handle == handle; });
  return handle != 0 && found != m_sessions.rend() ? found->session.get() : nullptr;
}

OnlineSession* ConnectionMgr::CreateSession(BID bank, SessionItem& item) {
  // Cleared first, so that an early return leaves the item out of sending and processing.
  item.ready = false;
  item.bank = bank;
  item.manager = this;
  std::unique_ptr<OnlineSession> made = CreateSessionForItem(item);
  if (!made) return nullptr;

  item.session_handle = TheAppSession().GetNextSessionHandle();
  OnlineSession& session = AddSession(item.session_handle, std::move(made), SessionKind::kUser);
  // The handle and both queues are in place before PrepareSession runs Init.
  session.SetSessionHandle(item.session_handle);
  session.SetSendQ(item.send_queue);
  session.SetRecvQ(item.recv_queue);
  // An idle item gets a session but no preparation, and is not ready, so SendSessions passes it
  // by.
  if (item.kind == SessionItemKind::kIdle) return &session;

  item.prepare_status = PrepareSession(session, &item);
  item.ready = item.prepare_status == EBStatus::kOk;
  if (!item.ready) {
    SessionError::TheSessionError().AddSendResult(AsRecorded(item.prepare_status), item.session_handle);
  }
  // The session is returned even when preparation failed; item.ready tells the difference.
  return &session;
}

EBStatus ConnectionMgr::PrepareSession(OnlineSession& session, const SessionItem* item) {
  return session.Init(item);
}

EBStatus ConnectionMgr::SendSession(OnlineSession& session) {
  // A failed send ends here, without processing and without an entry in the summary.
  if (const EBStatus sent = MapSessionError(session); sent != EBStatus::kOk) return sent;
  const EBStatus processed = ProcessSession(session);
  AfterSession(session, processed);
  return processed;
}

EBStatus ConnectionMgr::MapSessionError(OnlineSession& session) {
  const EBStatus status = HandleSend(session);
  SessionError& errors = SessionError::TheSessionError();
  // A session with a general result is filed for the run as a whole, others under their own
  // handle.
  if (session.HasGeneralResult()) {
    errors.SetGeneralError(AsRecorded(status), kNoBID);
  } else {
    errors.AddSendResult(AsRecorded(status), session.GetSessionHandle());
  }
  return status;
}

EBStatus ConnectionMgr::SendSessions(SessionList& list) {
  SessionError& errors = SessionError::TheSessionError();
  for (SessionItem& item : list) {
    // A user whom the bank has turned away has nothing more sent; the items wait for the next run.
    if (item.ready && errors.IsSignOnRefused(item.GetUserID().View())) item.ready = false;
    if (!item.ready) continue;

    // Counted first, because sending moves the items out of the queue.
    const std::string item_counts = CountItemsForMetrics(item.send_queue);
    OnlineSession* session = FindSession(item.session_handle);
    const EBStatus status = session != nullptr ? MapSessionError(*session) : EBStatus::kMissingObject;
    // MapSessionError did not run for a missing session, so its result is filed here.
    if (session == nullptr) SessionError::TheSessionError().AddSendResult(status, item.session_handle);

    if (status != EBStatus::kOk) PostFailureMetrics(item.bank);
    // A refused user does not stop the others. The refusal stays in SessionError and does not
    // alter the return value; any other failure ends the loop at once.
    if (SessionError::EndsUsersWorkOnly(status)) {
      errors.AddRefusedSignOn(item.bank, item.GetUserID().View(), status);
      continue;
    }
    if (status != EBStatus::kOk) return status;
    PostSuccessMetrics(item.bank, item_counts);
  }
  return ReportFirstUnprepared(list);
}

void ConnectionMgr::ProcessResponses(SessionList& list) {
  for (const SessionItem& item : list) {
    OnlineSession* session = item.ready ? FindSession(item.session_handle) : nullptr;
    if (session == nullptr) continue;
    // A session whose send failed is not processed, but its send status still goes to the summary,
    // unlike in SendSession.
    const EBStatus sent = SessionError::TheSessionError().GetSendStatus(item.session_handle);
    AfterSession(*session, sent == EBStatus::kOk ? ProcessSession(*session) : sent);
  }
}

EBStatus ConnectionMgr::ProcessSession(OnlineSession& session) {
  AppUI& ui = TheAppUI();
  ui.PrepareProgressDialog();
  ui.OpenProgressDialog(DODGS(TextId::kProgressProcessingTitle), kProgressRange);

  const EBStatus status = ProcessSessionResults(session);
  SessionError& errors = SessionError::TheSessionError();
  if (session.HasGeneralResult()) {
    errors.SetGeneralError(AsRecorded(status), kNoBID);
  } else {
    // Filed apart from the send result, so both outcomes of one handle are kept.
    errors.AddProcessResult(AsRecorded(status), session.GetSessionHandle());
  }

  ui.CloseProgressDialog();
  return status;
}

EBStatus ConnectionMgr::ProcessSessionResults(OnlineSession& session) {
  return session.ProcessResults();
}

// Gets the raw status, so the summary can tell a skipped session from a successful one.
void ConnectionMgr::AfterSession(OnlineSession& session, EBStatus status) {
  if (m_add_to_summary) AddSessionToSummary(session, TheAppSession().GetOnlineSummary(), status);
}

void ConnectionMgr::AddSessionToSummary(OnlineSession& session, OnlineSummary* summary, EBStatus status) {
  session.AddToSummary(summary, status);
}

}  // namespace zentor
