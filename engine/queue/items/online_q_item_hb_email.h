#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/queue/items/online_q_item_email.h"

namespace zentor {

class OEBankMailRs;
class OEMail;

// Sends one stored message about a bank or card account, or stores one that the bank sends.
class OnlineQItemHBEmail : public OnlineQItemEmail<EbHBMessage> {
 public:
  // A message that arrives gets a new id.
  explicit OnlineQItemHBEmail(uint32_t message_id);

  AcctRef GetAcctRef() const override;
  // Always succeeds; the download status says what became of the record.
  EBStatus ProcessResponse(RpxRecvBuff& reader) override;
  EBStatus ProcessResponse(OEDataObj& response) override;
  void AddToSummary(OnlineSummary& summary) override;
  EBStatus PrepareSendData(SendBuff& writer) override;

 private:
  EBStatus Receive(const OEBankMailRs* answer);
  EBStatus StoreForBank(EbHBMessage message, const std::optional<std::string>& bank_name);

  std::string m_unknown_account;  // Of a message that arrived for an account that is not set up.
};

// What an OFX mail says, as a message that has just been received. It has no id, account or bank yet.
EbHBMessage ReceivedMessageOf(const OEMail& mail);

}  // namespace zentor
