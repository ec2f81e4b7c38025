#pragma once

#include <cstdint>
#include <string_view>

#include "engine/session/sessions/special_net_session.h"

namespace zentor {

// The base of the sessions that only fetch files. They build no request, sign nobody on, and have dealt with
// their answers by the time that Execute returns.
class DownloadSession : public SpecialNetSession {
 public:
  DownloadSession(BID bank, std::string_view url) : SpecialNetSession(bank, url, nullptr) {}

  EBStatus Init(const SessionItem* /*item*/) override { return EBStatus::kOk; }
  EBStatus ProcessResults() override { return EBStatus::kOk; }

 protected:
  enum class Cache : bool { kAllowed, kBypassed };

  // The longest that one fetch may take.
  static constexpr uint16_t kTimeoutSeconds = 20;

  // Shows the progress text and fetches the whole file. Only inside a ScopedRequest that holds a request.
  [[nodiscard]] OENetStatus Get(std::string_view url, Cache cache, OEBuffer& content,
                                uint16_t timeout_seconds = kTimeoutSeconds);
};

}  // namespace zentor
