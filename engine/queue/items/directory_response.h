// What the profile, branding and tier items share.
#pragma once

#include <cstdint>

#include "engine/core/eb_types.h"

namespace zentor {

class OnlineQItem;

// The two OFX status codes that are not errors.
inline constexpr int32_t kOFXSuccess = 0;
inline constexpr int32_t kOFXClientUpToDate = 1;

// Whether the item may store what its response says about a bank. Profiles and branding decide where a bank's
// PINs are sent, so one that nobody asked for is refused, and logged, when it comes from an imported file or
// from another bank.
bool MaySpeakForBank(const OnlineQItem& item, BID bid);

}  // namespace zentor
