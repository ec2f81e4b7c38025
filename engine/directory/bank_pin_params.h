#pragma once

#include <cstdint>

namespace zentor {

enum class PinContent : uint32_t { kLetters = 0, kDigits = 1, kDigitsOrLetters = 2, kDigitsAndLetters = 3 };
enum class PinType : uint32_t { kPin = 0, kPassword = 1 };
enum class PinCase : uint32_t { kSensitive = 0, kInsensitive = 1 };
enum class PinChangeRule : uint32_t { kNotRequired = 0, kAtFirstConnection = 1, kNotAllowed = 2 };

// The rules that a PIN for one service must follow. The defaults are those of an unknown institution.
struct BANK_PIN_PARAMS {
  uint16_t max_length = 4;
  uint16_t min_length = 4;
  // The service's PIN realm in the directory, or the realm's position in a profile's sign-on list.
  uint16_t realm_index = 0;
  PinContent content = PinContent::kDigits;
  PinType type = PinType::kPin;
  PinCase letter_case = PinCase::kInsensitive;
  PinChangeRule change_rule = PinChangeRule::kAtFirstConnection;

  friend bool operator==(const BANK_PIN_PARAMS&, const BANK_PIN_PARAMS&) = default;
};

}  // namespace zentor
