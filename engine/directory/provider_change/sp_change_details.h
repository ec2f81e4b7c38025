#pragma once

#include <vector>

#include "engine/core/eb_types.h"
#include "platform/ofx/values/oe_string.h"

namespace zentor {

using SPChangeDetailList = std::vector<OEString36>;

// What stands in the way of a bank's change of provider, collected so that the host can tell the user.
class SPChangeDetails {
 public:
  explicit SPChangeDetails(BID bid) : m_bid(bid) {}

  BID GetBID() const { return m_bid; }

  // Notes a payment that the old provider will not carry out.
  void AddPaymentServerID(const OEString36& id) { m_payments.push_back(id); }
  const SPChangeDetailList& GetPaymentServerIDs() const { return m_payments; }

 private:
  BID m_bid;
  SPChangeDetailList m_payments;
};

}  // namespace zentor
