#pragma once

#include <string_view>

#include "engine/queue/online_q_item.h"

namespace zentor {

class OEVarnBrandData;
class OEVarnBrandRs;
class OlBrandInfo;

// Asks the branding server about a bank, or with kNoBID about every known one, and stores the answer.
class OnlineQItemBrand : public OnlineQItem {
 public:
  explicit OnlineQItemBrand(BID bid);

  BID GetBID() const { return m_bid; }

  bool MatchesTransUID(std::string_view uid) override;
  using OnlineQItem::ProcessResponse;
  [[nodiscard]] EBStatus ProcessResponse(OEDataObj& response) override;
  [[nodiscard]] EBStatus PrepareSendData(SendBuff& writer) override;

 private:
  [[nodiscard]] EBStatus ProcessBrandResponse(const OEVarnBrandRs& response) const;
  [[nodiscard]] EBStatus ProcessBrandInfo(const OEVarnBrandData& data) const;
  static void LinkBrandToProfile(const OlBrandInfo& brand);

  BID m_bid;
};

}  // namespace zentor
