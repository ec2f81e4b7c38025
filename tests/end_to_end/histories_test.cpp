// Whole histories of two customers with folders of their own and in common, drawn at random and played
// through the real `zentor` and the test bank, checked after every run against the bank's ledgers.
#include <gtest/gtest.h>

#include "tests/support/history.h"

namespace zentor {
namespace {

// A fixed set, so that CI runs the same histories each time; scripts/histories runs as many as asked.
constexpr int kHistories = 12;
constexpr uint64_t kSeed = 53;

TEST(Histories, KeepEachInstructionOnceWithTheBanksTerms) {
  EXPECT_TRUE(history::CheckHistories(history::StepKinds(), kHistories, kSeed));
}

}  // namespace
}  // namespace zentor
