#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/queue/items/online_q_item_email.h"

namespace zentor {

class BpPayee;
class OEPaymentMailRs;

// Sends one stored message about a bill payment, or stores one that the bank sends.
class OnlineQItemPIEmail : public OnlineQItemEmail<EbPIMessage> {
 public:
  // A message that arrives gets a new id.
  explicit OnlineQItemPIEmail(uint32_t message_id);

  AcctRef GetAcctRef() const override;
  // kNoUsableResponse for a record that is another kind of mail.
  EBStatus ProcessResponse(RpxRecvBuff& reader) override;
  EBStatus ProcessResponse(OEDataObj& response) override;
  void AddToSummary(OnlineSummary& summary) override;
  EBStatus PrepareSendData(SendBuff& writer) override;

  // The host fills in the payee of a message whose payee is not in the payee file.
  virtual void GetPayee(BpPayee& payee) = 0;

  // Names the payee in the item's copy of the message.
  void SetPayeeName(std::string_view name) { m_message.payee_name = name; }

 private:
  EBStatus Receive(const OEPaymentMailRs& answer);
};

}  // namespace zentor
