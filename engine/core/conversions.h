// Identifiers, account numbers, amounts and RPX statuses in the forms that records and protocols use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/account_fields.h"
#include "engine/core/eb_status.h"
#include "engine/core/eb_types.h"

namespace zentor {

class OEPrecisionInteger;

inline constexpr uint32_t kNoUID = 0xFFFFFFFF;

// Ten hexadecimal digits: the key of a message or instruction record.
std::string UIDToString(uint32_t uid);
// kNoUID for a text that reads as 0 or not at all.
uint32_t StringToUID(std::string_view text);

// "ddd-dd-dddd" for a text of exactly nine characters; any other is returned as it is.
std::string AddDashesToSSN(std::string_view ssn);
// These cut their results to the width of a user ID or an account number.
std::string RemoveDashesFromSSN(std::string_view ssn);
std::string RemoveDashesFromAccountNumber(std::string_view number);  // Removes blanks too.
std::string CleanAccountNumber(std::string_view number);             // Also trims and makes upper case.
std::string CleanAccountNumberEx(std::string_view number);           // Also removes leading zeros.

// The amount in hundredths, however many decimals it came with; 0 when that does not fit.
int32_t CentsOrZero(const OEPrecisionInteger& amount);
// The host's currency text, without trailing blanks.
std::string CurrencyToString(int32_t cents, int16_t flag = 0);
// Empty for an unknown account.
std::string GetBankAccountName(AcctRef account);

// The status of a payment or inquiry reply, and of a transfer reply; "not set" when there is no mapping.
EBStatus RpxStatusToEBStatus(int32_t code);
EBStatus RpxStatusLetterToEBStatus(char letter);

}  // namespace zentor
