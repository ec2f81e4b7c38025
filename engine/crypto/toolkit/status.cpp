/*
 * Carries failures upwards, from lower-layer numbers to a method status by range, and from there
 * to a toolkit error by table position.
 */
#include "engine/crypto/toolkit/status.h"

#include <array>

namespace zentor {

MethodStatus FindStatus(std::span<const StatusRange> ranges, int32_t number, MethodStatus otherwise) {
  // Both bounds are inclusive, and where ranges overlap the earlier one decides.
  for (const StatusRange& range : ranges) {
    if (range.first <= number && number <= range.last) return range.status;
  }
  return otherwise;
}

CtError ctMapStatus(MethodStatus status) {
  using enum CtError;
  // clang-format off
  static constexpr std::array kErrorOfStatus{
      /*  0 */ kOk,             kCancelled,      kFailed,         kDeviceFailed,       kDeviceMissing,
      /*  5 */ kBadInput,       kBadInputLength, kModulusTooLong, kFailed,             kNotSupported,
      /* 10 */ kOutputTooSmall, kNotKeyed,       kBadKeyLength,   kKeyInfoUnavailable, kFailed,
      /* 15 */ kBadInfo,        kNoMemory,       kExponentIsOne,  kMethodAborted,      kMethodRefused,
      /* 20 */ kMethodUnavailable};
  // clang-format on
  const auto index = static_cast<uint32_t>(status);
  // The unsigned cast makes a negative status a huge index, so -1 gives kFailed just as 21 does,
  // while 7 gives kModulusTooLong.
  return index < kErrorOfStatus.size() ? kErrorOfStatus[index] : kFailed;
}

}  // namespace zentor
