// Whole histories of two customers with folders of their own and in common, drawn at random and played
// through the real `zentor` and the test bank, checked after every run against the bank's ledgers.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/history.h"

namespace zentor {
namespace {

// A fixed set, so that CI runs the same histories each time; scripts/histories runs as many as asked.
constexpr int kHistories = 12;
constexpr uint64_t kSeed = 53;
// Those that move the bank between its servers take far longer, and are played by scripts/histories alone.
constexpr int kHistoriesAcrossMoves = 2;

TEST(Histories, KeepEachInstructionOnceWithTheBanksTerms) {
  EXPECT_TRUE(history::CheckHistories(history::StepKinds(), kHistories, kSeed));
}

// Messages go beside the instructions, and each is taken once however the runs end. The shapes of the
// bank's answers to payments and transfers are the first test's.
constexpr int kMailHistories = 4;
constexpr uint64_t kMailSeed = 57;

TEST(Histories, TakeEachMessageOnce) {
  std::vector<history::StepKind> kinds = history::StepKinds();
  std::erase_if(kinds,
                [](const history::StepKind& kind) { return kind.name == std::string("answer shape"); });
  std::ranges::move(history::MailStepKinds(), std::back_inserter(kinds));
  EXPECT_TRUE(history::CheckHistories(kinds, kMailHistories, kMailSeed));
}

// Alice's folders have her accounts at the hub's bank and her card at its card service as well, whose answers
// the histories shape too.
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

// The bank's profile names another of its servers, which numbers its instructions and payees on its own, or
// names the first one again.
class MoveServer : public history::Step {
 public:
  explicit MoveServer(std::string path) : m_path(std::move(path)) {}
  void apply(history::Model& /*model*/) const override {}
  void run(const history::Model& model, history::World& world) const override {
    const std::string first = world.Bank().Url();
    world.Bank().Order("profile url " + first.substr(0, first.rfind('/')) + m_path);
    world.last_model = nextState(model);
  }
  void show(std::ostream& out) const override { out << "bank: its profile names " << m_path; }

 private:
  std::string m_path;
};

std::vector<history::StepKind> WithMoves() {
  std::vector<history::StepKind> kinds = history::StepKinds();
  kinds.push_back({"the profile's address", 2, [](const history::Model& /*model*/) {
                     return std::optional(rc::gen::map(rc::gen::element<std::string>("/ofx", "/ofx2"),
                                                       [](std::string path) -> history::StepPtr {
                                                         return std::make_shared<const MoveServer>(path);
                                                       }));
                   }});
  return kinds;
}

TEST(Histories, KeepEachInstructionOnceWithTheBanksTermsAcrossMoves) {
  if (std::getenv("ZENTOR_HISTORIES") == nullptr) GTEST_SKIP() << "played by scripts/histories";
  EXPECT_TRUE(history::CheckHistories(WithMoves(), kHistoriesAcrossMoves, kSeed));
}

}  // namespace
}  // namespace zentor
