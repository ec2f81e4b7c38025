#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/queue/online_q_item.h"
#include "engine/store/messages/eb_message.h"

namespace zentor {

class OEBankMailRs;
class OEMail;

// Sends one stored message about a bank or card account, or stores one that the bank sends. A host derives
// from it to show it, and makes it in its factory.
class OnlineQItemHBEmail : public OnlineQItem {
 public:
  // A message that arrives gets a new id.
  explicit OnlineQItemHBEmail(uint32_t message_id);

  std::string GetWindowItemText() const override = 0;
  bool Zoom() override = 0;
  void Delete() override = 0;

  AcctRef GetAcctRef() const override;
  bool MatchesSSN(std::string_view user_id) const override;
  // Always succeeds; the download status says what became of the record.
  EBStatus ProcessResponse(RpxRecvBuff& reader) override;
  EBStatus ProcessResponse(OEDataObj& response) override;
  EBStatus ProcessWithoutReply() override;
  void AddToSummary(OnlineSummary& summary) override;
  EBStatus PrepareSendData(SendBuff& writer) override;

  // The stored message, which is read once unless `reload` is set. Null when it cannot be read.
  const EbHBMessage* GetEmailMessage(bool reload = false) const;

  // Tells the host of a message that was dealt with. For hosts to call.
  void NotifyClients() const;

 private:
  EBStatus Acknowledge();
  EBStatus Receive(const OEBankMailRs* answer);
  EBStatus StoreReceived(EbHBMessage message, const std::optional<std::string>& bank_name);

  mutable EbHBMessage m_message;
  mutable bool m_loaded = false;
  std::string m_unknown_account;  // Of a message that arrived for an account that is not set up.
};

// What an OFX mail says, as a message that has just been received. It has no id, account or bank yet.
EbHBMessage ReceivedMessageOf(const OEMail& mail);

}  // namespace zentor
