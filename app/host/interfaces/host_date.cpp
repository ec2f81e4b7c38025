/*
 * Supplies the engine's clock and calendar arithmetic. The work is done on OEDateTime, and the
 * variants for ONLINE_DATE_TYPE convert, delegate and convert back. The current time comes from
 * GetNow alone, so a time fixed with SetNow also governs today's date and the time zone offset.
 */
#include "app/host/interfaces/host_date.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include <fmt/format.h>

namespace zentor {
namespace {

namespace chrono = std::chrono;

// The date must be valid, which callers check first.
chrono::year_month_day CalendarDay(const OEDateTime& date) {
  return chrono::year(date.Year()) / date.Month() / date.Day();
}

// Days since 1970; 0 for an invalid date.
int DayNumber(const OEDateTime& date) {
  return date.IsValidDate() ? static_cast<int>(chrono::sys_days(CalendarDay(date)).time_since_epoch().count())
                            : 0;
}

}  // namespace

// Day 1 is 2 January 1970. Day 0 means no date, matching the 0 that OnlineDateToDayNumber gives
// for an invalid one, so 1 January 1970 itself does not survive the round trip.
ONLINE_DATE_TYPE HostDate::DayNumberToOnlineDate(uint16_t day_number) {
  return day_number != 0 ? OEDateTimeToDate(OEDateTime::FromTimeT(0).PlusDays(day_number)) : kNoDate;
}

OEDateTime HostDate::NextBusinessDay(const OEDateTime& date, AcctRef /*account*/) {
  return StepToBusinessDay(date, 1);
}

ONLINE_DATE_TYPE HostDate::NextOnlineBusinessDay(ONLINE_DATE_TYPE date, AcctRef account) {
  return OEDateTimeToDate(NextBusinessDay(ONLINE_DATE_TYPEToOEDateTime(date), account));
}

OEDateTime HostDate::PrevBusinessDay(const OEDateTime& date, AcctRef /*account*/) {
  return StepToBusinessDay(date, -1);
}

ONLINE_DATE_TYPE HostDate::PrevOnlineBusinessDay(ONLINE_DATE_TYPE date, AcctRef account) {
  return OEDateTimeToDate(PrevBusinessDay(ONLINE_DATE_TYPEToOEDateTime(date), account));
}

OEDateTime HostDate::GetToday() {
  const OEDateTime now = GetNow();
  // Leaves out the time of day.
  return {now.Year(), now.Month(), now.Day()};
}

ONLINE_DATE_TYPE HostDate::GetTodayOnlineDate() {
  return OEDateTimeToDate(GetToday());
}

OEDateTime HostDate::AddDays(const OEDateTime& date, int days) {
  return date.PlusDays(days);
}

OEDateTime HostDate::ShiftDate(const OEDateTime& date, int days, int months, int years) {
  if (!date.IsValidDate()) return date;
  // Months and years keep the day of the month, which may not exist: 31 January 2023 plus one
  // month is 31 February for now.
  const chrono::year_month_day shifted = CalendarDay(date) + chrono::months(months) + chrono::years(years);
  const chrono::year_month_day last = shifted.year() / shifted.month() / chrono::last;
  // Taking the earlier of the two brings that back to 28 February, a distance of 28 days. `days`
  // is added only afterwards, so one more day gives 1 March.
  const chrono::days distance =
      chrono::sys_days(std::min(shifted, last)) - chrono::sys_days(CalendarDay(date));
  return date.PlusDays(static_cast<int>(distance.count()) + days);
}

// The difference in whole days, whatever the time of day: 1 March 2024 against 28 February 2024
// gives 2. An invalid date counts as 1 January 1970.
int HostDate::CompareDates(const OEDateTime& a, const OEDateTime& b) {
  return DayNumber(a) - DayNumber(b);
}

bool HostDate::IsBusinessDay(const OEDateTime& date, AcctRef /*account*/) {
  if (!date.IsValidDate()) return true;
  const chrono::weekday day{chrono::sys_days(CalendarDay(date))};
  return day != chrono::Saturday && day != chrono::Sunday;
}

bool HostDate::IsOnlineBusinessDay(ONLINE_DATE_TYPE date, AcctRef account) {
  return IsBusinessDay(ONLINE_DATE_TYPEToOEDateTime(date), account);
}

// Sixteen bits reach as far as day 65535, 6 June 2149.
uint16_t HostDate::OnlineDateToDayNumber(ONLINE_DATE_TYPE date) {
  return static_cast<uint16_t>(DayNumber(ONLINE_DATE_TYPEToOEDateTime(date)));
}

std::string HostDate::FormatDate(const OEDateTime& date) {
  return date.IsValidDate() ? fmt::format("{:04}-{:02}-{:02}", date.Year(), date.Month(), date.Day()) : "";
}

std::string HostDate::FormatOnlineDate(ONLINE_DATE_TYPE date) {
  return FormatDate(ONLINE_DATE_TYPEToOEDateTime(date));
}

std::optional<int16_t> HostDate::GetTimeZoneOffset() {
  return static_cast<int16_t>(GetNow().TimeZoneHours());
}

OEDateTime HostDate::GetNow() {
  return OEDateTime::FromLocalTimeT(m_fixed_now.value_or(std::time(nullptr)));
}

OEDateTime HostDate::StepToBusinessDay(OEDateTime date, int step) {
  // Steps before it tests, so the starting date is not an answer: from a Friday, a step of 1
  // passes Saturday and Sunday and stops at Monday.
  do {
    date = date.PlusDays(step);
  } while (!IsBusinessDay(date, kNoAccount));
  return date;
}

}  // namespace zentor
