#include "engine/core/dates.h"

#include <algorithm>
#include <array>
#include <ctime>

#include <fmt/format.h>

#include "engine/host/app_date.h"
#include "engine/host/globals.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

constexpr int kTmBaseYear = 1900;
constexpr size_t kRPXDateLength = 6;
constexpr size_t kRPXTimeLength = 12;

constexpr std::array<std::string_view, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                          "May",       "June",     "July",     "August",
                                                          "September", "October",  "November", "December"};
constexpr std::array<TimeZone, 5> kNamedZones = {
    {{-8, "PST"}, {-7, "MST"}, {-6, "MDT"}, {-5, "EST"}, {-4, "EDT"}}};

// 0 when the time cannot be represented.
TimeValue LocalTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  std::tm fields{.tm_sec = second,
                 .tm_min = minute,
                 .tm_hour = hour,
                 .tm_mday = day,
                 .tm_mon = month - 1,
                 .tm_year = year - kTmBaseYear,
                 .tm_isdst = -1};
  return std::max<TimeValue>(std::mktime(&fields), 0);
}

std::tm LocalFields(TimeValue time) {
  tzset();
  std::tm fields{};
  if (localtime_r(&time, &fields) == nullptr) fields = {};
  return fields;
}

TimeValue OrNow(TimeValue time) {
  return time != 0 ? time : std::time(nullptr);
}

// Invalid for no time.
OEDateTime UtcDate(TimeValue time) {
  return time > 0 ? OEDateTime::FromTimeT(time) : OEDateTime();
}

// The two-digit field at that position of an RPX date or time.
int TwoDigits(std::string_view text, size_t field) {
  return LeadingNumber(text.substr(2 * field, 2));
}

// Six or twelve digits that name a day that the calendar has, and a time of day that clocks show.
std::optional<OEDateTime> RPXDigitsToOEDate(std::string_view text, size_t length) {
  if (text.size() != length || !IsAllDigits(text)) return std::nullopt;
  const bool has_time = length == kRPXTimeLength;
  const int year = TwoDigits(text, 0);
  OEDateTime date(has_time ? year + (year < 70 ? 2000 : 1900) : ExpandYear(year), TwoDigits(text, 1),
                  TwoDigits(text, 2), has_time ? TwoDigits(text, 3) : 0, has_time ? TwoDigits(text, 4) : 0,
                  has_time ? TwoDigits(text, 5) : 0);
  if (!date.IsValidDate()) return std::nullopt;
  return date;
}

}  // namespace

TimeValue ONLINE_DATE_TYPEToTime(ONLINE_DATE_TYPE date) {
  return date != kNoDate ? LocalTime(YearOf(date), MonthOf(date), DayOf(date)) : 0;
}

ONLINE_DATE_TYPE TimeToONLINE_DATE_TYPE(TimeValue time) {
  return OEDateTimeToDate(UtcDate(time));
}

TimeValue ONLINE_NEW_DATE_TYPEToTime(ONLINE_NEW_DATE_TYPE date) {
  const uint32_t packed = ToNumber(date);
  if (packed == 0) return 0;
  return LocalTime(kTmBaseYear + static_cast<uint16_t>(packed >> 16), static_cast<uint8_t>(packed >> 8),
                   static_cast<uint8_t>(packed));
}

ONLINE_NEW_DATE_TYPE TimeToONLINE_NEW_DATE_TYPE(TimeValue time) {
  const OEDateTime date = UtcDate(time);
  if (!date.IsValidDate()) return {};
  return static_cast<ONLINE_NEW_DATE_TYPE>((date.Year() - kTmBaseYear) << 16 | date.Month() << 8 |
                                           date.Day());
}

OEDateTime ONLINE_DATE_TYPEToOEDateTime(ONLINE_DATE_TYPE date) {
  return {YearOf(date), MonthOf(date), DayOf(date)};
}

ONLINE_DATE_TYPE OEDateTimeToDate(const OEDateTime& date) {
  return date.IsValidDate() ? PackDate(date.Year(), date.Month(), date.Day()) : kNoDate;
}

std::optional<TimeValue> OEDateTimeToTime(const OEDateTime& date) {
  const TimeValue time = date.GetTimeT();
  if (time == OEDateTime::kNoTimeT) return std::nullopt;
  return time;
}

std::optional<ONLINE_DATE_TYPE> RPXBufToDate(std::string_view text) {
  const std::optional<OEDateTime> date = RPXBufToOEDate(text);
  if (!date) return std::nullopt;
  return PackDate(date->Year(), date->Month(), date->Day());
}

std::optional<OEDateTime> RPXBufToOEDate(std::string_view text) {
  return RPXDigitsToOEDate(text, kRPXDateLength);
}

