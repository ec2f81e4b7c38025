#include "platform/ofx/values/oe_date_time.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <tuple>

#include <fmt/core.h>

#include "platform/os/bytes.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

namespace chrono = std::chrono;

constexpr int kLastYear = 9999;
constexpr int kMinutesPerHour = 60;
constexpr int kMaxZoneMinutes = 15 * kMinutesPerHour;
constexpr int kMillisecondsPerSecond = 1000;
constexpr int kLeapSecond = 60;
constexpr size_t kDateDigits = 8;
constexpr size_t kShortTimeDigits = 4;
constexpr size_t kFullTimeDigits = 6;
constexpr size_t kMillisecondDigits = 3;

// The stored form.
constexpr uint8_t kHasTimeFlag = 1;
constexpr uint8_t kHasZoneFlag = 2;
enum Offset : size_t {
  kFlagsAt = 0,
  kYearAt = 1,
  kMonthAt = 3,
  kDayAt = 4,
  kHourAt = 5,
  kMinuteAt = 6,
  kSecondAt = 7,
  kMillisecondAt = 8,
  kZoneMinutesAt = 10,
  kZoneNameAt = 12,
};

// Removes the digits at the start of `text` and returns them.
std::string_view TakeDigits(std::string_view& text) {
  size_t count = 0;
  while (count < text.size() && IsDigit(text[count])) ++count;
  const std::string_view digits = text.substr(0, count);
  text.remove_prefix(count);
  return digits;
}

bool TakeOneOf(std::string_view& text, std::string_view characters) {
  if (text.empty() || characters.find(text.front()) == std::string_view::npos) return false;
  text.remove_prefix(1);
  return true;
}

int NumberOf(std::string_view digits) {
  int number = 0;
  for (const char c : digits) number = number * 10 + (c - '0');
  return number;
}

// Banks write half an hour as .30, as .5 and as .50.
int MinutesOfZoneFraction(std::string_view digits) {
  const int number = NumberOf(digits);
  if (digits.size() == 1) return number * kMinutesPerHour / 10;
  return number % 25 == 0 ? number * kMinutesPerHour / 100 : number;
}

chrono::year_month_day CalendarDate(int year, int month, int day) {
  return chrono::year(year) / month / day;
}

OEDateTime OnDay(chrono::sys_days day, int hour, int minute, int second) {
  constexpr chrono::sys_days kFirstDay = chrono::year(1) / chrono::January / 1;
  constexpr chrono::sys_days kLastDay = chrono::year(kLastYear) / chrono::December / 31;
  if (day < kFirstDay || day > kLastDay) return {};
  const chrono::year_month_day date(day);
  return {static_cast<int>(date.year()),
          static_cast<int>(static_cast<unsigned>(date.month())),
          static_cast<int>(static_cast<unsigned>(date.day())),
          hour,
          minute,
          second};
}

}  // namespace

bool OEDateTimeBase::SetDate(int year, int month, int day) {
  if (year < 1 || year > kLastYear || month < 1 || month > 12 || day < 1 || day > 31) return false;
  if (!CalendarDate(year, month, day).ok()) return false;
  m_year = static_cast<uint16_t>(year);
  m_month = static_cast<uint8_t>(month);
  m_day = static_cast<uint8_t>(day);
  return true;
}

bool OEDateTimeBase::SetTime(int hour, int minute, int second) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > kLeapSecond) return false;
  m_hour = static_cast<uint8_t>(hour);
  m_minute = static_cast<uint8_t>(minute);
  m_second = static_cast<uint8_t>(second);
  m_has_time = true;
  return true;
}

void OEDateTimeBase::SetMillisecond(int millisecond) {
  if (!m_has_time || millisecond < 0 || millisecond >= kMillisecondsPerSecond) return;
  m_millisecond = static_cast<uint16_t>(millisecond);
}

void OEDateTimeBase::SetTimeZone(std::string_view name, int hours, int minutes) {
  const int64_t distance = int64_t{hours} * kMinutesPerHour + minutes;
  if (!m_has_time || std::abs(distance) > kMaxZoneMinutes) return;
  m_has_zone = true;
  m_zone_minutes = static_cast<int16_t>(distance);
  m_zone_name = {};
  const size_t length = std::min(name.size(), m_zone_name.size());
  for (size_t i = 0; i < length && IsLetter(name[i]); ++i) m_zone_name[i] = name[i];
}

