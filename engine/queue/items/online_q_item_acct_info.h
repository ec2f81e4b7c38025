#pragma once

#include <string_view>

#include "engine/queue/online_q_item.h"

namespace zentor {

class OEDateTime;

// Asks an OFX bank for the accounts of one user. The answer is kept in EBCache.
class OnlineQItemAcctInfo : public OnlineQItem {
 public:
  OnlineQItemAcctInfo(std::string_view user_id, BID bid);

  EBStatus ProcessResponse(OEDataObj& response) override;
  EBStatus PrepareSendData(SendBuff& writer) override;

  // The age of what is known about the accounts. By default so old that the bank lists them all.
  virtual OEDateTime GetDateTimeAcctUp() const;

 private:
  OEString m_user_id;
  BID m_bid;
};

}  // namespace zentor
