#include "engine/queue/instructions/event_fields.h"

#include <optional>

#include "engine/core/dates.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

constexpr std::string_view kNoDateText = "0";
constexpr size_t kDayLength = 8;
constexpr size_t kCenturyLength = 2;

}  // namespace

void WriteDate(ItemTag tag, const OEDateTime& date, TagBuff& event, DateForm form) {
  if (!date.IsValidDate()) {
    event.Write(tag, kNoDateText);
  } else if (form == DateForm::kDay) {
    event.Write(tag, date.GetDateString().substr(0, kDayLength));
  } else {
    event.Write(tag, TimeToOEString(date.GetTimeT()));
  }
}

OEDateTime ReadDate(const TagItem& item) {
  // The long form names no zone but is local time, whereas OFX would take it for UTC.
  if (const std::optional<TimeValue> time = RPXStringToTime(Slice(item.Text(), kCenturyLength))) {
    return OEDateTime::FromLocalTimeT(*time);
  }
  return OEDateTime::Parse(item.Text());
}

OEDateTime ReadOldTime(const TagItem& item) {
  const auto time = item.Get<uint32_t>();
  return time != 0 ? OEDateTime::FromLocalTimeT(time) : OEDateTime();
}

}  // namespace zentor
