#include "engine/protocol/hub_text.h"

#include "platform/ofx/text/oe_charset.h"
#include "platform/os/text.h"

namespace zentor {

std::string FromHub(std::string_view bytes) {
  return ToUtf8(bytes, DetectCharset(bytes));
}

std::string HubText(std::string_view field) {
  return FromHub(TrimString(UpToNul(field)));
}

}  // namespace zentor
