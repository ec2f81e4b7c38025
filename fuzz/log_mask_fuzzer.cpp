// Masks any bytes as a log's text, and checks that no form of a secret with letters in it is left, wherever
// the text's tags and lines put it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/log_mask.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

constexpr std::string_view kPins[] = {"tig&er<1", "2026"};
// The forms of the first, in lower case, which no value may keep. The second may stand in dates and numbers.
constexpr std::string_view kLeftNowhere[] = {"tig&er<1", "tig&amp;er&lt;1", "tig&amp;amp;er&amp;lt;1"};

void Fuzz(std::string_view text) {
  const std::string masked = ToLower(LogMask::Markup(text));
  for (const std::string_view form : kLeftNowhere) {
    if (masked.find(form) != std::string::npos) std::abort();
  }
  if (LogMask::Quotes(text) && LogMask::Received(text) != LogMask::kMask) std::abort();
}

}  // namespace
}  // namespace zentor

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool known = [] {
    for (const std::string_view pin : zentor::kPins) zentor::LogMask::AddSecret(pin);
    return true;
  }();
  static_cast<void>(known);
  zentor::Fuzz({reinterpret_cast<const char*>(data), size});
  return 0;
}
