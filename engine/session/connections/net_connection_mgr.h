#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/session/connections/connection_mgr.h"
#include "engine/session/sessions/special_sessions.h"

namespace zentor {

class OEDateTime;

// Reaches banks over the network: OFX banks at the URLs of their profile, the others through the hub. Besides
// the user's sessions it makes the special ones, which are in net_special_sessions.cpp.
class NetConnectionMgr final : public ConnectionMgr {
 public:
  bool BuildSessionList(BID bank, SendQ& send_queue, RecvQ& recv_queue, SessionList& list) override;
  bool BuildPinList(BID bank, PinList& pins, const SessionList& list) override;
  bool CreateSessions(BID bank, SessionList& list) override;
  OnlineSession* CreateRecoverySession(BID bank, SendQ* queue, const PinListItem& pin) override;
  // Makes the marketing and client sessions, for SendSpecialSessions. An OFX bank's provider change,
  // synchronisation and payee requests are carried out at once.
  EBStatus CreateSpecialSessions(BID bank, SessionList& list) override;
  bool CreateSPChangeSessions(BID bank, SessionList& list) override;
  EBStatus SendSpecialSessions(BID bank) override;

  // Does nothing while the connection is open.
  EBStatus OpenConnection(uintptr_t open_parameter) override;
  // Ends the exchange in progress, and those still to come, as cancelled. The connection stays open.
  EBStatus AbortConnection() override;
  EBStatus EndConnection() override;

  EBStatus StartAccountInfoSession(BID bank, const PinList& pins) override;
  EBStatus GetInitialBrandAndProfile(BID bank, BID& failed_bank) override;
  EBStatus DoPrelimBrandAndProf(BID bank, std::span<const std::string> user_ids,
                                bool with_marketing) override;
  EBStatus GetFIList(SendQ& queue) override;
  EBStatus UpdateSingleBrand(BID bank, bool with_marketing) override;

  std::vector<OnlineQItem*> GetUnsummarizedItems() const override;

 private:
  // Where the bank's profile sends a message set. Without a profile the URL is empty.
  struct Endpoint {
    void ApplyTo(NetSession& session) const;

    std::string url;
    uint16_t timeout = 0;
    NetSession::CertificateIDs certificate_ids;
  };
  enum class Marketing { kAll, kLogosOnly };

  static Endpoint GetProcessingURL(BID bank, OETagID msg_set);

  std::unique_ptr<OnlineSession> CreateSessionForItem(const SessionItem& item) override;
  EBStatus HandleSend(OnlineSession& session) override;

  // Gives the session a handle, prepares it and keeps it. Null, and it is destroyed, when it cannot be
  // prepared.
  OnlineSession* AddSpecialSession(std::unique_ptr<OnlineSession> session);
  // Each gives a prepared session, or null.
  OnlineSession* CreateBrandingSession(BID bank);
  OnlineSession* CreateClientSession(BID bank);
  OnlineSession* CreateFIListSession(SendQ& queue);
  OnlineSession* CreateMarketingMessageSession(BID bank, Marketing content);
  OnlineSession* CreateProfileSession(BID bank, const PinListItem* pin = nullptr);
  OnlineSession* CreateAccountInfoSession(BID bank, const PinList& pins);
  OnlineSession* CreateOfxPrelimBillpaySession(BID bank, const SessionItem& user);
  OnlineSession* CreateDataSyncSession(const SessionItem& item, DataSyncSession::Scope scope);

  // Adds nothing to the summary. A session that could not be made gives kOutOfResources.
  EBStatus SendAndProcess(OnlineSession* session);
  void FetchMarketing(BID bank, Marketing content);

  EBStatus RunOfxSpecialSessions(BID bank, SessionList& list);
  EBStatus FinishPendingSPChange(BID bank);
  EBStatus RunDataSyncSessions(BID bank, SessionList& list);
  EBStatus RunDataSyncSession(const SessionItem& item, DataSyncSession::Scope scope, SessionList& list);
  EBStatus RunPrelimBillpaySessions(BID bank, SessionList& list);

  struct BrandingResult {
    EBStatus status = EBStatus::kOk;
    bool session_made = false;
  };
  BrandingResult UpdateBranding(BID bank, const OEDateTime& today);
  EBStatus UpdateProfile(BID bank, const OEDateTime& date);
  EBStatus UpdateBrandingAndProfile(BID bank);
  EBStatus GetInitialProfile(BID bank, const OEDateTime& today);

  std::unique_ptr<OENetAccess> m_net;  // Null while the connection is closed.
};

}  // namespace zentor
