#include "engine/crypto/toolkit/status.h"

#include <array>

namespace zentor {

CtError ctMapStatus(MethodStatus status) {
  using enum CtError;
  static constexpr std::array kErrorOfStatus{
      kOk,  // 0
      kCancelled,
      kFailed,
      kDeviceFailed,
      kDeviceMissing,
      kBadInput,  // 1-5
      kBadInputLength,
      kModulusTooLong,
      kFailed,
      kNotSupported,
      kOutputTooSmall,  // 6-10
      kNotKeyed,
      kBadKeyLength,
      kKeyInfoUnavailable,
      kFailed,
      kBadInfo,  // 11-15
      kNoMemory,
      kExponentIsOne,
      kMethodAborted,
      kMethodRefused,
      kMethodUnavailable,  // 16-20
  };
  const auto index = static_cast<uint32_t>(status);
  return index < kErrorOfStatus.size() ? kErrorOfStatus[index] : kFailed;
}

}  // namespace zentor
