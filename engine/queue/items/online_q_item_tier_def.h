#pragma once

#include <string_view>

#include "engine/queue/online_q_item.h"

namespace zentor {

class OEVarnMktTierRs;

// Asks the branding server for the marketing tier definitions and stores the answer.
class OnlineQItemTierDef : public OnlineQItem {
 public:
  OnlineQItemTierDef();

  bool MatchesTransUID(std::string_view uid) override;
  using OnlineQItem::ProcessResponse;
  [[nodiscard]] EBStatus ProcessResponse(OEDataObj& response) override;
  [[nodiscard]] EBStatus PrepareSendData(SendBuff& writer) override;

 private:
  [[nodiscard]] static EBStatus HandleTierResponse(const OEVarnMktTierRs& response);
  [[nodiscard]] static EBStatus HandleUpToDate();
};

}  // namespace zentor
