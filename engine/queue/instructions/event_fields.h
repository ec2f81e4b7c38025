// Writing and reading the fields of an instruction's event.
//
// A class lists its stored fields once, in their order, as calls on a visitor: Short and Long for numbers of
// those widths, Value for texts and amounts, and Date. The two visitors here then write or read them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/tag_buff.h"
#include "platform/ofx/values/oe_date_time.h"

namespace zentor {

// A date is stored as text: "YYYYMMDD", the local "YYYYMMDDhhmmss", or "0" for none.
enum class DateForm { kDay, kDayAndTime };
void WriteDate(ItemTag tag, const OEDateTime& date, TagBuff& event, DateForm form);
OEDateTime ReadDate(const TagItem& item);

// A time of the previous data version, where 0 is none.
OEDateTime ReadOldTime(const TagItem& item);

// The date without its time of day and zone, so that days can be compared.
inline OEDateTime WholeDay(const OEDateTime& date) {
  return {date.Year(), date.Month(), date.Day()};
}

// Writes the fields that differ from `before`. Without one it writes them all, but for invalid dates.
template <typename Fields>
class EventWriter {
 public:
  EventWriter(TagBuff& event, const Fields& now, const Fields* before)
      : m_event(event), m_now(now), m_before(before) {}

  template <typename T>
  void Short(ItemTag tag, T Fields::*field) {
    if (Changed(field)) m_event.Write(tag, static_cast<int16_t>(m_now.*field));
  }
  template <typename T>
  void Long(ItemTag tag, T Fields::*field) {
    if (Changed(field)) m_event.Write(tag, static_cast<int32_t>(m_now.*field));
  }
  template <typename T>
  void Value(ItemTag tag, T Fields::*field) {
    if (Changed(field)) m_event.Write(tag, m_now.*field);
  }
  void Date(ItemTag tag, OEDateTime Fields::*field, DateForm form) {
    if (m_before != nullptr ? Changed(field) : (m_now.*field).IsValidDate()) {
      WriteDate(tag, m_now.*field, m_event, form);
    }
  }

 private:
  template <typename T>
  bool Changed(T Fields::*field) const {
    return m_before == nullptr || m_before->*field != m_now.*field;
  }

  TagBuff& m_event;
  const Fields& m_now;
  const Fields* m_before;
};

// Reads one item into the field that has its tag.
template <typename Fields>
class EventItemReader {
 public:
  EventItemReader(const TagItem& item, Fields& fields) : m_item(item), m_fields(fields) {}

  bool WasTaken() const { return m_taken; }

  template <typename T>
  void Short(ItemTag tag, T Fields::*field) {
    Value(tag, field);
  }
  template <typename T>
  void Long(ItemTag tag, T Fields::*field) {
    Value(tag, field);
  }
  template <typename T>
  void Value(ItemTag tag, T Fields::*field) {
    if (Takes(tag)) m_item.Read(m_fields.*field);
  }
  void Date(ItemTag tag, OEDateTime Fields::*field, DateForm /*form*/) {
    if (Takes(tag)) m_fields.*field = ReadDate(m_item);
  }

 private:
  bool Takes(ItemTag tag) {
    if (!m_item.Is(tag)) return false;
    m_taken = true;
    return true;
  }

  const TagItem& m_item;
  Fields& m_fields;
  bool m_taken = false;
};

}  // namespace zentor
