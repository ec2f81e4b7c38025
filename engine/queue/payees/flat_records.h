// The fixed layouts in which payees and merchants reach the host and the standard-merchant file.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/queue/payees/payee_address.h"
#include "platform/os/text.h"

namespace zentor {

// A text that ends with a NUL inside `Width` bytes.
template <size_t Width>
class FlatText {
 public:
  // Cuts the text to fit.
  FlatText& operator=(std::string_view text) {
    m_bytes = {};
    std::ranges::copy(Cut(text, Width - 1), m_bytes.begin());
    return *this;
  }

  // Stays inside the field even when a file holds no NUL there.
  std::string_view View() const { return UpToNul({m_bytes.data(), Width - 1}); }
  bool IsEmpty() const { return m_bytes[0] == '\0'; }

 private:
  std::array<char, Width> m_bytes{};
};

struct EP_PAYEE_REC {
  std::array<char, 12> unused{};
  FlatText<33> name;
  FlatText<33> standard_name;
  FlatText<33> address1;
  FlatText<33> address2;
  FlatText<21> city;
  FlatText<3> state;
  FlatText<12> postal_code;
  FlatText<23> account;
  FlatText<11> phone;
  FlatText<2> days_to_pay;  // Only the first digit of the number.
  FlatText<12> merchant_number;
};
static_assert(sizeof(EP_PAYEE_REC) == 228);

// The address that the user gave for a payee, kept aside while a standard merchant's stands in for it.
struct EP_PAYEE_ADDR {
  uint32_t payee_id = 0;
  FlatText<33> address1;
  FlatText<33> address2;
  FlatText<21> city;
  FlatText<3> state;
  FlatText<12> postal_code;
  FlatText<11> phone;
};

// One record of the standard-merchant file. A deleted merchant leaves a record without a name.
struct _MerchantRPX {
  std::array<char, 16> unused{};
  FlatText<33> name;
  FlatText<33> address1;
  FlatText<33> address2;
  FlatText<21> city;
  FlatText<3> state;
  FlatText<12> postal_code;
  FlatText<11> phone;
  FlatText<2> days_to_pay;
  FlatText<12> merchant_number;
};
static_assert(sizeof(_MerchantRPX) == 176);

// A flat record has room for neither a third address line nor a country.
template <typename Address, typename Record>
void PutFlatAddress(const Address& address, Record& record) {
  record.address1 = address.address1;
  record.address2 = address.address2;
  record.city = address.city;
  record.state = address.state;
  record.postal_code = address.postal_code;
  record.phone = address.phone;
}

// The address with the lines that the record has room for taken from there.
template <typename Record>
PayeeAddress WithFlatAddress(PayeeAddress address, const Record& record) {
  address.address1 = record.address1.View();
  address.address2 = record.address2.View();
  address.city = record.city.View();
  address.state = record.state.View();
  address.postal_code = record.postal_code.View();
  address.phone = record.phone.View();
  return address;
}

inline uint16_t ReadDays(std::string_view text) {
  return static_cast<uint16_t>(LeadingNumber(text));
}

}  // namespace zentor
