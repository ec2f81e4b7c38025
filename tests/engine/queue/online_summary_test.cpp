#include "engine/queue/online_summary.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

#include "engine/core/tag_buff.h"
#include "engine/host/host_text.h"
#include "tests/support/host_test.h"

namespace zentor {
namespace {

using testing::ElementsAre;
using Item = std::pair<SummaryTag, std::string>;

class Summary : public HostTest {
 protected:
  // The items after the title, the time and the bank.
  std::vector<Item> Build() {
    EBStatus status = EBStatus::kOk;
    m_summary.BuildSummary(status, m_built);
    std::vector<Item> items;
    for (const TagItem& item : m_built.Items()) items.emplace_back(item.Tag<SummaryTag>(), item.Text());
    return {items.begin() + 3, items.end()};
  }

  OnlineSummary m_summary;
  TagBuff m_built;
};

TEST_F(Summary, SplitsTextAndKeepsOnlyTheLastEmptyPiece) {
  SummaryList list;
  list.FormatMultiLine("one\n\ntwo\n");
  EXPECT_THAT(list.GetLines(), ElementsAre("one", "two", ""));
}

TEST_F(Summary, PutsErrorsFirstAndAGapBeforeEachLaterSection) {
  m_summary.List(SummaryCategory::kTransfers).AddEntry("moved");
  m_summary.List(SummaryCategory::kTransfers).AddToCount();
  m_summary.SetSessionErrorText("failed");

  using enum SummaryTag;
  EXPECT_THAT(Build(),
              ElementsAre(Item(kCountLine, FormatText(TextId::kSummaryOneError, 1)),
                          Item(kHeading, DODGS(TextId::kSummaryErrorsHeading)), Item(kLine, ""),
                          Item(kLine, "failed"), Item(kCountLine, FormatText(TextId::kSummaryTransfers, 2)),
                          Item(kLine, ""), Item(kHeading, DODGS(TextId::kSummaryTransfersHeading)),
                          Item(kLine, ""), Item(kLine, "moved")));
}

TEST_F(Summary, ShowsOnlyAStatusWhenThereIsNothingToList) {
  using enum EBStatus;
  using enum DisplaySetting;
  const struct {
    EBStatus before;
    int statements;
    int new_transactions;
    DisplaySetting display;
    EBStatus after;
  } cases[] = {
      {kOk, 0, 0, kNothing, kOk},
      {kCancelled, 0, 0, kNothing, kOk},
      {kSkipSummary, 1, 5, kNothing, kSkipSummary},
      {kTimedOut, 0, 0, kStatusOnly, kTimedOut},
      {kOk, 1, 0, kStatusOnly, kNoNewTransactions},
      {kOk, 2, 65'536, kSummary, kOk},
  };
  for (const auto& each : cases) {
    OnlineSummary summary;
    summary.List(SummaryCategory::kStatements).AddToCount(each.statements);
    summary.AddNewTransactions(each.new_transactions);
    EBStatus status = each.before;
    TagBuff built;
    std::string text;
    EXPECT_EQ(summary.BuildSummary(status, built, &text), each.display) << ToNumber(each.before);
    EXPECT_EQ(status, each.after);
    EXPECT_EQ(!text.empty(), each.display == kStatusOnly);
  }
}

TEST_F(Summary, IsCutWithOneNoticeWhenItDoesNotFit) {
  for (int i = 0; i < 200; ++i) {
    m_summary.SetSessionErrorText(std::string(600, 'e'));
    m_summary.List(SummaryCategory::kTransfers).AddEntry(std::string(600, 't'));
  }
  const std::vector<Item> items = Build();
  EXPECT_EQ(items[3].second, std::string(500, 'e'));
  EXPECT_EQ(std::ranges::count(items, Item(SummaryTag::kLine, DODGS(TextId::kSummaryTruncated))), 1);
}

TEST_F(Summary, ComesBackFromItsFileByteForByte) {
  TagBuff restored;
  EXPECT_FALSE(OnlineSummary::RestoreSummary(BID{7}, 0, restored));

  m_summary.SetSessionErrorText("failed");
  Build();
  ASSERT_TRUE(OnlineSummary::SaveSummary(BID{7}, 0, m_built));
  ASSERT_TRUE(OnlineSummary::RestoreSummary(BID{7}, 0, restored));
  EXPECT_EQ(AsText(restored.Bytes()), AsText(m_built.Bytes()));
}

TEST_F(Summary, IsNotSavedWhenItsFileOpensButCannotBeWritten) {
  std::filesystem::create_symlink("/dev/full", Folder().PathOf("SUMMARY.DAT"));
  m_summary.SetSessionErrorText("failed");
  Build();
  EXPECT_FALSE(OnlineSummary::SaveSummary(BID{7}, 0, m_built));
}

}  // namespace
}  // namespace zentor
