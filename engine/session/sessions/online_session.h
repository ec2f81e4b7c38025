#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/eb_status.h"
#include "engine/core/eb_types.h"
#include "engine/session/ol_access_info.h"

namespace zentor {

class ErrorRecovery;
class LocalFileSession;
class MsgSetFileSession;
class NetSession;
class OEBuffer;
class OnlineSummary;
class RecvBuff;
class RecvQ;
class SendBuff;
class SendQ;
struct SessionItem;

// One exchange with a bank, for one user and one group of message sets. Its manager calls Init, then has it
// sent, then calls ProcessResults and AddToSummary.
class OnlineSession {
 public:
  // The credentials are copied; null for a session that signs nobody on.
  explicit OnlineSession(BID bank = kNoBID, const OlAccessInfo* access = nullptr);
  OnlineSession(const OnlineSession&) = delete;
  OnlineSession& operator=(const OnlineSession&) = delete;
  virtual ~OnlineSession();

  virtual NetSession* AsNetSession() { return nullptr; }
  virtual LocalFileSession* AsLocalFileSession() { return nullptr; }
  virtual MsgSetFileSession* AsMsgSetFileSession() { return nullptr; }

  // Prepares the session and builds its whole request. Special sessions have no item.
  [[nodiscard]] virtual EBStatus Init(const SessionItem* item) = 0;
  // A local session's exchange: it reads its file.
  [[nodiscard]] virtual EBStatus Transmit() = 0;
  // Hands the answer to the queue items, which store it.
  [[nodiscard]] virtual EBStatus ProcessResults() = 0;
  // Checks the answer without storing any of it.
  [[nodiscard]] virtual EBStatus ValidateResponse() { return EBStatus::kOk; }
  // True when a request was in flight.
  virtual bool Abort() { return false; }
  // Adds the session's finished items, when `status` is kOk and there is a summary.
  virtual void AddToSummary(OnlineSummary* summary, EBStatus status);

  virtual SessionDataSrc GetDataSrc() const { return SessionDataSrc::eDataSrcUnknown; }
  virtual SERVICE_TYPE GetServiceType() const { return SERVICE_TYPE::kNone; }

  // Made on first use; null for a session that keeps no recovery record.
  virtual ErrorRecovery* GetErrorRecovery();
  virtual bool HasNewPin() const;

  BID GetBID() const { return m_bank; }
  const OEString& GetUserID() const { return m_access.GetUserID(); }
  uint16_t GetSessionHandle() const { return m_session_handle; }
  void SetSessionHandle(uint16_t handle) { m_session_handle = handle; }

  // Lend the session a queue, which must outlive its use. Null changes nothing.
  void SetSendQ(SendQ* queue);
  void SetRecvQ(RecvQ* queue);

  bool IsSpecial() const { return m_special; }
  // The session's results are recorded as the run's general status, not under its handle.
  bool HasGeneralResult() const { return m_general_result; }

  bool UsesFileRecovery() const { return m_file_recovery; }
  void SetFileRecovery(bool enabled) { m_file_recovery = enabled; }

 protected:
  virtual std::unique_ptr<SendBuff> CreateSendBuff();
  // Null before MakeSendBuff.
  virtual SendBuff* GetSendBuff() const { return m_send_buff.get(); }
  virtual std::unique_ptr<RecvBuff> CreateRecvBuff(OEBuffer& answer);
  // Null before MakeRecvBuff.
  virtual RecvBuff* GetRecvBuff() const { return m_recv_buff.get(); }

  // Called for a queue that nobody lent. A session that can make its own does so with CreateSendQ or
  // CreateRecvQ; the others fail.
  [[nodiscard]] virtual EBStatus ProvideSendQ();
  [[nodiscard]] virtual EBStatus ProvideRecvQ();

  virtual std::unique_ptr<ErrorRecovery> CreateErrorRecovery();
  // Notes this session's items and their services in the recovery record, if it has been made.
  virtual void AddRecoveryData();

  SendQ& CreateSendQ();
  RecvQ& CreateRecvQ();
  [[nodiscard]] EBStatus EnsureQueues();
  // Both exist once EnsureQueues has succeeded.
  SendQ* GetSendQ() const { return m_send_queue; }
  RecvQ* GetRecvQ() const { return m_recv_queue; }
  // Moves this session's sent items to the receive queue and makes that queue speak for this session. The
  // sessions of a run share it, so each does this again before it processes its answer.
  void ClaimRecvQ();

  void MakeSendBuff();
  // `answer` must outlive the reader's use of it.
  void MakeRecvBuff(OEBuffer& answer);

  const OlAccessInfo& GetAccessInfo() const { return m_access; }
  void SetSpecial(bool special) { m_special = special; }
  void SetGeneralResult(bool general) { m_general_result = general; }

 private:
  uint16_t m_session_handle = 0;
  OlAccessInfo m_access;
  BID m_bank;
  bool m_special = false;
  bool m_general_result = false;
  bool m_file_recovery = false;

  // Received items point into the send queue's instruction lists, so the receive queue is destroyed first.
  std::unique_ptr<SendQ> m_own_send_queue;
  std::unique_ptr<RecvQ> m_own_recv_queue;
  SendQ* m_send_queue = nullptr;
  RecvQ* m_recv_queue = nullptr;

  std::unique_ptr<SendBuff> m_send_buff;
  std::unique_ptr<RecvBuff> m_recv_buff;
  std::unique_ptr<ErrorRecovery> m_error_recovery;
};

}  // namespace zentor
