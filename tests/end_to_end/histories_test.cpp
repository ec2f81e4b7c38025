// Whole histories of two customers with folders of their own and in common, drawn at random and played
// through the real `zentor` and the test bank, checked after every run against the bank's ledgers.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/history.h"

namespace zentor {
namespace {

// A fixed set, so that CI runs the same histories each time; scripts/histories runs as many as asked.
constexpr int kHistories = 9;
constexpr uint64_t kSeed = 53;

TEST(Histories, KeepEachInstructionOnceWithTheBanksTerms) {
  EXPECT_TRUE(history::CheckHistories(history::StepKinds(), kHistories, kSeed));
}

// Alice's folders have her accounts at the hub's bank as well, whose answers the histories shape too.
constexpr int kHubHistories = 4;
constexpr uint64_t kHubSeed = 54;

// The test bank's own answer shapes are the other test's; and a folder restored from a backup cannot learn
// what it sent the hub after the backup was made, since the hub has no synchronisation.
TEST(Histories, KeepEachHubInstructionAndStatementLineOnce) {
  std::vector<history::StepKind> kinds = history::StepKinds();
  std::erase_if(kinds, [](const history::StepKind& kind) {
    return std::ranges::count(std::vector<std::string>{"answer shape", "back up", "restore"}, kind.name) > 0;
  });
  std::ranges::move(history::HubStepKinds(), std::back_inserter(kinds));
  EXPECT_TRUE(history::CheckHistories(kinds, kHubHistories, kHubSeed, /*hub=*/true));
}

}  // namespace
}  // namespace zentor
