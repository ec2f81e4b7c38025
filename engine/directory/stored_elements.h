// How the elements of an OFX object are kept in a record body. One table serves for writing and reading.
#pragma once

#include <cstdint>
#include <span>

#include "engine/core/tag_buff.h"
#include "platform/ofx/objects/oe_data_obj.h"

namespace zentor {

enum class StoredAs {
  kText,
  kShort,  // Two bytes: a flag, an enumeration or a count.
  kSignedShort,
  kLong,
  kDate,
  kTime,
  kAmount,
};

enum class StoredWhen {
  kAlways,
  kPresent,  // One item for each value that the object has, which may be none.
};

struct StoredElement {
  uint16_t tag = 0;
  OETagID element = OETagID::kNone;
  StoredAs form = StoredAs::kShort;
  StoredWhen when = StoredWhen::kAlways;
  int16_t if_absent = 0;  // For a number that is always stored.
};

using StoredLayout = std::span<const StoredElement>;

// Writes the elements in the layout's order. False when the body is no longer intact.
bool SaveElements(TagBuff& body, const OEDataObj& object, StoredLayout layout);
// Items that the layout lacks are passed over.
void RestoreElements(const TagBuff& body, OEDataObj& object, StoredLayout layout);

}  // namespace zentor
