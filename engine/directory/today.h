#pragma once

#include "engine/core/dates.h"
#include "engine/host/app_date.h"
#include "engine/host/globals.h"

namespace zentor {

// The host's day, without a time. Profiles, branding and tiers count their age in these.
inline OEDateTime TodayWithoutTime() {
  return ONLINE_DATE_TYPEToOEDateTime(TheAppDate().GetTodayOnlineDate());
}

inline OEDateTime DaysFromToday(int days) {
  return TheAppDate().AddDays(TheAppDate().GetToday(), days);
}

}  // namespace zentor
