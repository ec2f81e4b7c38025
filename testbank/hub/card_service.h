#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "testbank/hub/rpx_bank.h"

namespace zentor::testbank {

// One card with two closed cycles and a charge since. It lists its cycles out of order, and one of them
// twice. Its faults: short-list announces more cycles than it sends; cut-cycle cuts the older cycle once;
// other-card answers for the older cycle once with another card's number; future-cycle lists a third cycle,
// which closes in 2037, from then on; repeat-charge gives the newest charge twice in what has happened since
// a date, from then on; reuse-sequence gives another charge under the newest one's sequence text there once;
// oversize makes that reply once larger than a client need take in.
class CardService {
 public:
  static constexpr std::string_view kCardNumber = "371449635398431";

  // `on_charge` is told of each of the card's charges whenever a reply gives it as it is, numbered from 1
  // in the order in which they were made; never of one that an order altered or a fault added.
  CardService(std::string_view user, RpxBank::EntryLog on_charge);

  // Has the first entry of the next reply that has any give `value` as that field: "date" (seconds since
  // 1970, which may be negative), "reference" or "merchant" (texts, any bytes). False for another field, or a
  // date that is no number.
  [[nodiscard]] bool AlterEntry(std::string_view field, std::string_view value);

  struct EntryAlteration {
    std::string field;
    std::string value;
  };

  // False for a fault that it does not know.
  [[nodiscard]] bool SetFault(std::string_view name);
  // Forgets its fault and the entry that it was to alter.
  void Calm() {
    m_fault = Fault::kNone;
    m_entry_alteration.reset();
  }

  // Nothing for a request that is malformed, or is not this card's and its holder's.
  std::optional<std::string> Answer(std::string_view service, std::string_view request);

 private:
  enum class Fault {
    kNone,
    kShortCycleList,
    kCutFirstCycle,
    kOtherCard,
    kFutureCycle,
    kRepeatCharge,
    kReuseSequence,
    kOversizeReply
  };

  std::string CycleDates() const;
  std::optional<std::string> Cycle(int32_t date);
  std::string Interval(int32_t from, int32_t to);

  std::string m_tax_id;
  RpxBank::EntryLog m_on_charge;
  Fault m_fault = Fault::kNone;
  std::optional<EntryAlteration> m_entry_alteration;
};

}  // namespace zentor::testbank