std::string_view OEDateTimeBase::TimeZoneName() const {
  const std::string_view padded(m_zone_name.data(), m_zone_name.size());
  return padded.substr(0, padded.find('\0'));
}

bool OEDateTimeBase::ReadTimeAndZone(std::string_view text) {
  const std::string_view clock = TakeDigits(text);
  if (!clock.empty() && clock.size() != kShortTimeDigits && clock.size() != kFullTimeDigits) return false;
  const auto field = [clock](size_t at) { return at < clock.size() ? NumberOf(clock.substr(at, 2)) : 0; };
  if (!SetTime(field(0), field(2), field(4))) return false;

  if (TakeOneOf(text, ".:")) {
    std::string fraction(TakeDigits(text).substr(0, kMillisecondDigits));
    fraction.resize(kMillisecondDigits, '0');
    SetMillisecond(NumberOf(fraction));
  }
  text = Trim(text);
  return text.empty() || ReadZone(text);
}

bool OEDateTimeBase::ReadZone(std::string_view text) {
  if (!text.starts_with('[') || !text.ends_with(']')) return false;
  text = Trim(text.substr(1, text.size() - 2));

  const int sign = text.starts_with('-') ? -1 : 1;
  TakeOneOf(text, "+-");
  const std::string_view hours = TakeDigits(text);
  const std::string_view fraction = TakeOneOf(text, ".,") ? TakeDigits(text) : "";
  TakeOneOf(text, ":");

  // A zone that gives no usable distance, such as [-:EST], does not make the day itself unreadable.
  if (!hours.empty() && hours.size() <= 2 && fraction.size() <= 2) {
    SetTimeZone(Trim(text), sign * NumberOf(hours), sign * MinutesOfZoneFraction(fraction));
  }
  return true;
}

int64_t OEDateTimeBase::Milliseconds() const {
  chrono::milliseconds since = chrono::hours(m_hour) + chrono::minutes(m_minute - m_zone_minutes) +
                               chrono::seconds(m_second) + chrono::milliseconds(m_millisecond);
  if (IsValidDate()) since += chrono::sys_days(CalendarDate(m_year, m_month, m_day)).time_since_epoch();
  return since.count();
}

int64_t OEDateTimeBase::GetTimeT() const {
  return IsValidDate() ? (Milliseconds() - m_millisecond) / kMillisecondsPerSecond : kNoTimeT;
}

int64_t OEDateTimeBase::SecondsBetween(const OEDateTimeBase& other) const {
  return std::abs(Milliseconds() - other.Milliseconds()) / kMillisecondsPerSecond;
}

std::string OEDateTimeBase::GetDateString() const {
  if (!m_has_time) return {};
  // Formatted as one number, since a long statement holds tens of thousands of dates.
  int64_t digits = m_year;
  for (const int field : {m_month, m_day, m_hour, m_minute, m_second}) digits = digits * 100 + field;
  std::string text = IsValidDate() ? fmt::format("{:014}", digits) : fmt::format("{:06}", digits);
  if (m_millisecond != 0 || m_has_zone) text += fmt::format(".{:03}", m_millisecond);
  if (!m_has_zone) return text;

  const int distance = std::abs(m_zone_minutes);
  text += '[';
  if (distance != 0) text += m_zone_minutes < 0 ? '-' : '+';
  text += std::to_string(distance / kMinutesPerHour);
  if (distance % kMinutesPerHour != 0) text += fmt::format(".{:02}", distance % kMinutesPerHour);
  if (!TimeZoneName().empty()) text += fmt::format(":{}", TimeZoneName());
  return text + ']';
}

std::array<uint8_t, OEDateTimeBase::kBinarySize> OEDateTimeBase::ExportBinary() const {
  std::array<uint8_t, kBinarySize> bytes{};
  bytes[kFlagsAt] = (m_has_time ? kHasTimeFlag : 0) | (m_has_zone ? kHasZoneFlag : 0);
  StoreLittleEndian(std::span(bytes).subspan(kYearAt), m_year);
  bytes[kMonthAt] = m_month;
  bytes[kDayAt] = m_day;
  bytes[kHourAt] = m_hour;
  bytes[kMinuteAt] = m_minute;
  bytes[kSecondAt] = m_second;
  StoreLittleEndian(std::span(bytes).subspan(kMillisecondAt), m_millisecond);
  StoreLittleEndian(std::span(bytes).subspan(kZoneMinutesAt), m_zone_minutes);
  std::copy(m_zone_name.begin(), m_zone_name.end(), bytes.begin() + kZoneNameAt);
  return bytes;
}

