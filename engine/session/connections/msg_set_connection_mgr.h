#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/session/connections/local_connection_mgr.h"

namespace zentor {

class OEFileRs;
class OEMessageSetRs;

// Imports downloaded OFX files. It offers each of their message sets to the host, and makes a session for
// each that is accepted, whose answer is that set together with the file's sign-on. A file that cannot be
// read or parsed is logged and passed over.
class MsgSetConnectionMgr final : public LocalConnectionMgr {
 public:
  // The host gets the value back with every message set.
  void SetImportFlag(uintptr_t value) { m_import_flag = value; }

  // Only keeps the queues: the items are made as the message sets are accepted.
  bool AddLocalSessionItems(BID bank, SendQ* send_queue, RecvQ& recv_queue,
                            std::span<const std::string> files, SessionList& list) override;
  // Each file's sign-on names its bank; `bank` is not used. False when no session was made.
  bool CreateLocalSessions(BID bank, std::span<const std::string> files, SessionList& list) override;
  // The same for card statements, except that the first bank known, given or named, holds for all the files.
  // `user_id` receives the user that is named with it.
  [[nodiscard]] bool ImportVelmoraFiles(BID bank, std::span<const std::string> files, SessionList& list,
                                        int32_t card_account, std::string& user_id,
                                        std::string_view card_text);

 private:
  using Offer = std::function<bool(OEMessageSetRs& set)>;

  std::unique_ptr<OnlineSession> CreateSessionForItem(const SessionItem& item) override;
  // Takes `bank` and `user_id` from the file's sign-on unless the bank is known. True when it made a session.
  bool ImportFile(const std::string& path, BID& bank, std::string& user_id, const Offer& offer,
                  SessionList& list);
  bool AddMessageSetSession(BID bank, std::unique_ptr<OEFileRs> answer, SessionList& list);

  SendQ* m_send_queue = nullptr;
  RecvQ* m_recv_queue = nullptr;
  uintptr_t m_import_flag = 0;
};

}  // namespace zentor
