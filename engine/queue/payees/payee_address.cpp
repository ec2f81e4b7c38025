#include "engine/queue/payees/payee_address.h"

#include <algorithm>
#include <array>

#include "platform/ofx/objects/oe_payees.h"

namespace zentor {
namespace {

struct Line {
  OEString PayeeAddress::*field;
  OETagID element;
  bool locates;
};

constexpr std::array kLines = {
    Line{&PayeeAddress::address1, OETagID::kAddr1, true},
    Line{&PayeeAddress::address2, OETagID::kAddr2, true},
    Line{&PayeeAddress::address3, OETagID::kAddr3, true},
    Line{&PayeeAddress::city, OETagID::kCity, true},
    Line{&PayeeAddress::state, OETagID::kState, true},
    Line{&PayeeAddress::postal_code, OETagID::kPostalCode, true},
    Line{&PayeeAddress::country, OETagID::kCountry, false},
    Line{&PayeeAddress::phone, OETagID::kPhone, false},
};

}  // namespace

PayeeAddress PayeeAddress::Of(const OEPayee& payee) {
  PayeeAddress address;
  for (const Line& line : kLines) address.*line.field = payee.TextOf(line.element);
  return address;
}

void PayeeAddress::Fill(OEPayee& payee) const {
  for (const Line& line : kLines) {
    if (const OEString& text = this->*line.field; !text.IsEmpty()) payee.Set(line.element, text);
  }
}

PayeeAddress PayeeAddress::Or(const PayeeAddress& fallback) const {
  PayeeAddress address = *this;
  for (const Line& line : kLines) {
    if (OEString& text = address.*line.field; text.IsEmpty()) text = fallback.*line.field;
  }
  return address;
}

bool PayeeAddress::IsSamePlace(const PayeeAddress& other) const {
  return std::ranges::all_of(kLines, [&](const Line& line) {
    return !line.locates || (this->*line.field).strcmpi(other.*line.field);
  });
}

}  // namespace zentor
