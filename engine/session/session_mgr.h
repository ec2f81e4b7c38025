#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/eb_status.h"
#include "engine/core/eb_types.h"
#include "engine/session/session_error.h"
#include "engine/session/session_list.h"

namespace zentor {

class ConnectionMgr;
class LocalConnectionMgr;
class MsgSetConnectionMgr;
class OnlineQItem;
class OnlineSummary;
class PinList;
class PinListItem;
class RecvQ;
class SendQ;

// What the host passes to every operation that goes online.
struct SessionParamBlock {
  // The host opens and ends the connection, and has the answers processed, itself.
  bool keep_connection = false;
  // Cleared at each step. When the host sets it during the user sessions, their answers are not processed.
  bool cancel = false;
  // Handed to the network-access object before it is opened, unless 0.
  uintptr_t open_parameter = 0;
};

// The host's way in to everything that goes online or reads a bank's files. A run is BuildPinList, then the
// host collects the PINs, then StartSessions.
//
// Queues and PIN lists are borrowed, and a queue must outlive the manager. A result of true means that the
// requests were sent; whether the answers were good is in GetLastOnlineError and the summary. Making or
// destroying any manager resets the former.
class SessionMgr {
 public:
  SessionMgr();
  SessionMgr(const SessionMgr&) = delete;
  SessionMgr& operator=(const SessionMgr&) = delete;
  virtual ~SessionMgr();

  // Adds an entry for every user and realm that the queue's marked items need.
  [[nodiscard]] bool BuildPinList(BID bank, SendQ& queue, PinList& pins);

  // The online run: branding and profile, synchronisation and the other special sessions, then the queue. It
  // does not look for an interrupted transmission, and would overwrite one: see GetRecoveryInfoForBID.
  [[nodiscard]] bool StartSessions(BID bank, SendQ& queue, const PinList& pins, SessionParamBlock& params);

  // Sends the user's interrupted transmission again and processes the answer. Without a queue it loads the
  // bank's stored work itself. Unlike the other operations it gives 0 for success and 1 for failure.
  [[nodiscard]] int16_t StartRecoverySession(BID bank, SendQ* queue, const PinListItem& pin,
                                             SessionParamBlock& params);

  // Sends the queue's payment cancellations ahead of a change of provider. Without a PIN list the host is
  // asked for the PINs; when it gives none, nothing is sent and the result is true.
  [[nodiscard]] bool StartSPChangeSession(BID bank, SendQ& queue, const PinList* pins,
                                          SessionParamBlock& params);

  // Asks the bank for the accounts of the first entry's user.
  [[nodiscard]] EBStatus StartAccountInfoSession(BID bank, const PinList& pins,
                                                 const SessionParamBlock& params);

  // Processes each file as a bank's answer. Without a queue the manager makes its own.
  [[nodiscard]] bool StartLocalSessions(BID bank, std::span<const std::string> files, SendQ* queue,
                                        bool add_to_summary);

  // Imports downloaded OFX files. Each message set is offered to AppSession::BeginMessageSet together with
  // `host_value`. False when none was accepted; a file that cannot be read or parsed is passed over.
  [[nodiscard]] bool StartLocalMsgSetSessions(BID bank, std::span<const std::string> files, SendQ* queue,
                                              bool add_to_summary, uintptr_t host_value);
  [[nodiscard]] bool StartLocalMsgSetSessions(BID bank, const std::string& file, SendQ* queue,
                                              bool add_to_summary, uintptr_t host_value);
  // The same for card statements, through AppSession::BeginCCMessageSet, which is also given `card_account`
  // and `card_text`. `user_id` receives the user that the files name.
  [[nodiscard]] bool StartLocalCCMsgSetSessions(BID bank, std::span<const std::string> files, SendQ* queue,
                                                bool add_to_summary, uintptr_t host_value,
                                                int32_t card_account, std::string& user_id,
                                                std::string_view card_text);

  [[nodiscard]] EBStatus GetFIList(const SessionParamBlock& params, SendQ& queue);
  // The first branding and profile of a new bank, or with kNoBID of every branded bank.
  [[nodiscard]] EBStatus GetInitialBrandAndProfile(BID bank, const SessionParamBlock& params);
  [[nodiscard]] EBStatus UpdateBrandAndProf(BID bank, std::span<const std::string> user_ids,
                                            const SessionParamBlock& params);
  [[nodiscard]] EBStatus UpdateBrandAndProfAndMarketing(BID bank, std::span<const std::string> user_ids,
                                                        const SessionParamBlock& params);
  [[nodiscard]] EBStatus UpdateSingleBrand(BID bank, const SessionParamBlock& params);

