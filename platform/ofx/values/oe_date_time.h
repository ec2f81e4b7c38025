// Dates and times as OFX writes them.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zentor {

// Calendar fields and the zone that they were written in. The fields are never moved to another zone, so
// a bank's day stays its day on any machine. A value that names no zone is in UTC.
//
// Values compare as instants. An invalid value is earlier than every valid one and equal to another
// invalid one; its fields read as 0.
class OEDateTimeBase {
 public:
  static constexpr size_t kBinarySize = 18;
  static constexpr int64_t kNoTimeT = -1;

  bool IsValidDate() const { return m_month != 0; }
  bool IsValidTime() const { return m_has_time; }
  void Invalidate() { *this = {}; }

  int Year() const { return m_year; }
  int Month() const { return m_month; }  // 1 to 12.
  int Day() const { return m_day; }
  int Hour() const { return m_hour; }
  int Minute() const { return m_minute; }
  int Second() const { return m_second; }
  int Millisecond() const { return m_millisecond; }

  // These do nothing to an invalid value, or with a number that is out of range.
  void SetMillisecond(int millisecond);
  // Says which zone the fields are in, as its distance east of UTC: ("EST", -5). `minutes` has the sign of
  // `hours`. The name may be empty, and is cut to six letters.
  void SetTimeZone(std::string_view name, int hours, int minutes = 0);

  bool HasTimeZone() const { return m_has_zone; }
  int TimeZoneHours() const { return m_zone_minutes / 60; }
  int TimeZoneMinutes() const { return m_zone_minutes; }  // The whole distance, hours included.
  std::string_view TimeZoneName() const;

  // Seconds since 1970 in UTC; kNoTimeT without a valid date.
  int64_t GetTimeT() const;
  // How far apart the two are, never negative.
  int64_t SecondsBetween(const OEDateTimeBase& other) const;

  // The OFX text: YYYYMMDDHHMMSS (HHMMSS for a time), then .XXX and [-5:EST] where it has them. Empty
  // when invalid.
  std::string GetDateString() const;

  // The stored form, little-endian: flags (1 time, 2 zone), year (2 bytes), month, day, hour, minute,
  // second, millisecond (2), zone minutes (2, signed), zone name (6, padded with NULs).
  std::array<uint8_t, kBinarySize> ExportBinary() const;
  // False, with the value unchanged, when the bytes are not such a form.
  [[nodiscard]] bool ImportBinary(std::span<const uint8_t> bytes);

  std::weak_ordering operator<=>(const OEDateTimeBase& other) const;
  bool operator==(const OEDateTimeBase& other) const { return std::is_eq(*this <=> other); }

 protected:
  // False, with nothing set, for fields that no calendar or clock has.
  [[nodiscard]] bool SetDate(int year, int month, int day);
  [[nodiscard]] bool SetTime(int hour, int minute, int second);
  // Reads [HHMM[SS[.XXX]]] and an optional zone.
  [[nodiscard]] bool ReadTimeAndZone(std::string_view text);

 private:
  [[nodiscard]] bool ReadZone(std::string_view text);
  int64_t Milliseconds() const;

  uint16_t m_year = 0;
  uint16_t m_millisecond = 0;
  int16_t m_zone_minutes = 0;
  uint8_t m_month = 0;
  uint8_t m_day = 0;
  uint8_t m_hour = 0;
  uint8_t m_minute = 0;
  uint8_t m_second = 0;
  bool m_has_time = false;
  bool m_has_zone = false;
  std::array<char, 6> m_zone_name{};
};

// A date with its time of day.
class OEDateTime : public OEDateTimeBase {
 public:
  // Invalid.
  OEDateTime() = default;
  // The year is written in full. Invalid when there is no such date or time.
  OEDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

  // The instant that many seconds after 1970 began, with UTC's fields or with this machine's and its zone.
  // Invalid for kNoTimeT.
  static OEDateTime FromTimeT(int64_t seconds);
  static OEDateTime FromLocalTimeT(int64_t seconds);

  // Reads 8, 12 or 14 digits, a fraction and a zone. Invalid for any other text.
  static OEDateTime Parse(std::string_view text);

  // The same time of day and zone, that many days later (or earlier). Invalid stays invalid.
  [[nodiscard]] OEDateTime PlusDays(int days) const;
};

// A time of day without a date, such as the end of a bank's processing day.
class OETime : public OEDateTimeBase {
 public:
  // Invalid.
  OETime() = default;
  OETime(int hour, int minute, int second = 0);

  // Reads 4 or 6 digits, a fraction and a zone. Invalid for any other text.
  static OETime Parse(std::string_view text);
};

}  // namespace zentor