std::optional<TimeValue> RPXStringToTime(std::string_view text) {
  const std::optional<OEDateTime> time = RPXDigitsToOEDate(text, kRPXTimeLength);
  if (!time) return std::nullopt;
  return LocalTime(time->Year(), time->Month(), time->Day(), time->Hour(), time->Minute(), time->Second());
}

ONLINE_DATE_TYPE AddDays(ONLINE_DATE_TYPE date, int days) {
  if (date == kNoDate) return kNoDate;
  AppDate& calendar = TheAppDate();
  return calendar.DayNumberToOnlineDate(static_cast<uint16_t>(calendar.OnlineDateToDayNumber(date) + days));
}

ONLINE_DATE_TYPE ReduceDate(ONLINE_DATE_TYPE date, int days) {
  return AddDays(date, -days);
}

ONLINE_DATE_TYPE NextOnlineDate(ONLINE_DATE_TYPE date, int hours, AcctRef account) {
  if (const int days = hours / 24; days > 0) date = AddDays(date, days);
  AppDate& calendar = TheAppDate();
  return calendar.IsOnlineBusinessDay(date, account) ? date : calendar.NextOnlineBusinessDay(date, account);
}

bool IsBankDataDated(ONLINE_DATE_TYPE data_date, ONLINE_DATE_TYPE from_date, AcctRef account) {
  AppDate& calendar = TheAppDate();
  const ONLINE_DATE_TYPE today = calendar.GetTodayOnlineDate();
  const uint16_t today_number = calendar.OnlineDateToDayNumber(today);
  for (uint16_t day = calendar.OnlineDateToDayNumber(from_date); day < today_number; ++day) {
    if (calendar.IsOnlineBusinessDay(calendar.DayNumberToOnlineDate(day), account)) return true;
  }
  const ONLINE_DATE_TYPE last_business_day = calendar.PrevOnlineBusinessDay(today, account);
  return calendar.OnlineDateToDayNumber(data_date) < calendar.OnlineDateToDayNumber(last_business_day);
}

std::string GetDateString(TimeValue time) {
  const std::tm at = LocalFields(OrNow(time));
  return fmt::format("{:4}{:02}{:02}", kTmBaseYear + at.tm_year, at.tm_mon + 1, at.tm_mday);
}

std::string GetTimeString(TimeValue time) {
  const std::tm at = LocalFields(OrNow(time));
  return fmt::format("{:02}:{:02}:{:02}", at.tm_hour, at.tm_min, at.tm_sec);
}

std::string TimeToOEString(TimeValue time) {
  if (time == 0) return "0";
  const std::tm at = LocalFields(time);
  return fmt::format("{}{:02}{:02}{:02}", GetDateString(time), at.tm_hour, at.tm_min, at.tm_sec);
}

std::string DateToOEString(ONLINE_DATE_TYPE date) {
  return TimeToOEString(ONLINE_DATE_TYPEToTime(date));
}

std::string OnlineDateToS(ONLINE_DATE_TYPE date) {
  return TheAppDate().FormatOnlineDate(date);
}

std::string OEDateTimeToString(const OEDateTime& date) {
  return OnlineDateToS(OEDateTimeToDate(date));
}

std::string ONLINE_DATE_TYPEToShortString(ONLINE_DATE_TYPE date) {
  std::string text = OnlineDateToS(date);
  std::erase(text, ' ');
  return text;
}

std::string TimeToShortString(TimeValue time) {
  return ONLINE_DATE_TYPEToShortString(TimeToONLINE_DATE_TYPE(time));
}

std::string TimeToLongDateString(TimeValue time) {
  const std::tm at = LocalFields(time);
  return fmt::format("{}, {} {:02}, {:04}", kDayNames[at.tm_wday], kMonthNames[at.tm_mon], at.tm_mday,
                     kTmBaseYear + at.tm_year);
}

std::string TimeToLongString(TimeValue time) {
  const std::tm at = LocalFields(time);
  return fmt::format("{:.3} {:.3} {:02} {:04} {:02}:{:02}:{:02} {}", kDayNames[at.tm_wday],
                     kMonthNames[at.tm_mon], at.tm_mday, kTmBaseYear + at.tm_year, (at.tm_hour + 11) % 12 + 1,
                     at.tm_min, at.tm_sec, at.tm_hour < 12 ? "am" : "pm");
}

std::optional<TimeZone> GetTimeZone() {
  const std::optional<int16_t> hours = TheAppDate().GetTimeZoneOffset();
  for (const TimeZone& zone : kNamedZones) {
    if (zone.hours == hours) return zone;
  }
  return std::nullopt;
}

}  // namespace zentor
