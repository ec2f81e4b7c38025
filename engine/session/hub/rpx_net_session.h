#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/session/hub/hub_net_session.h"

namespace zentor {

class OnlineQItemPmt;

// Carries all the marked items of one user and one service to an RPX bank, in one request.
class RpxNetSession : public HubNetSession {
 public:
  RpxNetSession(BID bank, SERVICE_TYPE service, std::string_view url, const OlAccessInfo* access)
      : HubNetSession(bank, url, access), m_service(service) {}
  RpxNetSession(BID bank, const OlAccessInfo* access) : HubNetSession(bank, access) {}

  // Returns once the second that the request's sign-on names has passed, so that no later request, of this
  // run or the next, can be the very same: a hub may answer a request that it has seen with its first answer.
  EBStatus Execute(OENetAccess& net) override;

  SERVICE_TYPE GetServiceType() const override { return m_service; }
  void SetServiceType(SERVICE_TYPE service) { m_service = service; }

 protected:
  std::unique_ptr<SendBuff> CreateSendBuff() override;
  std::unique_ptr<RecvBuff> CreateRecvBuff(OEBuffer& answer) override;

  // An item that cannot be written is left out and reported. The request as a whole fails with
  // kCannotWriteRequest: without a sign-on, without payment identifiers, or when it is too large.
  EBStatus BuildRequest(const SessionItem* item) override;

  void LogRequest() override;
  void LogResponse(const OEBuffer& answer) override;
  std::string GetProgressText() const override;
  std::string GetServiceText() const override;

 private:
  class PaymentBlock;

  bool Carries(const OnlineQItem& item) const;
  bool WriteItems();
  void WritePayment(OnlineQItemPmt& payment, PaymentBlock& block);

  SERVICE_TYPE m_service = SERVICE_TYPE::kNone;
};

}  // namespace zentor
