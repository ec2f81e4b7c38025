// Whole histories of two customers with folders of their own and in common, drawn at random and played
// through the real `zentor` and the test bank, checked after every run against the bank's ledgers.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "tests/support/history.h"

namespace zentor {
namespace {

// A fixed set, so that CI runs the same histories each time; scripts/histories runs as many as asked.
constexpr int kHistories = 12;
constexpr uint64_t kSeed = 53;
// Those that move the bank between its servers are played by scripts/histories alone.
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
constexpr std::string_view kHubMoves = "the hub's bank moves";

// The test bank's own answer shapes are the other test's; and a folder restored from a backup cannot learn
// what it sent the hub after the backup was made, since the hub has no synchronisation. Those in which the
// hub's bank moves are played by scripts/histories alone.
std::vector<history::StepKind> HubKinds(bool moves) {
  std::vector<history::StepKind> kinds = history::StepKinds();
  std::erase_if(kinds, [](const history::StepKind& kind) {
    return std::ranges::count(
               std::vector<std::string>{"answer shape", "the terms of another", "back up", "restore"},
               kind.name) > 0;
  });
  std::ranges::move(history::HubStepKinds(), std::back_inserter(kinds));
  if (!moves) {
    std::erase_if(kinds, [](const history::StepKind& kind) {
      return std::string_view(kind.name).starts_with(kHubMoves);
    });
  }
  return kinds;
}

TEST(Histories, KeepEachHubInstructionAndStatementLineOnce) {
  EXPECT_TRUE(history::CheckHistories(HubKinds(/*moves=*/false), kHubHistories, kHubSeed, /*hub=*/true));
}

TEST(Histories, KeepEachHubInstructionOnceAsTheHubsBankMovesToOfxAndBack) {
  if (std::getenv("ZENTOR_HISTORIES") == nullptr) GTEST_SKIP() << "played by scripts/histories";
  EXPECT_TRUE(history::CheckHistories(HubKinds(/*moves=*/true), kHubHistories, kHubSeed, /*hub=*/true));
}

// The bank moves to another of its servers, which numbers its instructions and payees on its own, or back
// to the first one, in one of the ways that a customer meets: its branding's address alone, a move message
// with the new address as the branding's or as the message's own, the profile's address alone or with a new
// provider.
class MoveServer : public history::Step {
 public:
  enum class Way { kBranding, kMessage, kMessagesAddress, kProfile, kProfileAndProvider };
  MoveServer(Way way, std::string path) : m_way(way), m_path(std::move(path)) {}
  void apply(history::Model& /*model*/) const override {}
  void run(const history::Model& model, history::World& world) const override {
    const std::string first = world.Bank().Url();
    const std::string url = first.substr(0, first.rfind('/')) + m_path;
    world.MoveBank(Orders(url));
    world.last_model = nextState(model);
  }
  void show(std::ostream& out) const override {
    static constexpr const char* kWays[] = {"its branding names", "a move message names",
                                            "a move message's own address is", "its profile names",
                                            "a new provider's profile names"};
    out << "bank: " << kWays[static_cast<int>(m_way)] << " " << m_path;
  }

 private:
  std::vector<std::string> Orders(const std::string& url) const {
    switch (m_way) {
      case Way::kBranding: return {"brand move \"\"", "brand move-url \"\"", "brand url " + url};
      case Way::kMessage: return {"brand move-url \"\"", "brand move \"We are moving.\"", "brand url " + url};
      case Way::kMessagesAddress: return {"brand move \"We are moving.\"", "brand move-url " + url};
      case Way::kProfile: return {"profile url " + url};
      case Way::kProfileAndProvider:
        return {"profile url " + url, fmt::format("profile provider \"{}\"",
                                                  m_path == "/ofx" ? "Zentor Services" : "New Services")};
    }
    return {};
  }

  Way m_way;
  std::string m_path;
};

// The bank goes to a server for a spell, in which a folder goes online there, and comes back: a folder that
// stayed away all the while has only its old news of the server that it comes back to, and one that went
// along has to learn there what the others did meanwhile.
class SpellAtAnotherServer : public history::Step {
 public:
  SpellAtAnotherServer(MoveServer::Way way, std::string there, std::string back, size_t folder)
      : m_there(way, std::move(there)), m_back(way, std::move(back)), m_online(history::OnlineStep(folder)) {}
  void checkPreconditions(const history::Model& model) const override { m_online->checkPreconditions(model); }
  void apply(history::Model& model) const override { m_online->apply(model); }
  void run(const history::Model& model, history::World& world) const override {
    m_there.run(model, world);
    m_online->run(model, world);
    const history::Model during = world.last_model;
    m_back.run(during, world);
  }
  void show(std::ostream& out) const override {
    m_there.show(out);
    out << ", then ";
    m_online->show(out);
    out << ", then ";
    m_back.show(out);
  }

 private:
  MoveServer m_there;
  MoveServer m_back;
  history::StepPtr m_online;
};

std::vector<history::StepKind> WithMoves() {
  std::vector<history::StepKind> kinds = history::StepKinds();
  kinds.push_back({"a move", 2, [](const history::Model& /*model*/) {
                     return std::optional(rc::gen::apply(
                         [](MoveServer::Way way, std::string path) -> history::StepPtr {
                           return std::make_shared<const MoveServer>(way, std::move(path));
                         },
                         rc::gen::element(MoveServer::Way::kBranding, MoveServer::Way::kMessage,
                                          MoveServer::Way::kMessagesAddress, MoveServer::Way::kProfile,
                                          MoveServer::Way::kProfileAndProvider),
                         rc::gen::element<std::string>("/ofx", "/ofx2")));
                   }});
  kinds.push_back({"a spell at another server", 1, [](const history::Model& model) {
                     return std::optional(rc::gen::apply(
                         [](MoveServer::Way way, bool second, size_t folder) -> history::StepPtr {
                           return std::make_shared<const SpellAtAnotherServer>(
                               way, second ? "/ofx2" : "/ofx", second ? "/ofx" : "/ofx2", folder);
                         },
                         rc::gen::element(MoveServer::Way::kBranding, MoveServer::Way::kMessage,
                                          MoveServer::Way::kMessagesAddress, MoveServer::Way::kProfile),
                         rc::gen::arbitrary<bool>(), rc::gen::inRange<size_t>(0, model.folders.size())));
                   }});
  return kinds;
}

TEST(Histories, KeepEachInstructionOnceWithTheBanksTermsAcrossMoves) {
  if (std::getenv("ZENTOR_HISTORIES") == nullptr) GTEST_SKIP() << "played by scripts/histories";
  EXPECT_TRUE(
      history::CheckHistories(WithMoves(), kHistoriesAcrossMoves, kSeed, /*hub=*/false, /*branded=*/true));
}

}  // namespace
}  // namespace zentor
