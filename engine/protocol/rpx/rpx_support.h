// Conversions between the engine's values and the forms in which RPX carries them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/eb_types.h"
#include "engine/protocol/rpx/rpx_records.h"

namespace zentor {

// RpxAccountType::kNone for a type without a code.
RpxAccountType MapEBAcctTypeToRPX(EBAccountType type);

// EBAccountType::kAny for an unknown code.
EBAccountType MapRPXAcctTypeToEB(RpxAccountType code);

// Whether a session for `service` carries the items whose service letter is `letter`.
bool MatchesService(SERVICE_TYPE service, char letter);

// The number's last four digits, right-aligned in four characters; blanks for a number below 1.
std::string RPXCheckNumToStr(int32_t check_number);

// Exactly nine digits: the first nine of `user_id`, or all that it has behind leading zeros.
std::string RpxCleanSSN(std::string_view user_id);

// The digit, 0 to 9, that follows the cleaned user id on the wire.
int RpxCalcCheckDigit(std::string_view user_id);

// The five characters by which the application signs on to the bank.
std::string RpxAppID(BID bank);

// Local "YYMMDDhhmmss".
std::string RpxTimeText(TimeValue time);

// Binary: it may hold NUL, CR or LF.
using RpxPinBlock = std::array<uint8_t, 8>;

// The PIN as the sign-on record carries it; nothing for a PIN of more than eight bytes. The key comes from
// the user id, which travels in the same record, so a block must be guarded like the PIN itself.
std::optional<RpxPinBlock> RpxEncrypt(std::string_view user_id, std::string_view pin);

// A request with blanks in place of its PIN blocks, as every copy that is kept must have it.
std::string RpxWithoutPins(std::string_view request);

}  // namespace zentor
