#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/eb_status.h"
#include "engine/core/eb_types.h"
#include "engine/session/sessions/online_session.h"

namespace zentor {

class OnlineQItem;
class PinList;
class PinListItem;
class SessionList;

enum class SessionKind : uint16_t {
  kUser = 0,     // Made for an item of the run's session list.
  kSpecial = 1,  // Made by the manager itself.
};

// One way of reaching banks, and the owner of the sessions that go that way. It makes a session for each item
// of a session list, sends them in turn, has their answers processed and records every result in
// SessionError. The defaults are those of a manager that has no such step.
class ConnectionMgr {
 public:
  ConnectionMgr() = default;
  ConnectionMgr(const ConnectionMgr&) = delete;
  ConnectionMgr& operator=(const ConnectionMgr&) = delete;
  // Does not end the connection.
  virtual ~ConnectionMgr() = default;

  [[nodiscard]] virtual bool BuildSessionList(BID bank, SendQ& send_queue, RecvQ& recv_queue,
                                              SessionList& list) = 0;
  [[nodiscard]] virtual bool BuildPinList(BID bank, PinList& pins, const SessionList& list) = 0;
  [[nodiscard]] virtual bool CreateSessions(BID bank, SessionList& list) = 0;
  // Null when there is nothing to recover, or the saved request is unusable.
  virtual OnlineSession* CreateRecoverySession(BID, SendQ*, const PinListItem&) { return nullptr; }
  [[nodiscard]] virtual bool CreateLocalSessions(BID, std::span<const std::string> /*files*/, SessionList&) {
    return false;
  }
  [[nodiscard]] virtual EBStatus CreateSpecialSessions(BID, SessionList&) { return EBStatus::kOk; }
  [[nodiscard]] virtual bool CreateSPChangeSessions(BID, SessionList&) { return false; }
  [[nodiscard]] virtual EBStatus SendSpecialSessions(BID) { return EBStatus::kOk; }
  // Sends one session and, when that succeeds, processes and summarises it.
  [[nodiscard]] virtual EBStatus SendSession(OnlineSession& session);

  virtual void BeginConnection() {}
  [[nodiscard]] virtual EBStatus OpenConnection(uintptr_t open_parameter) = 0;
  // Sends the ready items' sessions in order and stops at the first that fails. When all were sent, gives the
  // status of the first that could not be prepared.
  [[nodiscard]] virtual EBStatus SendSessions(SessionList& list);
  virtual EBStatus AbortConnection() { return EBStatus::kOk; }
  virtual EBStatus EndConnection() = 0;
  // Processes the answers of the sessions that were sent successfully.
  virtual void ProcessResponses(SessionList& list);

  [[nodiscard]] virtual EBStatus StartAccountInfoSession(BID, const PinList&) { return EBStatus::kOk; }
  [[nodiscard]] virtual EBStatus GetInitialBrandAndProfile(BID, BID& /*failed_bank*/) {
    return EBStatus::kOk;
  }
  [[nodiscard]] virtual EBStatus DoPrelimBrandAndProf(BID, std::span<const std::string> /*user_ids*/,
                                                      bool /*with_marketing*/) {
    return EBStatus::kOk;
  }
  [[nodiscard]] virtual EBStatus GetFIList(SendQ&) { return EBStatus::kOk; }
  [[nodiscard]] virtual EBStatus UpdateSingleBrand(BID, bool /*with_marketing*/) { return EBStatus::kOk; }
  [[nodiscard]] virtual EBStatus FinishSingleBrand() { return EBStatus::kOk; }

  virtual std::vector<OnlineQItem*> GetUnsummarizedItems() const { return {}; }

  // Whether finished sessions add their items to the host's summary, as they do at first.
  void SetAddToSummary(bool add) { m_add_to_summary = add; }
  // Ends the sessions of earlier runs, with their hold on those runs' queues.
  void DeleteSessions() { m_sessions.clear(); }

 protected:
  virtual void AfterSession(OnlineSession& session, EBStatus status);
  virtual void AddSessionToSummary(OnlineSession& session, OnlineSummary* summary, EBStatus status);
  // The session that suits the item, not yet prepared; null when there is none.
  virtual std::unique_ptr<OnlineSession> CreateSessionForItem(const SessionItem& item) = 0;
  [[nodiscard]] virtual EBStatus PrepareSession(OnlineSession& session, const SessionItem* item);
  // Carries out the session's exchange.
  [[nodiscard]] virtual EBStatus HandleSend(OnlineSession& session) = 0;
  [[nodiscard]] virtual EBStatus ProcessSessionResults(OnlineSession& session);

  OnlineSession& AddSession(uint16_t handle, std::unique_ptr<OnlineSession> session, SessionKind kind);
  // The newest session with that handle, or null.
  OnlineSession* FindSession(uint16_t handle) const;
  size_t GetSessionCount() const { return m_sessions.size(); }
  OnlineSession& GetSessionAt(size_t index) const { return *m_sessions[index].session; }
  SessionKind GetSessionKindAt(size_t index) const { return m_sessions[index].kind; }

  // Makes and prepares the item's session. The item is ready afterwards only if the preparation succeeded.
  OnlineSession* CreateSession(BID bank, SessionItem& item);
  // HandleSend and ProcessSessionResults, with the result recorded.
  [[nodiscard]] EBStatus MapSessionError(OnlineSession& session);
  [[nodiscard]] EBStatus ProcessSession(OnlineSession& session);

 private:
  struct SessionEntry {
    std::unique_ptr<OnlineSession> session;
    uint16_t handle;
    SessionKind kind;
  };

  std::vector<SessionEntry> m_sessions;
  bool m_add_to_summary = true;
};

}  // namespace zentor
