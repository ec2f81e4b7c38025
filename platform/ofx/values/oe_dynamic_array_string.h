#pragma once

#include <vector>

#include "platform/ofx/values/oe_string.h"

namespace zentor {

using OEDynamicArrayString = std::vector<OEString>;

}  // namespace zentor