bool OEDateTimeBase::ImportBinary(std::span<const uint8_t> bytes) {
  if (bytes.size() != kBinarySize) return false;

  OEDateTimeBase read;
  if ((bytes[kFlagsAt] & kHasTimeFlag) != 0) {
    const auto year = LoadLittleEndian<uint16_t>(bytes.subspan(kYearAt));
    if (year != 0 && !read.SetDate(year, bytes[kMonthAt], bytes[kDayAt])) return false;
    if (!read.SetTime(bytes[kHourAt], bytes[kMinuteAt], bytes[kSecondAt])) return false;
    read.SetMillisecond(LoadLittleEndian<uint16_t>(bytes.subspan(kMillisecondAt)));
  }
  if ((bytes[kFlagsAt] & kHasZoneFlag) != 0) {
    const std::string name(bytes.begin() + kZoneNameAt, bytes.end());
    read.SetTimeZone(name, 0, LoadLittleEndian<int16_t>(bytes.subspan(kZoneMinutesAt)));
  }
  // Whatever the setters turned down shows as a difference.
  const auto again = read.ExportBinary();
  if (!std::equal(again.begin(), again.end(), bytes.begin())) return false;
  *this = read;
  return true;
}

std::weak_ordering OEDateTimeBase::operator<=>(const OEDateTimeBase& other) const {
  return std::tuple(IsValidDate(), m_has_time, Milliseconds()) <=>
         std::tuple(other.IsValidDate(), other.m_has_time, other.Milliseconds());
}

OEDateTime::OEDateTime(int year, int month, int day, int hour, int minute, int second) {
  if (!SetDate(year, month, day) || !SetTime(hour, minute, second)) Invalidate();
}

OEDateTime OEDateTime::FromTimeT(int64_t seconds) {
  if (seconds == kNoTimeT) return {};
  const chrono::sys_seconds instant{chrono::seconds(seconds)};
  const chrono::sys_days day = chrono::floor<chrono::days>(instant);
  const chrono::hh_mm_ss time(instant - day);
  return OnDay(day, static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
               static_cast<int>(time.seconds().count()));
}

OEDateTime OEDateTime::FromLocalTimeT(int64_t seconds) {
  const std::time_t instant = seconds;
  std::tm local{};
  if (seconds == kNoTimeT || localtime_r(&instant, &local) == nullptr) return {};
  OEDateTime date = FromTimeT(seconds + local.tm_gmtoff);
  const auto distance = chrono::duration_cast<chrono::minutes>(chrono::seconds(local.tm_gmtoff));
  date.SetTimeZone(local.tm_zone, 0, static_cast<int>(distance.count()));
  return date;
}

OEDateTime OEDateTime::Parse(std::string_view text) {
  text = Trim(text);
  std::string_view rest = text;
  if (TakeDigits(rest).size() < kDateDigits) return {};

  OEDateTime date;
  if (!date.SetDate(NumberOf(text.substr(0, 4)), NumberOf(text.substr(4, 2)), NumberOf(text.substr(6, 2))) ||
      !date.ReadTimeAndZone(text.substr(kDateDigits))) {
    return {};
  }
  return date;
}

OEDateTime OEDateTime::PlusDays(int days) const {
  if (!IsValidDate()) return {};
  const chrono::sys_days day = chrono::sys_days(CalendarDate(Year(), Month(), Day())) + chrono::days(days);
  OEDateTime moved = OnDay(day, Hour(), Minute(), Second());
  moved.SetMillisecond(Millisecond());
  if (HasTimeZone()) moved.SetTimeZone(TimeZoneName(), 0, TimeZoneMinutes());
  return moved;
}

OETime::OETime(int hour, int minute, int second) {
  if (!SetTime(hour, minute, second)) Invalidate();
}

OETime OETime::Parse(std::string_view text) {
  text = Trim(text);
  OETime time;
  if (text.empty() || !IsDigit(text.front()) || !time.ReadTimeAndZone(text)) return {};
  return time;
}

}  // namespace zentor
