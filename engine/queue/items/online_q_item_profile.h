#pragma once

#include <memory>
#include <string_view>

#include "engine/queue/online_q_item.h"
#include "platform/ofx/values/oe_date_time.h"

namespace zentor {

class OlProfileRs;

// Asks a bank for its profile and stores the answer.
class OnlineQItemProfile : public OnlineQItem {
 public:
  // With kNoBID, the profile goes to the bank whose branding names the URL that it gives for itself.
  OnlineQItemProfile(BID bid, std::string_view user_id);

  bool MatchesTransUID(std::string_view uid) override;
  using OnlineQItem::ProcessResponse;
  [[nodiscard]] EBStatus ProcessResponse(OEDataObj& response) override;
  [[nodiscard]] EBStatus PrepareSendData(SendBuff& writer) override;

  // The date of the profile that we have.
  OEDateTime GetDateTimeProfileUp() const;

 private:
  void HandleProfileResponse(std::unique_ptr<OlProfileRs> profile);
  void HandleUpToDate() const;
  void StoreProfile(std::unique_ptr<OlProfileRs> profile) const;
  static BID FindBIDForProfile(const OlProfileRs& profile);

  BID m_bid;
  OEString m_user_id;
};

}  // namespace zentor
