// How a network-access object reports to the application.
#pragma once

#include <cstdint>
#include <string_view>

namespace zentor {

enum class OEOpCode : int32_t {
  kResolvingName = 0,
  kConnecting = 1,
  kSending = 2,
  kProgress = 3,
  kReceiving = 4,
  kClosing = 5,
};

struct OEOpDetails {
  std::string_view first;  // What the status text names, such as the server.
  std::string_view second;
  uint32_t done = 0;   // With kProgress: bytes so far,
  uint32_t total = 0;  // and bytes in all, or 0 when that is not known.
};

// A line is logged when its level is at most the application's.
enum class LogLevel : uint16_t {
  kError = 1,
  kNotice = 2,
  kMilestone = 3,
  kDiagnostic = 50,
};

using OESessionCallback = void (*)(OEOpCode code, const OEOpDetails& details);
using OELogCallback = void (*)(std::string_view text, LogLevel level, std::string_view source);

}  // namespace zentor
