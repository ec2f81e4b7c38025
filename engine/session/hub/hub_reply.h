// The hub's replies: a status byte, then the service's answer or an error text "code:subcode:message:".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/eb_status.h"
#include "platform/os/bytes.h"

namespace zentor {

class OEBuffer;

struct HubError {
  int32_t code = 0;
  int32_t subcode = 0;
  std::string message;  // Names the service that failed.
  std::string detail;   // The message and all that follows it.
};

// What follows the status byte.
ByteSpan HubReplyBody(const OEBuffer& reply);

// A part that no colon ends keeps its default.
HubError ParseHubErrorText(std::string_view text);

// Never kOk.
EBStatus MapHubError(const HubError& error);

// Logs an error reply and gives its status.
EBStatus ProcessHubErrorReply(const OEBuffer& reply);

// kOk when the reply holds the service's answer; otherwise as ProcessHubErrorReply.
[[nodiscard]] EBStatus CheckHubReply(const OEBuffer& reply);

}  // namespace zentor
