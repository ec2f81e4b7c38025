#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/session/sessions/online_session.h"
#include "platform/ofx/net/oe_net_access.h"
#include "platform/ofx/schema/oe_tag_id.h"
#include "platform/ofx/values/oe_buffer.h"

namespace zentor {

class OnlineQItem;

EBStatus NetStatusToEBStatus(OENetStatus status);

// One HTTPS exchange with a bank. As it stands it speaks OFX; the hub, special and recovery sessions replace
// parts of it. The request is built once, by Init, and posted at most once, by Execute.
class NetSession : public OnlineSession {
 public:
  enum class SendState { kNotSent, kSending, kSent };
  using CertificateIDs = std::array<std::string, 2>;

  NetSession(BID bank, std::string_view url, const OlAccessInfo* access);
  NetSession(BID bank, const OlAccessInfo* access) : NetSession(bank, {}, access) {}

  NetSession* AsNetSession() override { return this; }
  EBStatus Init(const SessionItem* item) override;
  EBStatus Transmit() override { return EBStatus::kOk; }
  EBStatus ProcessResults() override;
  // May be called from the network's callbacks. The exchange then ends as cancelled, whatever its state.
  bool Abort() override;
  SessionDataSrc GetDataSrc() const override { return SessionDataSrc::eDataSrcDirect; }

  // Records the items as sent, saves the request for recovery, posts it and parses the answer. Nothing is
  // posted unless the first two succeeded.
  [[nodiscard]] virtual EBStatus Execute(OENetAccess& net);
  virtual bool IsRecoverySession() const { return false; }

  const std::string& GetURL() const { return m_url; }
  void SetURL(std::string_view url) { m_url = url; }
  // Zero stands for the default. Any longer than ten minutes counts as ten minutes.
  void SetTimeout(uint16_t seconds) { m_timeout = seconds; }
  void SetCertificateIDs(const CertificateIDs& ids) { m_certificate_ids = ids; }
  SendState GetSendState() const { return m_send_state; }

  // The session's items, if the bank accepted its sign-on and the rest of the answer could not all be
  // processed.
  std::vector<OnlineQItem*> GetUnsummarizedItems() const;

 protected:
  // Holds one of the connection's request objects for a scope, where Abort and GetRequest find it.
  class ScopedRequest {
   public:
    ScopedRequest(NetSession& session, OENetAccess& net);
    ScopedRequest(const ScopedRequest&) = delete;
    ScopedRequest& operator=(const ScopedRequest&) = delete;
    ~ScopedRequest();

    // False when the connection gave none.
    explicit operator bool() const { return m_session.m_request != nullptr; }

   private:
    NetSession& m_session;
  };

  std::unique_ptr<SendBuff> CreateSendBuff() override;
  std::unique_ptr<RecvBuff> CreateRecvBuff(OEBuffer& answer) override;
  std::unique_ptr<ErrorRecovery> CreateErrorRecovery() override;

  // Has the request object made ready, by itself or by the host. False when it cannot be sent.
  virtual bool PrepareRequest();
  virtual void BeforeSend() {}
  virtual void WriteRequestHeader(OEBuffer& /*body*/) {}
  // Writes all that is posted: the header, then the request writer's bytes.
  virtual void WriteRequestBody(OEBuffer& body);
  // Queues the sign-on. With `prepare` it is also written, and for OFX followed by a pending PIN change.
  [[nodiscard]] virtual EBStatus AddSignonItem(bool prepare);
  [[nodiscard]] virtual EBStatus AddChangePinItem(const OlAccessInfo& access, BID bank);
  // Wraps the item in the synchronisation request of its kind and account, where the bank keeps one.
  virtual void AddSyncItem(OnlineQItem& item);
  [[nodiscard]] virtual EBStatus BuildRequest(const SessionItem* item);
  virtual void LogRequest();
  virtual void LogResponse(const OEBuffer& answer);
  // Parses the answer and processes what cannot wait.
  [[nodiscard]] virtual EBStatus HandleResponse(OEBuffer& answer);
  virtual std::string GetProgressText() const;

  // Lets every marked item queue the items that must travel with it.
  void AppendRelatedItems();
  // Has the item write its request. One that is refused is unmarked and reported in the run's summary.
  bool WriteItem(OnlineQItem& item);
  void RefuseItem(OnlineQItem& item, EBStatus status);
  // Queues a sign-on item for `service`, not yet written.
  OnlineQItem& QueueSignonItem(SERVICE_TYPE service);

  // Only inside a ScopedRequest that holds one.
  OENetRequest& GetRequest() const { return *m_request; }
  // Hands the request object the certificate identifiers that are long enough to be real.
  void AddCertificateIDs();
  // Shows the progress text, posts `body` to the session's URL and reads the whole answer.
  [[nodiscard]] OENetStatus Post(const OEBuffer& body, std::string_view progress_text, OEBuffer& answer);

  void SetSendState(SendState state) { m_send_state = state; }
  bool IsAborted() const { return m_aborted; }
  TimeValue GetSessionTime() const { return m_session_time; }
  void SetSessionTime(TimeValue time) { m_session_time = time; }
  void SetNewFileUID(std::string_view uid) { m_new_file_uid = uid; }

 private:
  void AssignFileUIDs();
  bool Carries(const OnlineQItem& queued, const SessionItem* item) const;
  void AddQueuedItem(OnlineQItem& queued);
  OnlineQItem* FindSyncItem(OETagID tag, AcctRef account) const;

  bool RecordItemsAsSent();
  bool SaveForRecovery(ErrorRecovery& recovery);
  bool IsFailureForced() const;
  EBStatus PostAndRead(const OEBuffer& body);
  EBStatus Exchange(const OEBuffer& body);
  bool IsSignedOn() const;
  void UpdateRecovery(ErrorRecovery& recovery, EBStatus status);
  void FinishRecoveryOnceSignedOn();
  void FinishTransmission(ErrorRecovery& recovery);

  std::string m_url;
  uint16_t m_timeout = 0;
  TimeValue m_session_time = 0;
  SendState m_send_state = SendState::kNotSent;
  std::unique_ptr<OENetRequest> m_request;
  bool m_aborted = false;
  CertificateIDs m_certificate_ids;
  std::string m_new_file_uid;
  OnlineQItem* m_signon = nullptr;  // Owned by the queue that holds it.
  OEBuffer m_answer;
  bool m_processed_in_part = false;
};

}  // namespace zentor
