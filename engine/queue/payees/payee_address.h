#pragma once

#include "platform/ofx/values/oe_string.h"

namespace zentor {

class OEPayee;

struct PayeeAddress {
  static PayeeAddress Of(const OEPayee& payee);
  // Sets only the lines that are not empty.
  void Fill(OEPayee& payee) const;

  // This address, with the other's lines where it has none.
  [[nodiscard]] PayeeAddress Or(const PayeeAddress& fallback) const;
  // Whether street, city, state and postal code are equal but for case.
  bool IsSamePlace(const PayeeAddress& other) const;

  friend bool operator==(const PayeeAddress&, const PayeeAddress&) = default;

  OEString address1;
  OEString address2;
  OEString address3;
  OEString city;
  OEString state;
  OEString country;
  OEString postal_code;
  OEString phone;
};

}  // namespace zentor
