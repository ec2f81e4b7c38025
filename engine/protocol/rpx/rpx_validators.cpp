/*
 * Checks typed payee and payment fields against the widths of the addressed payment record, so
 * that a bad value is refused before it reaches the wire. Name, address lines and city share
 * ValidateWords and differ only in their LengthRule; the other fields have checks of their own.
 * Functions that take a mutable string also normalize it, some even when they refuse it, so a
 * caller must store the string it gets back.
 */
#include "engine/protocol/rpx/rpx_validators.h"

#include <algorithm>
#include <cstddef>

#include "engine/host/host_text.h"
#include "engine/host/text_id.h"
#include "engine/protocol/rpx/rpx_layout.h"
#include "platform/ofx/text/oe_charset.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

using enum RpxFieldError;

constexpr rpx::PayeeFields kPayee = rpx::AddressedPayment::kPayee;
constexpr size_t kMaxStateListLength = 120;
constexpr size_t kShortZipDigits = 5;
constexpr size_t kZipDigitCounts[] = {kShortZipDigits, 9, 11};
constexpr std::string_view kForbiddenInAccount = "/:[]^|";

// Both limits are inclusive. An `empty` of kNone makes the field optional, as for the second
// address line.
struct LengthRule {
  size_t min;
  size_t max;
  RpxFieldError empty;
  RpxFieldError too_short;
  RpxFieldError too_long;
};

constexpr LengthRule kNameRule{3, kPayee.name.width, kPayeeEmpty, kPayeeTooShort, kPayeeTooLong};
constexpr LengthRule kAddress1Rule{2, kPayee.address1.width, kAddress1Empty, kAddress1TooShort,
                                   kAddress1TooLong};
constexpr LengthRule kAddress2Rule{0, kPayee.address2.width, kNone, kNone, kAddress2TooLong};
constexpr LengthRule kCityRule{2, kPayee.city.width, kCityEmpty, kCityTooShort, kCityTooLong};

void DropTrailingBlanks(std::string& text) {
  text.resize(TrimString(text).size());
}

void KeepDigits(std::string& text) {
  std::erase_if(text, [](char c) { return !IsDigit(c); });
}

// Blanks go first, so they count neither towards the minimum nor the maximum. "José" has five
// bytes in UTF-8 but a length of 4. Capitals come last, so a refused text keeps its case.
RpxFieldError ValidateWords(std::string& text, const LengthRule& rule, bool capitalize) {
  DropTrailingBlanks(text);
  if (text.empty()) return rule.empty;
  // A character takes one byte of the field where Windows-1252 has it, as the writer then uses that.
  const size_t length = ToWindows1252(text) ? CharacterCount(text) : text.size();
  if (length < rule.min) return rule.too_short;
  if (length > rule.max) return rule.too_long;

  for (size_t i = 0; capitalize && i < text.size(); ++i) {
    // Only a blank starts a word, and other letters stay as they are: "o'neil st" becomes "O'neil
    // St".
    if (i == 0 || text[i - 1] == ' ') text[i] = ToUpper(text[i]);
  }
  return kNone;
}

}  // namespace

RpxFieldError olValidateRpxPayee(std::string& name, bool capitalize) {
  return ValidateWords(name, kNameRule, capitalize);
}

RpxFieldError olValidateRpxAddr1(std::string& address, bool capitalize) {
  return ValidateWords(address, kAddress1Rule, capitalize);
}

RpxFieldError olValidateRpxAddr2(std::string& address, bool capitalize) {
  return ValidateWords(address, kAddress2Rule, capitalize);
}

RpxFieldError olValidateRpxCity(std::string& city, bool capitalize) {
  return ValidateWords(city, kCityRule, capitalize);
}

RpxFieldError olValidateRpxState(std::string& state, bool capitalize) {
  DropTrailingBlanks(state);
  if (state.empty()) return kStateEmpty;
  if (state.size() != kPayee.state.width) return kStateUnknown;

  const std::string code = ToUpper(state);
  if (capitalize) state = code;

  const std::string known = CopyHostString(TextId::kStateCodes, kMaxStateListLength);
  // The codes stand in a row without separators, so the loop steps by whole codes. In "ALAK" a
  // plain search would find "LA" across two of them.
  for (size_t start = 0; start < known.size(); start += code.size()) {
    if (Slice(known, start, code.size()) == code) return kNone;
  }
  return kStateUnknown;
}

RpxFieldError olValidateRpxZip(std::string& postal_code, bool with_dash) {
  // Works on a copy, so a refused code keeps its text. With a dash, "123456789" becomes
  // "12345-6789". An empty code has no error of its own and fails by its length.
  std::string digits = postal_code;
  KeepDigits(digits);
  if (std::ranges::count(kZipDigitCounts, digits.size()) == 0) return kPostalCodeLength;

  if (with_dash && digits.size() > kShortZipDigits) digits.insert(kShortZipDigits, 1, '-');
  postal_code = digits;
  return kNone;
}

RpxFieldError olValidateRpxPhone(std::string& phone) {
  KeepDigits(phone);
  // Tested after the reduction, so a text of letters alone counts as empty.
  if (phone.empty()) return kPhoneEmpty;
  return phone.size() == kPayee.phone.width ? kNone : kPhoneLength;
}

RpxFieldError olValidateRpxAccount(std::string_view account_number) {
  // Comes before the test for blanks, so " / " is reported for its character.
  if (account_number.find_first_of(kForbiddenInAccount) != std::string_view::npos) return kAccountCharacter;
  return TrimString(account_number).empty() ? kAccountEmpty : kNone;
}

// The first offending character decides the error. Zero is judged before decimals: "0.000" and an
// empty text give kAmountZero, while "12.5" gives kAmountDecimals. "1,234.50" and "5." pass.
RpxFieldError olValidateRpxAmt(std::string_view amount) {
  bool above_zero = false;
  bool has_point = false;
  int decimals = 0;
  for (const char c : amount) {
    if (IsDigit(c)) {
      above_zero |= c != '0';
      if (has_point) ++decimals;
    } else if (c == '.') {
      if (has_point) return kAmountSecondPoint;
      has_point = true;
    } else if (c != ' ' && c != ',') {
      return c == '-' ? kAmountNegative : kAmountCharacter;
    }
  }
  if (!above_zero) return kAmountZero;
  return decimals == 0 || decimals == 2 ? kNone : kAmountDecimals;
}

}  // namespace zentor
