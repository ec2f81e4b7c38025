// The sessions that send an interrupted transmission again.
#pragma once

#include <memory>

#include "engine/session/hub/rpx_net_session.h"
#include "engine/session/sessions/net_session.h"

namespace zentor {

// Sends the user's saved request again, with a fresh sign-on and every identifier of the first attempt, and
// ties the queue's items to it so that the answers find them. Init fails when there is no usable request.
template <typename Session>
class RecoverySession : public Session {
 public:
  RecoverySession(BID bank, const OlAccessInfo& access);

  bool IsRecoverySession() const override { return true; }

 protected:
  // Whether the saved request holds the item, which is then given the identifier that it was sent under.
  virtual bool AdoptSentItem(OnlineQItem& /*item*/) { return true; }

 private:
  EBStatus ProvideSendQ() override;
  EBStatus ProvideRecvQ() override;
  EBStatus BuildRequest(const SessionItem* item) override;
};

class OfxRecoverySession final : public RecoverySession<NetSession> {
 public:
  using RecoverySession::RecoverySession;

 private:
  std::unique_ptr<SendBuff> CreateSendBuff() override;
  bool AdoptSentItem(OnlineQItem& item) override;
};

class RpxRecoverySession final : public RecoverySession<RpxNetSession> {
 public:
  RpxRecoverySession(BID bank, const OlAccessInfo& access);

 private:
  bool AdoptSentItem(OnlineQItem& item) override;
  void BeforeSend() override;
};

extern template class RecoverySession<NetSession>;
extern template class RecoverySession<RpxNetSession>;

}  // namespace zentor
