// What a host is offered when it has files imported. Storing the sets is tested with the import command.
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/host/app_session.h"
#include "engine/host/globals.h"
#include "engine/session/session_mgr.h"
#include "platform/ofx/objects/oe_envelopes.h"
#include "tests/support/host_test.h"
#include "tests/support/quiet_session.h"
#include "tests/support/statement_file.h"

namespace zentor {
namespace {

using testing::ElementsAre;

// A host that notes each offer and declines it.
class MessageSetImport : public HostTest, public QuietSession {
 protected:
  MessageSetImport() {
    InitGlobals(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, this, nullptr);
  }

  bool BeginMessageSet(BID bid, OEMessageSetRs& set, uintptr_t flag, std::string_view user) override {
    m_offers.push_back(fmt::format("{} {} {} {}", ToNumber(bid), set.GetTagName(), flag, user));
    return false;
  }
  bool BeginCCMessageSet(BID bid, OEMessageSetRs& set, uintptr_t flag, std::string_view user,
                         std::string_view text, int32_t value) override {
    return BeginMessageSet(bid, set, flag, fmt::format("{} {} {}", user, text, value));
  }

  static std::string FileOf(int bid, std::string_view user, std::string_view type) {
    return StatementFile{.signon_extras = fmt::format("<VARN.BID>{}<VARN.USERID>{}", bid, user),
                         .statements = {{.type = std::string(type), .transactions = Purchases(5)}}}
        .Text();
  }

  const std::string m_whole = FileOf(11, "ann", "CHECKING");
  const std::vector<std::string> m_files{
      Folder().Write("cut.ofx", m_whole.substr(0, m_whole.rfind("<STMTTRN>"))),
      Folder().PathOf("missing.ofx"), Folder().Write("first.ofx", m_whole),
      Folder().Write("second.ofx", FileOf(22, "bob", StatementFile::kCard))};
  std::vector<std::string> m_offers;
  SessionMgr m_manager;
};

TEST_F(MessageSetImport, OffersOnlyWholeFilesEachUnderItsOwnBank) {
  EXPECT_FALSE(m_manager.StartLocalMsgSetSessions(BID{5}, m_files, nullptr, /*add_to_summary=*/true, 7));
  EXPECT_THAT(m_offers, ElementsAre("11 BANKMSGSRSV1 7 ann", "22 CREDITCARDMSGSRSV1 7 bob"));
  EXPECT_EQ(m_manager.AbortConnection(nullptr), EBStatus::kMissingObject);
}

TEST_F(MessageSetImport, ACardImportKeepsItsFirstBank) {
  std::string user;
  EXPECT_FALSE(m_manager.StartLocalCCMsgSetSessions(kNoBID, m_files, nullptr, /*add_to_summary=*/true, 7, 3,
                                                    user, "Gold"));
  EXPECT_THAT(m_offers, ElementsAre("11 BANKMSGSRSV1 7 ann Gold 3", "11 CREDITCARDMSGSRSV1 7 ann Gold 3"));
  EXPECT_EQ(user, "ann");
}

}  // namespace
}  // namespace zentor
