#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ofx/values/oe_date_time.h"
#include "platform/ofx/values/oe_precision_integer.h"
#include "platform/ofx/values/oe_string.h"

namespace zentor {

class OEExtendedPayment;
class TagBuff;
class TagItem;

// What an OFX payment tells the payee about itself: a description, or else the invoices that it settles.
struct ExtendedPayment {
  struct Invoice {
    OEString number;
    OEPrecisionInteger total_amount;
    OEPrecisionInteger paid_amount;
    OEDateTime date;
    OEString description;
    std::optional<OEPrecisionInteger> discount;
  };

  // Whether an item of a payment's event belongs to an extended payment, and whether it is the first.
  static bool OwnsTag(uint16_t tag);
  static bool BeginsWithTag(uint16_t tag);

  // Takes the next of those items. False when no more belong to it.
  bool Read(const TagItem& item);
  void Write(TagBuff& event) const;

  // A new OFX aggregate that says the same; null when there is nothing to say.
  std::unique_ptr<OEExtendedPayment> ToOFX() const;

  OEString description;
  std::vector<Invoice> invoices;
};

}  // namespace zentor
