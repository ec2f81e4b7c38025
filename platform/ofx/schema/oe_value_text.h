// Between an element's value and its text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/ofx/objects/oe_data_obj.h"
#include "platform/ofx/schema/oe_schema.h"

namespace zentor {

// Nothing for an empty text, and for one that is no value of the element's kind.
std::optional<OEValue> ReadOEValue(const OEElement& element, std::string_view text);

// Not yet escaped. Empty for an invalid date, and for a number that none of the element's choices has.
std::string WriteOEValue(const OEElement& element, const OEValue& value);

}  // namespace zentor
