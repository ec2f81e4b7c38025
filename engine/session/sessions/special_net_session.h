#pragma once

#include <string>
#include <string_view>

#include "engine/session/sessions/net_session.h"

namespace zentor {

// The base of the sessions that a run sends of its own accord. Their results go to the run's general status.
class SpecialNetSession : public NetSession {
 public:
  SpecialNetSession(BID bank, std::string_view url, const OlAccessInfo* access);

 protected:
  std::string GetProgressText() const override;
};

}  // namespace zentor
