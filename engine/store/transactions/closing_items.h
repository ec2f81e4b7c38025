// How the OFX elements of a closing are kept as the items of its record.
#pragma once

#include <cstdint>
#include <span>

#include "engine/core/tag_buff.h"
#include "platform/ofx/objects/oe_closings.h"

namespace zentor {

struct ClosingItem {
  enum class Form { kText, kDate, kAmount };

  uint16_t tag;
  OETagID element;  // Of the closing, or of its currency.
  Form form;
};

// Writes every item of the layout, in its order, whether or not the closing has the element.
void WriteClosingItems(const OEClosingBase& closing, std::span<const ClosingItem> layout, TagBuff& body);
// Passes over an item that the layout lacks.
void ReadClosingItem(OEClosingBase& closing, std::span<const ClosingItem> layout, const TagItem& item);

// The closing's currency, which it is given if it has none.
OECurrency& ProvideCurrency(OEClosingBase& closing);

}  // namespace zentor
