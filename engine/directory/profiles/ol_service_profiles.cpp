/*
 * Saves and restores three small profiles through one table of tagged elements each, which serves
 * both directions, so a new element needs one new entry. A tag number that is already in stored
 * profiles must keep its meaning.
 */
#include "engine/directory/profiles/ol_service_profiles.h"

#include "engine/directory/stored_elements.h"

namespace zentor {
namespace {

using enum OETagID;
using enum StoredAs;
using enum StoredWhen;

// The days withdrawn take a signed number because kWithdrawnWhenSent is -1, which is distinct from
// 0 days.
constexpr StoredElement kXferLayout[] = {
    {1, kProcDaysOff, kShort, kPresent},
    {3, kCanSched},
    {4, kCanRecur},
    {5, kCanModXfers},
    {6, kCanModMdls},
    {7, kModelWnd},
    {8, kDaysWith, kSignedShort, kAlways, kWithdrawnWhenSent},
    {9, kDfltDaysToPay},
};

constexpr StoredElement kStopCheckLayout[] = {
    {1, kProcDaysOff, kShort, kPresent},
    {3, kCanUseRange},
    {4, kCanUseDesc},
    {5, kStpChkFee, kAmount},
};

constexpr StoredElement kEMailLayout[] = {{1, kCanEmail}, {2, kCanNotify}};

}  // namespace

bool OlXferProfile::SaveToTagBuff(TagBuff& body) {
  return SaveElements(body, *this, kXferLayout);
}

void OlXferProfile::RestoreFromTagBuff(TagBuff& body) {
  RestoreElements(body, *this, kXferLayout);
}

void OlXferProfile::InitAsTemp() {
  AppendProcessingDayOff(OEDayOfWeek::kSaturday);
  AppendProcessingDayOff(OEDayOfWeek::kSunday);
  SetProcessingEndTime(OETime::Parse("170000"));
  SetCanSchedule(false);
  SetCanRecur(false);
  SetModelWindow(0);
  SetDaysWith(0);
  SetDefaultDaysToPay(0);
}

bool OlStopCheckProfile::SaveToTagBuff(TagBuff& body) {
  return SaveElements(body, *this, kStopCheckLayout);
}

void OlStopCheckProfile::RestoreFromTagBuff(TagBuff& body) {
  RestoreElements(body, *this, kStopCheckLayout);
}

bool OlEMailProfile::SaveToTagBuff(TagBuff& body) {
  return SaveElements(body, *this, kEMailLayout);
}

void OlEMailProfile::RestoreFromTagBuff(TagBuff& body) {
  RestoreElements(body, *this, kEMailLayout);
}

}  // namespace zentor
