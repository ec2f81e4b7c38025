#pragma once

#include <ctime>
#include <optional>

namespace zentor::testbank {

// The bank's clock. Whatever the bank does by the time reads it here, so that, read back from its ledger, the
// bank does everything at the time that it first did it.
std::time_t BankNow();

// Holds the clock at that time while it lives, or lets it run again for nothing.
class ClockHold {
 public:
  explicit ClockHold(std::optional<std::time_t> time);
  ClockHold(const ClockHold&) = delete;
  ClockHold& operator=(const ClockHold&) = delete;
  ~ClockHold();

  void Move(std::optional<std::time_t> time);
};

}  // namespace zentor::testbank
