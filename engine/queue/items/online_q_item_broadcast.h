#pragma once

#include <cstdint>
#include <string>

#include "engine/queue/online_q_item.h"

namespace zentor {

// Stores a message that a bank sends to all of its customers. It is never sent.
class OnlineQItemBroadcast : public OnlineQItem {
 public:
  // Processing gives the item a new message id.
  OnlineQItemBroadcast(uint32_t message_id, BID bid);

  bool Zoom() override { return false; }
  EBStatus ProcessResponse(RpxRecvBuff& reader) override;
  EBStatus ProcessResponse(OEDataObj& response) override;
  EBStatus ProcessWithoutReply() override;
  void AddToSummary(OnlineSummary& summary) override;

 private:
  BID m_bid;
};

}  // namespace zentor
