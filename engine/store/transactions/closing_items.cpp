/*
 * Moves a closing's elements to and from record items, driven by a table that pairs each tag with
 * an element and a form. Both directions choose the owner in the same way, the closing or its
 * currency, so one layout serves for writing and reading. Reading takes one item per call.
 */
#include "engine/store/transactions/closing_items.h"

namespace zentor {
namespace {

using Form = ClosingItem::Form;

bool IsOfCurrency(const ClosingItem& item) {
  return item.element == OETagID::kCurRate || item.element == OETagID::kCurSym;
}

}  // namespace

void WriteClosingItems(const OEClosingBase& closing, std::span<const ClosingItem> layout, TagBuff& body) {
  // An empty currency stands in, since the closing is const here and its currency items must still
  // be written.
  const OECurrency no_currency;
  const OEDataObj& currency = closing.GetCurrency() != nullptr ? *closing.GetCurrency() : no_currency;
  for (const ClosingItem& item : layout) {
    const OEDataObj& owner = IsOfCurrency(item) ? currency : closing;
    switch (item.form) {
      case Form::kText: body.Write(item.tag, owner.TextOf(item.element).View()); break;
      case Form::kDate: body.Write(item.tag, owner.DateOf(item.element)); break;
      case Form::kAmount: body.Write(item.tag, owner.AmountOf(item.element)); break;
    }
  }
}

void ReadClosingItem(OEClosingBase& closing, std::span<const ClosingItem> layout, const TagItem& item) {
  for (const ClosingItem& known : layout) {
    if (!item.Is(known.tag)) continue;
    // Only a currency item creates the currency, so a record without one leaves the closing as it
    // was.
    OEDataObj& owner = IsOfCurrency(known) ? static_cast<OEDataObj&>(ProvideCurrency(closing)) : closing;
    switch (known.form) {
      case Form::kText: owner.Set(known.element, item.Text()); break;
      case Form::kDate: owner.Set(known.element, item.Get<OEDateTime>()); break;
      case Form::kAmount: owner.Set(known.element, item.Get<OEPrecisionInteger>()); break;
    }
  }
}

OECurrency& ProvideCurrency(OEClosingBase& closing) {
  if (closing.GetCurrency() == nullptr) closing.SetCurrency(std::make_unique<OECurrency>());
  return *closing.GetCurrency();
}

}  // namespace zentor
