#pragma once

#include <string>
#include <string_view>

#include "engine/queue/online_q_item.h"

namespace zentor {

// Asks for the updates of a message set. It writes no request itself: having it in the queue gets the user
// that `text` names a session for the message set of `msg_id`.
class OnlineQItemUpdateReq : public OnlineQItem {
 public:
  OnlineQItemUpdateReq(std::string_view text, OETagID msg_id);

  std::string GetWindowItemText() const override = 0;
  bool MatchesSSN(std::string_view user_id) const override;

  const std::string& GetText() const { return m_text; }

 private:
  std::string m_text;
};

}  // namespace zentor
