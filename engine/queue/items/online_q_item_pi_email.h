#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/queue/online_q_item.h"
#include "engine/store/messages/eb_message.h"

namespace zentor {

class BpPayee;
class OEPaymentMailRs;

// Sends one stored message about a bill payment, or stores one that the bank sends. A host derives from it
// to show it, and makes it in its factory.
class OnlineQItemPIEmail : public OnlineQItem {
 public:
  // A message that arrives gets a new id.
  explicit OnlineQItemPIEmail(uint32_t message_id);

  std::string GetWindowItemText() const override = 0;
  bool Zoom() override = 0;
  void Delete() override = 0;

  AcctRef GetAcctRef() const override;
  bool MatchesSSN(std::string_view user_id) const override;
  // kNoUsableResponse for a record that is another kind of mail.
  EBStatus ProcessResponse(RpxRecvBuff& reader) override;
  EBStatus ProcessResponse(OEDataObj& response) override;
  EBStatus ProcessWithoutReply() override;
  void AddToSummary(OnlineSummary& summary) override;
  EBStatus PrepareSendData(SendBuff& writer) override;

  // The host fills in the payee of a message whose payee is not in the payee file.
  virtual void GetPayee(BpPayee& payee) = 0;

  // The stored message, which is read once unless `reload` is set. Null when it cannot be read.
  const EbPIMessage* GetEmailMessage(bool reload = false) const;
  // Names the payee in the item's copy of the message.
  void SetPayeeName(std::string_view name) { m_message.payee_name = name; }

  // Tells the host of a message that was dealt with. For hosts to call.
  void NotifyClients() const;

 private:
  EBStatus Acknowledge();
  EBStatus Receive(const OEPaymentMailRs& answer);
  EBStatus StoreReceived(EbPIMessage message);

  mutable EbPIMessage m_message;
  mutable bool m_loaded = false;
};

}  // namespace zentor
