#pragma once

#include "engine/host/app_date.h"

namespace zentor {

// The machine's clock and time zone. Business days are Monday to Friday, and dates read as YYYY-MM-DD.
class HostDate final : public AppDate {
 public:
  // Makes the clock stand still at that time.
  void SetNow(TimeValue time) { m_fixed_now = time; }

  ONLINE_DATE_TYPE DayNumberToOnlineDate(uint16_t day_number) override;
  OEDateTime NextBusinessDay(const OEDateTime& date, AcctRef account) override;
  ONLINE_DATE_TYPE NextOnlineBusinessDay(ONLINE_DATE_TYPE date, AcctRef account) override;
  OEDateTime PrevBusinessDay(const OEDateTime& date, AcctRef account) override;
  ONLINE_DATE_TYPE PrevOnlineBusinessDay(ONLINE_DATE_TYPE date, AcctRef account) override;
  OEDateTime GetToday() override;
  ONLINE_DATE_TYPE GetTodayOnlineDate() override;
  OEDateTime AddDays(const OEDateTime& date, int days) override;
  OEDateTime ShiftDate(const OEDateTime& date, int days, int months, int years) override;
  int CompareDates(const OEDateTime& a, const OEDateTime& b) override;
  // True for an invalid date, so that a search for a business day always ends.
  bool IsBusinessDay(const OEDateTime& date, AcctRef account) override;
  bool IsOnlineBusinessDay(ONLINE_DATE_TYPE date, AcctRef account) override;
  uint16_t OnlineDateToDayNumber(ONLINE_DATE_TYPE date) override;
  std::string FormatDate(const OEDateTime& date) override;
  std::string FormatOnlineDate(ONLINE_DATE_TYPE date) override;
  std::optional<int16_t> GetTimeZoneOffset() override;
  OEDateTime GetNow() override;

 private:
  OEDateTime StepToBusinessDay(OEDateTime date, int step);

  std::optional<TimeValue> m_fixed_now;
};

}  // namespace zentor
