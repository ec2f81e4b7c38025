// Checks for what a user types about a payee or a payment of an RPX bank, whose records have fixed widths.
// A host calls them before it stores either. Lengths count characters, which take a byte each on the wire;
// a text with a character that Windows-1252 lacks goes as UTF-8, and then its bytes count.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zentor {

enum class [[nodiscard]] RpxFieldError : int32_t{
    kNone = 0,
    kPayeeEmpty = 1,
    kPayeeTooShort = 2,
    kPayeeTooLong = 3,
    kAddress1Empty = 4,
    kAddress1TooShort = 5,
    kAddress1TooLong = 6,
    kAddress2TooLong = 7,
    kCityEmpty = 8,
    kCityTooShort = 9,
    kCityTooLong = 10,
    kStateEmpty = 11,
    kStateUnknown = 12,
    kPostalCodeLength = 13,
    kPhoneEmpty = 14,
    kPhoneLength = 15,
    kAccountEmpty = 16,
    kAccountCharacter = 17,
    kAmountNegative = 18,
    kAmountSecondPoint = 19,
    kAmountCharacter = 20,
    kAmountZero = 21,
    kAmountDecimals = 22,
};

// These four remove trailing blanks. With `capitalize`, each word of a valid text gets a capital letter.
RpxFieldError olValidateRpxPayee(std::string& name, bool capitalize);     // 3 to 32.
RpxFieldError olValidateRpxAddr1(std::string& address, bool capitalize);  // 2 to 32.
RpxFieldError olValidateRpxAddr2(std::string& address, bool capitalize);  // 0 to 32.
RpxFieldError olValidateRpxCity(std::string& city, bool capitalize);      // 2 to 20.

// One of the host's two-letter codes, in either case. Removes trailing blanks; with `capitalize`, makes any
// two letters upper case.
RpxFieldError olValidateRpxState(std::string& state, bool capitalize);

// 5, 9 or 11 digits among any other characters. A valid code is reduced to them, with a dash after the fifth
// where `with_dash` asks for it and more follow.
RpxFieldError olValidateRpxZip(std::string& postal_code, bool with_dash);

// 10 digits. Reduces the text to its digits, valid or not.
RpxFieldError olValidateRpxPhone(std::string& phone);

// Not blank, and none of / : [ ] ^ |.
RpxFieldError olValidateRpxAccount(std::string_view account_number);

// Above zero, with no decimals or two. Blanks and commas are passed over.
RpxFieldError olValidateRpxAmt(std::string_view amount);

}  // namespace zentor
