// Masks any bytes as a bank's words, as its lines and as a marked-up log, and checks that a bank's words or
// lines that quote a secret keep nothing of it, and that masking a log once more changes nothing: what the
// mask leaves, the data of known fields, it leaves for good.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/log_mask.h"

namespace zentor {
namespace {

constexpr std::string_view kPins[] = {"tig&er<1", "2026", "Stra\u00dfe1x"};

void Fuzz(std::string_view text) {
  if (LogMask::Quotes(text) && LogMask::Received(text) != LogMask::kMask) std::abort();
  if (LogMask::Quotes(LogMask::ReceivedLines(text))) std::abort();
  const std::string masked = LogMask::Markup(text);
  if (LogMask::Markup(masked) != masked) std::abort();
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