  EBStatus GetLastOnlineError() const;
  std::string GetLastOnlineErrorString() const;
  ErrorDetail GetLastErrorDetail() const;
  bool AnySessionsSucceeded() const;
  void AddSessionErrorsToSummary(OnlineSummary& summary) const;
  // An error in a bank's answer ends its processing and keeps all of that session's items out of the summary,
  // though those before the error are stored. These are the items, valid until the manager's next operation.
  std::vector<OnlineQItem*> GetUnsummarizedItems() const;
  // The items that the last run sent or received, for as long as its send queue lives.
  const RecvQ& GetRecvQ() const { return *m_recv_queue; }

  static std::vector<std::string> BuildUserIDArray(BID bank);

  // The steps of a run, for a host that keeps the connection itself. A null manager means the open one.
  bool AlreadyConnected() const { return m_connected; }
  ConnectionMgr* AcquireConnection() const { return GetNextManager(); }
  [[nodiscard]] EBStatus OpenConnection(ConnectionMgr* manager, uintptr_t open_parameter);
  // The network connection stays open for later runs unless `force` is set.
  EBStatus EndConnection(ConnectionMgr* manager, bool force);
  EBStatus AbortConnection(ConnectionMgr* manager);
  SessionList& GetSessionList() { return m_items; }
  [[nodiscard]] bool CreateSessions(BID bank, SessionList& list);
  [[nodiscard]] bool CreateLocalSessions(BID bank, std::span<const std::string> files, SessionList& list);
  [[nodiscard]] EBStatus SendSessions(SessionList& list);
  void ProcessResponses(ConnectionMgr& manager, SessionList& list);

 private:
  ConnectionMgr* GetConnectionMgr(BID bank);
  ConnectionMgr* GetConnectionMgrByMethod(ONLINE_ACCESS_METHOD method);
  ConnectionMgr& GetNetManager();
  LocalConnectionMgr& GetLocalManager();
  ConnectionMgr* GetNextManager() const;
  EBStatus AcquireAndEstablishConnection(BID bank, const SessionParamBlock& params);
  void EndRunConnection(const SessionParamBlock& params);

  void ResetSessionItemList();
  bool BuildSessionList(BID bank, SendQ& queue);
  bool AssignPins(BID bank, const PinList& pins);
  EBStatus DoPrelimBrandAndProf(BID bank, SessionParamBlock& params);
  EBStatus DoPrelimSessions(BID bank, SessionParamBlock& params);
  EBStatus DoUserSessions(BID bank, SessionParamBlock& params);
  EBStatus DoRecoverySession(BID bank, SendQ* queue, const PinListItem& pin, const SessionParamBlock& params);
  EBStatus DoSPChangeSession(BID bank, const PinList& pins, const SessionParamBlock& params);
  EBStatus SendSpecialSessions(BID bank);
  EBStatus RefreshBrandAndProf(BID bank, std::span<const std::string> user_ids,
                               const SessionParamBlock& params, bool with_marketing);

  SendQ& TakeOrMakeSendQ(BID bank, SendQ* queue);
  MsgSetConnectionMgr& BeginImport(BID bank, std::span<const std::string> files, SendQ* queue,
                                   uintptr_t host_value);
  bool FinishImport(bool any_sessions, bool add_to_summary);
  void DeleteImportManager();
  bool RunLocalSessions(ConnectionMgr& manager, bool add_to_summary);

  // In this order because sessions borrow the queues, and received items point into the send queue.
  std::unique_ptr<SendQ> m_own_send_queue;
  std::unique_ptr<RecvQ> m_recv_queue;
  SessionList m_items;
  std::unique_ptr<ConnectionMgr> m_net_manager;
  std::unique_ptr<LocalConnectionMgr> m_local_manager;
  std::unique_ptr<MsgSetConnectionMgr> m_import_manager;

  ConnectionMgr* m_open_manager = nullptr;     // The last one opened.
  ConnectionMgr* m_current_manager = nullptr;  // The one chosen for the run.
  bool m_connected = false;
};

}  // namespace zentor
