#pragma once

#include "engine/queue/online_q_item.h"

namespace zentor {

class OlAccessInfo;

// Changes the PIN of one user and realm at an OFX bank. It travels with the sign-on.
class OnlineQItemChangePin : public OnlineQItem {
 public:
  OnlineQItemChangePin(const OlAccessInfo& credentials, BID bid);
  ~OnlineQItemChangePin() override;

  bool NeedsSync() const override { return false; }
  // A refusal is returned as well as recorded, so that the run does not go on with the new PIN.
  EBStatus ProcessResponse(OEDataObj& response) override;
  void AddToSummary(OnlineSummary& summary) override;
  EBStatus PrepareSendData(SendBuff& writer) override;

  const OEString& GetUserID() const { return m_user_id; }
  const OEString& GetNewPin() const { return m_new_pin; }

 private:
  OEString m_user_id;
  OEString m_new_pin;
  OEString m_realm;
  BID m_bid;
};

}  // namespace zentor
