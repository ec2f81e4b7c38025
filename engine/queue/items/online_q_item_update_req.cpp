#include "engine/queue/items/online_q_item_update_req.h"

namespace zentor {

OnlineQItemUpdateReq::OnlineQItemUpdateReq(std::string_view text, OETagID msg_id)
    : OnlineQItem(OLQUEUE_ITEM_TYPE::kUpdateRequest, ServiceLetter::kBillPay, msg_id, Sync::kNotNeeded),
      m_text(text) {}

bool OnlineQItemUpdateReq::MatchesSSN(std::string_view user_id) const {
  return IsSameUser(user_id, m_text);
}

}  // namespace zentor
