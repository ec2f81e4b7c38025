#pragma once

#include <memory>
#include <span>
#include <string>

#include "engine/session/connections/connection_mgr.h"

namespace zentor {

// Makes one session for each file that holds a bank's answer. There is nothing to open, and no PIN is needed.
class LocalConnectionMgr : public ConnectionMgr {
 public:
  bool BuildSessionList(BID, SendQ&, RecvQ&, SessionList&) override { return false; }
  bool BuildPinList(BID, PinList&, const SessionList&) override { return false; }
  bool CreateSessions(BID, SessionList&) override { return false; }
  // The list holds one item for each file, in the same order.
  bool CreateLocalSessions(BID bank, std::span<const std::string> files, SessionList& list) override;
  EBStatus OpenConnection(uintptr_t /*open_parameter*/) override { return EBStatus::kOk; }
  EBStatus EndConnection() override { return EBStatus::kOk; }

  // Adds those items. False when there is no file.
  virtual bool AddLocalSessionItems(BID bank, SendQ* send_queue, RecvQ& recv_queue,
                                    std::span<const std::string> files, SessionList& list);

 protected:
  std::unique_ptr<OnlineSession> CreateSessionForItem(const SessionItem& item) override;
  EBStatus HandleSend(OnlineSession& session) override { return session.Transmit(); }

  static SessionItem& AddLocalItem(BID bank, SendQ* send_queue, RecvQ* recv_queue, SessionList& list);
};

}  // namespace zentor
