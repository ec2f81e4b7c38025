/*
 * Turns account types, check numbers, times, user ids and PINs into the fixed-width forms of RPX
 * records, and account type codes back. The nine digits that RpxCleanSSN yields feed both the
 * check digit and the DES key, so a change there alters both. A PIN block is registered with
 * LogMask as soon as it exists, and RpxWithoutPins blanks the same field in a request that is
 * kept.
 */
#include "engine/protocol/rpx/rpx_support.h"

#include <algorithm>
#include <climits>
#include <iterator>

#include <fmt/format.h>

#include "engine/core/log_mask.h"
#include "engine/core/text_lines.h"
#include "engine/crypto/cipher/des.h"
#include "engine/host/app_session.h"
#include "engine/host/globals.h"
#include "engine/protocol/rpx/rpx_layout.h"
#include "engine/queue/queue_types.h"
#include "platform/os/bytes.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

struct AccountTypeCode {
  RpxAccountType code;
  EBAccountType type;
};

// Both mapping functions scan this table and take the first match, so a code or a type may stand
// in one row only.
constexpr AccountTypeCode kAccountTypes[] = {
    {RpxAccountType::kChecking, EBAccountType::kChecking},
    {RpxAccountType::kSavings, EBAccountType::kSavings},
    {RpxAccountType::kCreditCard, EBAccountType::kCreditCard},
    {RpxAccountType::kMoneyMarket, EBAccountType::kMoneyMarket},
    {RpxAccountType::kCreditLine, EBAccountType::kCreditLine},
    {RpxAccountType::kInvestment, EBAccountType::kInvestment},
};

constexpr size_t kUserIdDigits = rpx::Signon::kUserId.width;
constexpr int kCheckDigitWeights[kUserIdDigits] = {7, 1, 3, 7, 1, 3, 7, 1, 3};
constexpr int32_t kCheckNumberLimit = 10'000;
constexpr std::string_view kDefaultAppId = "ZTIW";

// DES ignores the lowest bit of each key byte. Reversal puts a digit's varying low bits at the top
// and its zero high bit in that ignored place: '1', 0x31, becomes 0x8C.
uint8_t ReverseBits(char c) {
  unsigned reversed = 0;
  for (int bit = 0; bit < CHAR_BIT; ++bit) reversed = reversed << 1 | (static_cast<uint8_t>(c) >> bit & 1);
  return static_cast<uint8_t>(reversed);
}

}  // namespace

RpxAccountType MapEBAcctTypeToRPX(EBAccountType type) {
  for (const AccountTypeCode& row : kAccountTypes) {
    if (row.type == type) return row.code;
  }
  return RpxAccountType::kNone;
}

EBAccountType MapRPXAcctTypeToEB(RpxAccountType code) {
  for (const AccountTypeCode& row : kAccountTypes) {
    if (row.code == code) return row.type;
  }
  return EBAccountType::kAny;
}

bool MatchesService(SERVICE_TYPE service, char letter) {
  switch (service) {
    case SERVICE_TYPE::kBanking:
    case SERVICE_TYPE::kCreditCard: return letter == ToNumber(ServiceLetter::kBanking);
    case SERVICE_TYPE::kBillPay:
    case SERVICE_TYPE::kPrelimBillPay: return letter == ToNumber(ServiceLetter::kBillPay);
    case SERVICE_TYPE::kInvestment: return letter == ToNumber(ServiceLetter::kInvestment);
    case SERVICE_TYPE::kProfile:
    case SERVICE_TYPE::kBranding:
    case SERVICE_TYPE::kSignup: return letter == ToNumber(ServiceLetter::kAny);
    // Accepts any letter, even one that no other case knows.
    case SERVICE_TYPE::kAll: return true;
    default: return false;
  }
}

// 12345 gives "2345". The remainder is a plain number, so 10007 gives "   7", without its inner
// zeros.
std::string RPXCheckNumToStr(int32_t check_number) {
  return fmt::format("{:>4}", check_number < 1 ? "" : std::to_string(check_number % kCheckNumberLimit));
}

std::string RpxCleanSSN(std::string_view user_id) {
  std::string digits;
  std::copy_if(user_id.begin(), user_id.end(), std::back_inserter(digits), IsDigit);
  return TXLWriteField(digits, kUserIdDigits, TXL_FIELD_ALIGNMENT::kRight, '0');
}

// For "123456789" the weighted sum is 153, whose last digit 3 gives 7. The outer remainder turns
// the 10 of a sum such as 150 into 0.
int RpxCalcCheckDigit(std::string_view user_id) {
  const std::string digits = RpxCleanSSN(user_id);
  int sum = 0;
  for (size_t i = 0; i < kUserIdDigits; ++i) sum += (digits[i] - '0') * kCheckDigitWeights[i];
  return (10 - sum % 10) % 10;
}

std::string RpxAppID(BID bank) {
  const std::string id = TheAppSession().GetAppID(bank);
  return TXLWriteField(id.empty() ? kDefaultAppId : id, rpx::Signon::kAppId.width);
}

std::string RpxTimeText(TimeValue time) {
  constexpr size_t kCenturyDigits = 2;
  return TXLWriteField(Slice(TimeToOEString(time), kCenturyDigits), rpx::Signon::kTime.width,
                       TXL_FIELD_ALIGNMENT::kRight, '0');
}

std::optional<RpxPinBlock> RpxEncrypt(std::string_view user_id, std::string_view pin) {
  // Starts as zeros, so a PIN shorter than the block is filled up with NULs.
  DesBlock block{};
  if (pin.size() > block.size()) return std::nullopt;
  std::copy(pin.begin(), pin.end(), block.begin());

  DesBlock key;
  const std::string digits = RpxCleanSSN(user_id);
  // The key takes the first eight of the nine digits; the cleaned id's fixed length keeps this
  // range valid even for an empty user id.
  std::transform(digits.begin(), digits.begin() + key.size(), key.begin(), ReverseBits);
  const RpxPinBlock pin_block = des(deskey(key, DesDirection::kEncrypt), block);
  // The block stands for the PIN, and is kept out of the logs as the PIN is.
  LogMask::AddPinBlock(AsText(pin_block));
  return pin_block;
}

std::string RpxWithoutPins(std::string_view request) {
  constexpr rpx::Field kSecrets = rpx::Signon::kSecrets;
  std::string masked(request);
  // Offsets count from the start of the request, so the sign-on record must come first. A shorter
  // request is masked as far as it goes, and its length stays the same.
  for (size_t i = kSecrets.offset; i < std::min(kSecrets.End(), masked.size()); ++i) masked[i] = ' ';
  return masked;
}

}  // namespace zentor
