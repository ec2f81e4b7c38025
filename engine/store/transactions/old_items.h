// Dates and amounts as the older record layouts hold them.
#pragma once

#include "engine/core/dates.h"
#include "engine/core/tag_item.h"
#include "platform/ofx/values/oe_precision_integer.h"

namespace zentor {

inline OEDateTime PackedDateOf(const TagItem& item) {
  return ONLINE_DATE_TYPEToOEDateTime(item.Get<ONLINE_DATE_TYPE>());
}

// A number of hundredths.
inline OEPrecisionInteger CentsOf(const TagItem& item) {
  return {item.Get<int32_t>(), 2};
}

}  // namespace zentor
