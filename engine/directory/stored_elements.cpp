/*
 * Copies an OFX object's elements into a record body and back, driven by one layout table. Writing
 * follows the table's order, while reading goes through the items and finds each one's row by its
 * tag. The row's form sets the type in both directions, so changing it for a tag already stored
 * would make old items be read as another type.
 */
#include "engine/directory/stored_elements.h"

#include <algorithm>

namespace zentor {
namespace {

void SaveValue(TagBuff& body, const OEDataObj& object, const StoredElement& row, uint32_t index) {
  const OETagID element = row.element;
  switch (row.form) {
    case StoredAs::kText: body.Write(row.tag, object.TextOf(element, index)); break;
    case StoredAs::kShort:
      body.Write(row.tag, object.NumberOf<uint16_t>(element, row.if_absent, index));
      break;
    case StoredAs::kSignedShort:
      body.Write(row.tag, object.NumberOf<int16_t>(element, row.if_absent, index));
      break;
    case StoredAs::kLong: body.Write(row.tag, object.NumberOf<int32_t>(element, row.if_absent, index)); break;
    case StoredAs::kDate: body.Write(row.tag, object.DateOf(element)); break;
    case StoredAs::kTime: body.Write(row.tag, object.TimeOf(element)); break;
    case StoredAs::kAmount: body.Write(row.tag, object.AmountOf(element)); break;
  }
}

// The form must be the one used for writing: the bytes FF FF give 65535 as kShort but -1 as
// kSignedShort.
OEValue ReadValue(const TagItem& item, StoredAs form) {
  switch (form) {
    case StoredAs::kShort: return int64_t{item.Get<uint16_t>()};
    case StoredAs::kSignedShort: return int64_t{item.Get<int16_t>()};
    case StoredAs::kLong: return int64_t{item.Get<int32_t>()};
    case StoredAs::kDate: return item.Get<OEDateTime>();
    case StoredAs::kTime: return item.Get<OETime>();
    case StoredAs::kAmount: return item.Get<OEPrecisionInteger>();
    case StoredAs::kText: break;
  }
  return OEString(item.Text());
}

}  // namespace

bool SaveElements(TagBuff& body, const OEDataObj& object, StoredLayout layout) {
  for (const StoredElement& row : layout) {
    // An element with three values gives three items under kPresent, and one with none gives no
    // item.
    const uint32_t count = row.when == StoredWhen::kAlways ? 1 : object.CountOf(row.element);
    for (uint32_t i = 0; i < count && body.IsIntact(); ++i) SaveValue(body, object, row, i);
  }
  return body.IsIntact();
}

void RestoreElements(const TagBuff& body, OEDataObj& object, StoredLayout layout) {
  for (const TagItem& item : body.Items()) {
    const auto row = std::ranges::find(layout, item.Tag(), &StoredElement::tag);
    if (row == layout.end()) continue;
    if (row->when == StoredWhen::kAlways) {
      // A number that was absent when saved comes back as a set value, its row's if_absent.
      object.Set(row->element, ReadValue(item, row->form));
    } else {
      object.Add(row->element, ReadValue(item, row->form));
    }
  }
}

}  // namespace zentor
