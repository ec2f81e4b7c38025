/*
 * One held time, shared by every hold, stands in for the system's clock; ending a hold clears it,
 * so holds do not nest.
 */
#include "testbank/clock.h"

namespace zentor::testbank {
namespace {

std::optional<std::time_t> g_held;

}  // namespace

std::time_t BankNow() {
  return g_held.value_or(std::time(nullptr));
}

ClockHold::ClockHold(std::optional<std::time_t> time) {
  g_held = time;
}

ClockHold::~ClockHold() {
  g_held.reset();
}

void ClockHold::Move(std::optional<std::time_t> time) {
  g_held = time;
}

}  // namespace zentor::testbank
