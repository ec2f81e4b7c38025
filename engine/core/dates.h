// The engine's packed dates, and conversions between them, time values, OEDateTime and text. Calendar rules
// such as business days are the host's (AppDate).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/eb_types.h"
#include "platform/ofx/values/oe_date_time.h"

namespace zentor {

// Day in bits 0-4, month in bits 5-8, two-digit year in bits 9-15; it covers 1990 to 2089. The packed
// values do not sort by date across the year 2000: compare the host's day numbers.
enum class ONLINE_DATE_TYPE : uint16_t {};
inline constexpr ONLINE_DATE_TYPE kNoDate{0};

// Day in byte 0, month in byte 1, years since 1900 in bytes 2 and 3; 0 is no date.
enum class ONLINE_NEW_DATE_TYPE : uint32_t {};

// Between a year and its two-digit code. Codes below 90 are 20yy; the others count from 1900.
constexpr int ExpandYear(int code) {
  return code < 90 ? 2000 + code : 1900 + code;
}
constexpr int ContractYear(int year) {
  return year >= 2000 ? year - 2000 : year - 1900;
}

constexpr ONLINE_DATE_TYPE PackDate(int year, int month, int day) {
  return static_cast<ONLINE_DATE_TYPE>((ContractYear(year) & 0x7F) << 9 | (month & 0xF) << 5 | (day & 0x1F));
}
constexpr int YearOf(ONLINE_DATE_TYPE date) {
  return ExpandYear(ToNumber(date) >> 9);
}
constexpr int MonthOf(ONLINE_DATE_TYPE date) {
  return ToNumber(date) >> 5 & 0xF;
}
constexpr int DayOf(ONLINE_DATE_TYPE date) {
  return ToNumber(date) & 0x1F;
}

// A date becomes its local midnight, but a time becomes its date in UTC. No date and no time map to each
// other.
TimeValue ONLINE_DATE_TYPEToTime(ONLINE_DATE_TYPE date);
ONLINE_DATE_TYPE TimeToONLINE_DATE_TYPE(TimeValue time);
TimeValue ONLINE_NEW_DATE_TYPEToTime(ONLINE_NEW_DATE_TYPE date);
ONLINE_NEW_DATE_TYPE TimeToONLINE_NEW_DATE_TYPE(TimeValue time);

// No date and an invalid OEDateTime map to each other.
OEDateTime ONLINE_DATE_TYPEToOEDateTime(ONLINE_DATE_TYPE date);
ONLINE_DATE_TYPE OEDateTimeToDate(const OEDateTime& date);
std::optional<TimeValue> OEDateTimeToTime(const OEDateTime& date);

// RPX's "YYMMDD"; nullopt for anything but six digits that name a day of the calendar.
std::optional<ONLINE_DATE_TYPE> RPXBufToDate(std::string_view text);
std::optional<OEDateTime> RPXBufToOEDate(std::string_view text);
// RPX's "YYMMDDhhmmss" in local time, where years below 70 are 20yy; nullopt for anything but twelve digits
// that name a day of the calendar and a time of day.
std::optional<TimeValue> RPXStringToTime(std::string_view text);

// The date that many days later or earlier. No date stays no date.
[[nodiscard]] ONLINE_DATE_TYPE AddDays(ONLINE_DATE_TYPE date, int days);
[[nodiscard]] ONLINE_DATE_TYPE ReduceDate(ONLINE_DATE_TYPE date, int days);
// The first business day that is at least the whole days of `hours` after `date`.
[[nodiscard]] ONLINE_DATE_TYPE NextOnlineDate(ONLINE_DATE_TYPE date, int hours, AcctRef account);
// True when a business day has passed since `from_date`, or the data is older than the last business day.
bool IsBankDataDated(ONLINE_DATE_TYPE data_date, ONLINE_DATE_TYPE from_date, AcctRef account);

// Local "YYYYMMDD" and "hh:mm:ss"; of now when `time` is 0.
std::string GetDateString(TimeValue time = 0);
std::string GetTimeString(TimeValue time = 0);
// Local "YYYYMMDDhhmmss", or "0" for no time or date.
std::string TimeToOEString(TimeValue time);
std::string DateToOEString(ONLINE_DATE_TYPE date);
// The host's display text of a date; the short forms are without blanks.
std::string OnlineDateToS(ONLINE_DATE_TYPE date);
std::string OEDateTimeToString(const OEDateTime& date);
std::string ONLINE_DATE_TYPEToShortString(ONLINE_DATE_TYPE date);
std::string TimeToShortString(TimeValue time);
// Local "Friday, January 05, 2024" and "Fri Jan 05 2024 12:30:00 am".
std::string TimeToLongDateString(TimeValue time);
std::string TimeToLongString(TimeValue time);

struct TimeZone {
  int16_t hours;
  std::string_view name;
};
// The host's time zone, when it is one of the five that have a name here.
std::optional<TimeZone> GetTimeZone();

}  // namespace zentor
