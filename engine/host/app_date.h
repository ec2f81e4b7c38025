#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/dates.h"

namespace zentor {

// The host's clock and calendar. Which days are business days may depend on the account.
class AppDate {
 public:
  virtual ~AppDate() = default;

  virtual ONLINE_DATE_TYPE DayNumberToOnlineDate(uint16_t day_number) = 0;
  [[nodiscard]] virtual OEDateTime NextBusinessDay(const OEDateTime& date, AcctRef account) = 0;
  [[nodiscard]] virtual ONLINE_DATE_TYPE NextOnlineBusinessDay(ONLINE_DATE_TYPE date, AcctRef account) = 0;
  [[nodiscard]] virtual OEDateTime PrevBusinessDay(const OEDateTime& date, AcctRef account) = 0;
  [[nodiscard]] virtual ONLINE_DATE_TYPE PrevOnlineBusinessDay(ONLINE_DATE_TYPE date, AcctRef account) = 0;
  virtual OEDateTime GetToday() = 0;
  virtual ONLINE_DATE_TYPE GetTodayOnlineDate() = 0;
  [[nodiscard]] virtual OEDateTime AddDays(const OEDateTime& date, int days) = 0;
  [[nodiscard]] virtual OEDateTime ShiftDate(const OEDateTime& date, int days, int months, int years) = 0;
  // Compares the days, not the times: negative, 0 or positive.
  virtual int CompareDates(const OEDateTime& a, const OEDateTime& b) = 0;
  virtual bool IsBusinessDay(const OEDateTime& date, AcctRef account) = 0;
  virtual bool IsOnlineBusinessDay(ONLINE_DATE_TYPE date, AcctRef account) = 0;
  // Consecutive days have consecutive numbers.
  virtual uint16_t OnlineDateToDayNumber(ONLINE_DATE_TYPE date) = 0;
  // Dates as the user sees them.
  virtual std::string FormatDate(const OEDateTime& date) = 0;
  virtual std::string FormatOnlineDate(ONLINE_DATE_TYPE date) = 0;
  virtual TimeValue ConvertToGMT(TimeValue time) { return time; }
  // Hours east of UTC, when the host knows them.
  virtual std::optional<int16_t> GetTimeZoneOffset() { return std::nullopt; }
  virtual OEDateTime GetNow() = 0;
};

}  // namespace zentor
