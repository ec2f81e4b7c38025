// How the toolkit reports failure: error codes to its callers, method statuses within.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace zentor {

enum class [[nodiscard]] CtError : int32_t{
    kOk = 0,
    kAlreadyHasInfo = 512,
    kBadInfo = 513,
    kNotInitialised = 514,
    kNoImplementation = 515,  // No algorithm info is set.
    kBadAlgorithmObject = 516,
    kWrongKind = 517,  // An operation of another family, or an algorithm info where a key info belongs.
    kNoMemory = 518,
    kCancelled = 519,
    kFailed = 520,
    kDeviceFailed = 521,  // This, 522, 523, 550 and 551 can come only from a method of the caller's.
    kDeviceMissing = 522,
    kMethodAborted = 523,
    kBadInput = 524,
    kBadInputLength = 525,
    kKeyAlreadySet = 526,
    kKeyInfoUnavailable = 527,
    kBadKeyLength = 528,
    kKeyNotSet = 529,
    kBadKeyObject = 530,
    kNotAlgorithmInfo = 531,
    kModulusTooLong = 533,
    kNotKeyed = 534,
    kNotSupported = 535,
    kOutputTooSmall = 536,
    kRandomNotInitialised = 538,
    kBadRandomObject = 539,
    kWrongAlgorithmInfo = 541,
    kWrongKeyInfo = 542,
    kTooFewSharesCollected = 543,
    kWrongShareCount = 544,
    kNoMethod = 545,
    kExponentIsOne = 547,
    kNullPointer = 548,
    kMethodRefused = 550,
    kMethodUnavailable = 551,
};

// A caller's own method may give any number; see ctMapStatus.
enum class [[nodiscard]] MethodStatus : int32_t{
    kOk = 0,
    kCancelled = 1,
    kFailed = 2,
    kBadInput = 5,
    kBadInputLength = 6,
    kBadModulus = 7,
    kBadParameter = 9,
    kOutputTooSmall = 10,
    kNotKeyed = 11,
    kBadKeyLength = 12,
    kInternalFailure = 14,
    kNoMemory = 16,
    kExponentIsOne = 17,
};

template <typename Status>
constexpr bool ctFailed(Status status) {
  return status != Status::kOk;
}

// The outcome of a step that fills its caller's buffer. When that is too small, most steps give the length
// that they need.
template <typename Status>
struct [[nodiscard]] Output {
  Status status = Status::kOk;
  size_t length = 0;

  bool operator==(const Output&) const = default;
};

using CtOutput = Output<CtError>;
using MethodOutput = Output<MethodStatus>;

// Statuses of a lower layer, from `first` to `last`, and what a method reports for them.
struct StatusRange {
  int32_t first;
  int32_t last;
  MethodStatus status;
};

MethodStatus FindStatus(std::span<const StatusRange> ranges, int32_t number, MethodStatus otherwise);

CtError ctMapStatus(MethodStatus status);

inline CtOutput ctMapStatus(MethodOutput output) {
  return {ctMapStatus(output.status), output.length};
}

// Asked before each modular exponentiation; true stops the operation. May be empty.
using StopCallback = std::function<bool()>;

}  // namespace zentor
