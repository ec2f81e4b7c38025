#include "engine/core/conversions.h"

#include <charconv>
#include <utility>

#include <fmt/format.h>

#include "engine/host/app_util.h"
#include "engine/host/globals.h"
#include "platform/ofx/values/oe_precision_integer.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

// The first `max_length` bytes of the text that are none of `unwanted`.
std::string Without(std::string_view text, std::string_view unwanted, size_t max_length) {
  std::string result(text);
  std::erase_if(result, [unwanted](char c) { return unwanted.find(c) != std::string_view::npos; });
  return std::string(Cut(result, max_length));
}

}  // namespace

std::string UIDToString(uint32_t uid) {
  return fmt::format("{:010X}", uid);
}

uint32_t StringToUID(std::string_view text) {
  text = TrimStringLeading(text);
  uint32_t uid = 0;
  std::from_chars(text.data(), text.data() + text.size(), uid, 16);
  return uid != 0 ? uid : kNoUID;
}

std::string AddDashesToSSN(std::string_view ssn) {
  constexpr size_t kDigits = 9;
  if (ssn.size() != kDigits) return std::string(ssn);
  return fmt::format("{}-{}-{}", ssn.substr(0, 3), ssn.substr(3, 2), ssn.substr(5));
}

std::string RemoveDashesFromSSN(std::string_view ssn) {
  return Without(ssn, "-", kMaxUserIdLength);
}

std::string RemoveDashesFromAccountNumber(std::string_view number) {
  return Without(number, "- ", kMaxAcctNumLength);
}

std::string CleanAccountNumber(std::string_view number) {
  return ToUpper(RemoveDashesFromAccountNumber(TrimStringLeading(number)));
}

std::string CleanAccountNumberEx(std::string_view number) {
  return std::string(TrimStringLeadingChar(CleanAccountNumber(number), '0'));
}

int32_t CentsOrZero(const OEPrecisionInteger& amount) {
  const int64_t cents = amount.Cents().value_or(0);
  return std::in_range<int32_t>(cents) ? static_cast<int32_t>(cents) : 0;
}

std::string CurrencyToString(int32_t cents, int16_t flag) {
  return std::string(TrimString(TheAppUtil().FormatCurrency(cents, flag)));
}

EBStatus RpxStatusToEBStatus(int32_t code) {
  struct Row {
    int32_t code;
    EBStatus status;
  };
  static constexpr Row kStatuses[] = {
      {0, EBStatus::kOk},
      {1, EBStatus::kDateTooSoon},
      {2, EBStatus::kInvalidAmount},
      {3, EBStatus::kInvalidPayee},
      {4, EBStatus::kInvalidPayeeName},
      {5, EBStatus::kInvalidPayeeAddress},
      {6, EBStatus::kInvalidPayeeCity},
      {7, EBStatus::kInvalidPayeeState},
      {8, EBStatus::kInvalidPayeePostalCode},
      {9, EBStatus::kInvalidPayeeAccount},
      {21, EBStatus::kDateTooFar},
      {31, EBStatus::kDuplicateRequest},
      {32, EBStatus::kUnknownServerId},
      {33, EBStatus::kAlreadyCommitted},
      {34, EBStatus::kInvalidAccount},
      {41, EBStatus::kRpxInvalidPaymentDate},
  };
  for (const Row& row : kStatuses) {
    if (row.code == code) return row.status;
  }
  return EBStatus::kNotSet;
}

EBStatus RpxStatusLetterToEBStatus(char letter) {
  switch (letter) {
    case 'D': return EBStatus::kTransferDeferred;
    case 'E': return EBStatus::kTransferFailed;
    case 'I': return EBStatus::kTransferImmediate;
    default: return EBStatus::kNotSet;
  }
}

}  // namespace zentor
