#include <chrono>
#include <tuple>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "app/host/banks/banks.h"
#include "app/host/store/compaction.h"
#include "app/host/store/database.h"
#include "engine/host/app_class.h"
#include "engine/host/globals.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/transactions/tran_data_source.h"
#include "tests/support/accounts_test.h"
#include "tests/support/downloads.h"

namespace zentor {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class Accounts : public AccountsTest {
 protected:
  // As a statement item does. Gives the number that the user is told is new.
  int Deliver(SessionDataSrc source, const std::vector<DownloadedLine>& lines) const {
    ZEBBank store;
    EXPECT_TRUE(TranDataSource(m_checking, store).MarkSource(source, store));
    const auto list = TheAppClass().NewBankTransList(m_checking);
    list->SetTxSource(source);
    AppendLines(*list, lines);
    return list->AddToStorage(store);
  }

  std::vector<std::string> Listed(bool new_only = false) const {
    std::vector<std::string> fitids;
    for (const auto& entry : HostAccounts::Transactions(m_checking, new_only)) fitids.push_back(entry.fitid);
    return fitids;
  }
};

TEST_F(Accounts, AddingAgainUpdatesAndTwoAccountsNeverShareTheirKeys) {
  const auto again = HostAccounts::Add({m_bid, EBAccountType::kChecking, kRouting, "100-0001", "bob"});
  ASSERT_TRUE(again);
  EXPECT_EQ(std::pair(again->account, again->is_new), std::pair(m_checking, false));
  EXPECT_EQ(EBCache::SSNFromAcctRef(m_checking), "bob");
  EXPECT_TRUE(EBCache::IsAcctBillPayEnabled(m_checking, m_bid));

  const BID same_fid = BrandedBank{.bid = BID{20002}, .name = "Twin Bank"}.Store();
  const std::pair<NewAccount, std::string> refused[] = {
      {{same_fid, EBAccountType::kSavings, kRouting, "1000002"}, "Harbor Bank already"},
      {{m_bid, EBAccountType::kSavings, kRouting, std::string(27, '1')}, "account number"},
      {{m_bid, EBAccountType::kSavings, "1234567890", "1"}, "routing number"},
      {{.bid = m_bid, .type = EBAccountType::kCreditCard, .account_number = "1", .bill_pay = true},
       "credit card"},
      {{BID{5}, EBAccountType::kSavings, kRouting, "1"}, "not known"},
  };
  for (const auto& [account, reason] : refused) {
    const auto added = HostAccounts::Add(account);
    ASSERT_FALSE(added) << reason;
    EXPECT_THAT(added.Error().message, HasSubstr(reason));
  }
  EXPECT_EQ(HostAccounts::List().size(), 3);
}

TEST_F(Accounts, ReferencesPassOver255AndEndAt32767) {
  ASSERT_TRUE(GetHost().GetDatabase().SetCounter("record 953", 254));
  EXPECT_EQ(HostAccounts::NewReference(), 256);
  ASSERT_TRUE(GetHost().GetDatabase().SetCounter("record 953", 32766));
  EXPECT_EQ(HostAccounts::NewReference(), 32767);
  EXPECT_EQ(HostAccounts::NewReference(), kAccountNotFound);
}

TEST_F(Accounts, WhatIsImportedAndDownloadedIsListedOnceAndAnEqualPurchaseIsNotLost) {
  EXPECT_EQ(Deliver(SessionDataSrc::eDataSrcBrowser, {{"WEB1"}}), 1);
  EXPECT_EQ(*HostAccounts::Accept(GetHost(), m_checking), 1);
  EXPECT_EQ(Deliver(SessionDataSrc::eDataSrcDirect, {{"D1"}}), 0);
  EXPECT_THAT(Listed(), ElementsAre("D1"));
  EXPECT_THAT(Listed(/*new_only=*/true), IsEmpty());

  Deliver(SessionDataSrc::eDataSrcDirect, {{"D2"}});
  EXPECT_THAT(Listed(), ElementsAre("D1", "D2"));
  EXPECT_THAT(Listed(/*new_only=*/true), ElementsAre("D2"));
}

// Of two equal imports and one equal download, the import whose FITID the bank also sent, on another day, is
// the twin, and the other is listed.
TEST_F(Accounts, TheImportWhoseFitidWasDownloadedIsTheTwinWhateverItsDay) {
  Deliver(SessionDataSrc::eDataSrcBrowser, {{"WEB-A"}, {"WEB-B"}});
  Deliver(SessionDataSrc::eDataSrcDirect, {{"D1"}, {"WEB-B", -100, "LATER", "", {2003, 7, 20}}});
  EXPECT_THAT(Listed(), ElementsAre("D1", "WEB-A", "WEB-B"));
  EXPECT_EQ(HostAccounts::Transactions(m_checking).back().name, "LATER");
}

// A key holds the year in seven bits, which read as 2085 for 1985 and as 1990 for 2090: the transactions of
// 1985 and 2085 share their keys' day, and each is listed in its turn, the twin of one still once, new or
// not.
TEST_F(Accounts, TransactionsAreListedByTheirDayWhereTheirKeysCannotHoldIt) {
  Deliver(SessionDataSrc::eDataSrcDirect, {{"2003"},
                                           {"1985", -2500, "GROCER", "", {1985, 7, 16}},
                                           {"2085", -2500, "GROCER", "", {2085, 7, 16}},
                                           {"2090", -2500, "GROCER", "", {2090, 1, 5}},
                                           {"2084", -2500, "GROCER", "", {2084, 7, 16}}});
  Deliver(SessionDataSrc::eDataSrcBrowser, {{"WEB-1985", -2500, "GROCER", "", {1985, 7, 16}}});
  EXPECT_THAT(Listed(), ElementsAre("1985", "2003", "2084", "2085", "2090"));
  ASSERT_TRUE(HostAccounts::Accept(GetHost(), m_checking));

  Deliver(SessionDataSrc::eDataSrcDirect, {{"1984", -100, "CAFE", "", {1984, 2, 1}},
                                           {"2004", -100, "CAFE", "", {2004, 2, 1}},
                                           {"1985-B", -100, "CAFE", "", {1985, 7, 16}}});
  EXPECT_THAT(Listed(/*new_only=*/true), ElementsAre("1984", "1985-B", "2004"));
  EXPECT_THAT(Listed(), ElementsAre("1984", "1985", "1985-B", "2003", "2004", "2084", "2085", "2090"));

  // A reader that has gone, as `head` goes, is given nothing more: neither a held transaction nor one of its
  // own day.
  for (size_t wanted = 1; wanted < 8; ++wanted) {
    size_t given = 0;
    EXPECT_FALSE(HostAccounts::ForEachTransaction(m_checking, /*new_only=*/false,
                                                  [&](ListedTransaction&&) { return ++given < wanted; }));
    EXPECT_EQ(given, wanted);
  }
}

// More transactions than are held in memory are listed on another day than their keys': 1985 and 2085 share
// their keys' days, so each part of those held holds both years, and they come back merged, and whole.
TEST_F(Accounts, ManyTransactionsListedOnAnotherDayThanTheirKeysComeInTurnAndWhole) {
  using namespace std::chrono;
  const int count = static_cast<int>(HostAccounts::kHeldInMemory) + 1'500;
  std::vector<DownloadedLine> lines;
  for (int i = 0; i < count; ++i) {
    const year_month_day day{sys_days{year{i % 2 == 0 ? 1985 : 2085} / January / 1} + days{i * 7919 % 365}};
    lines.push_back({fmt::format("H{:05}", i),
                     -100 - i,
                     fmt::format("SHOP {}", i % 7),
                     "",
                     {static_cast<int>(day.year()), static_cast<int>(static_cast<unsigned>(day.month())),
                      static_cast<int>(static_cast<unsigned>(day.day()))}});
  }
  lines.push_back({"OWN", -1, "LATER", "", {2003, 7, 15}});
  Transaction transaction(GetHost().GetDatabase());
  ASSERT_EQ(StoreDownload(m_checking, lines), count + 1);

  std::vector<const DownloadedLine*> expected;
  for (const DownloadedLine& line : lines) expected.push_back(&line);
  std::ranges::stable_sort(expected, [](const DownloadedLine* a, const DownloadedLine* b) {
    return std::tuple(a->posted.Year(), a->posted.Month(), a->posted.Day(), a->fitid) <
           std::tuple(b->posted.Year(), b->posted.Month(), b->posted.Day(), b->fitid);
  });
  const std::vector<ListedTransaction> listed = HostAccounts::Transactions(m_checking);
  ASSERT_EQ(listed.size(), expected.size());
  for (size_t i = 0; i < listed.size(); ++i) {
    const DownloadedLine& line = *expected[i];
    ASSERT_EQ(std::tuple(listed[i].fitid, listed[i].amount, listed[i].name, listed[i].posted.Day(),
                         listed[i].accepted),
              std::tuple(line.fitid, OEPrecisionInteger(line.cents, 2), line.name, line.posted.Day(), false))
        << i;
  }
}

// Twins are counted once, equal imports beyond the downloads that they twin each count, and the other
// accounts' transactions not at all.
TEST_F(Accounts, TheCountInTheStoreIsTheNumberListed) {
  const auto count = [&] { return HostAccounts::CountTransactions(GetHost(), m_checking); };
  EXPECT_EQ(count(), 0);
  Deliver(SessionDataSrc::eDataSrcBrowser, {{"WEB1"}, {"WEB2"}, {"WEB3", -100}});
  EXPECT_EQ(*HostAccounts::Accept(GetHost(), m_checking), 3);
  Deliver(SessionDataSrc::eDataSrcBrowser, {{"WEB4", -100, "OTHER DAY", "", {2003, 7, 16}}});
  EXPECT_EQ(count(), 4);
  Deliver(SessionDataSrc::eDataSrcDirect, {{"D1"}, {"D2", -100, "CAFE", "", {2003, 7, 16}}, {"D3", -7}});
  StoreDownload(m_savings, {{"S1"}});
  EXPECT_THAT(Listed(), ElementsAre("D1", "D3", "WEB2", "WEB3", "D2"));
  EXPECT_EQ(count(), 5);
}

// Acceptance goes a batch at a time, through every new transaction once, and leaves the accepted alone.
TEST_F(Accounts, AcceptingTakesEveryNewTransactionHoweverMany) {
  std::vector<DownloadedLine> accepted;
  std::vector<DownloadedLine> waiting;
  for (int i = 0; i < 10; ++i) accepted.push_back({fmt::format("OLD{}", i)});
  for (int i = 0; i < 1'234; ++i) {
    waiting.push_back({fmt::format("NEW{:04}", i), -100 - i, "SHOP", "", {2003, 7, 1 + i % 28}});
  }
  Deliver(SessionDataSrc::eDataSrcDirect, accepted);
  ASSERT_EQ(*HostAccounts::Accept(GetHost(), m_checking), 10);
  Deliver(SessionDataSrc::eDataSrcDirect, waiting);
  const std::vector<std::string> before = Listed();

  EXPECT_EQ(*HostAccounts::Accept(GetHost(), m_checking), 1'234);
  EXPECT_THAT(Listed(/*new_only=*/true), IsEmpty());
  EXPECT_EQ(Listed(), before);
  EXPECT_EQ(*HostAccounts::Accept(GetHost(), m_checking), 0);
}

// Only the days with new transactions are read for the new ones, which must be what the whole list shows as
// new: imports that twin downloads of either state, an import whose FITID was downloaded on another day
// near it, and days of accepted transactions only.
TEST_F(Accounts, TheNewAreThoseThatTheWholeListShowsAsNew) {
  const auto new_in_whole_list = [&] {
    std::vector<std::string> fitids;
    for (const auto& entry : HostAccounts::Transactions(m_checking)) {
      if (!entry.accepted) fitids.push_back(entry.fitid + " " + entry.name);
    }
    return fitids;
  };
  const auto listed_new = [&] {
    std::vector<std::string> fitids;
    for (const auto& entry : HostAccounts::Transactions(m_checking, /*new_only=*/true)) {
      fitids.push_back(entry.fitid + " " + entry.name);
    }
    return fitids;
  };
  Deliver(SessionDataSrc::eDataSrcBrowser,
          {{"WEB1"}, {"WEB2", -100}, {"WEB3", -300, "SHOP", "", {2003, 7, 17}}});
  ASSERT_TRUE(HostAccounts::Accept(GetHost(), m_checking));
  const std::vector<DownloadedLine> deliveries[] = {
      {{"WEB4", -100, "CAFE", "", {2003, 7, 16}}, {"WEB-A", -700}, {"WEB-B", -700}},
      {{"D1"},
       {"D2", -100, "CAFE", "", {2003, 7, 16}},
       {"D3", -7},
       {"WEB-B", -700, "LATER", "", {2003, 7, 20}}},
      {{"D4", -300, "SHOP", "", {2003, 7, 17}}, {"D5", -9, "GROCER", "", {2003, 7, 18}}, {"D6", -700}},
  };
  for (size_t i = 0; i < std::size(deliveries); ++i) {
    Deliver(i == 0 ? SessionDataSrc::eDataSrcBrowser : SessionDataSrc::eDataSrcDirect, deliveries[i]);
    EXPECT_EQ(listed_new(), new_in_whole_list()) << i;
  }
  // The bank moved WEB-B to the 20th, and D6 is WEB-A.
  EXPECT_THAT(listed_new(), ElementsAre("D3 GROCER", "D6 GROCER", "D2 CAFE", "D5 GROCER", "WEB-B LATER"));
}

TEST_F(Accounts, MoreTransactionsThanSixteenBitsCountAreListed) {
  std::vector<DownloadedLine> lines(66'000);
  for (size_t i = 0; i < lines.size(); ++i) lines[i].fitid = "00000000000000000000" + std::to_string(i);
  Transaction transaction(GetHost().GetDatabase());
  EXPECT_EQ(StoreDownload(m_checking, lines), 66'000);
  EXPECT_EQ(Listed().size(), 66'000);
}

TEST_F(Accounts, RemovingEveryAccountLeavesNothingOfThemOrTheirBank) {
  Deliver(SessionDataSrc::eDataSrcDirect, {{"A"}});
  ZEBBank store;
  ASSERT_TRUE(store.SetStatementSPChanged(m_checking, true));
  const std::string account_text =
      EBCache::GetAcctEncDescriptor(&store, m_checking, RecordType::kSyncToken).value();
  ASSERT_TRUE(store.PutRecord({RecordType::kSyncToken, kAnyId, store.EncryptPIIString(account_text + " 561")},
                              {}, ZEB_SEARCH_METHOD::kAdd));

  GetHost().ConfirmRemoval();
  for (const AcctRef account : {m_checking, m_savings, m_card}) {
    EXPECT_TRUE(FindBank(m_bid));
    EXPECT_TRUE(HostAccounts::Remove(GetHost(), account));
  }
  std::vector<RecordType> left;
  for (auto step = store.FindNextRecord(Position::kFirst); !step->at_end;
       step = store.FindNextRecord(Position::kNext)) {
    left.push_back(step->name.type);
  }
  EXPECT_THAT(left, ElementsAre(RecordType::kAccountSetupSummary));
  EXPECT_FALSE(HostAccounts::Remove(GetHost(), m_card));
}

TEST_F(Accounts, CompactingKeepsRecordsPaymentsAndCounters) {
  StoreDownload(m_checking, {{"A"}});
  for (const RecordType type : {RecordType{910}, RecordType::kPayment}) {
    ASSERT_TRUE(ZEB().PutRecord({type, kAnyId, "000000002A"}, {}, ZEB_SEARCH_METHOD::kAdd));
  }
  Folder().Write("compacted.ZEL", "left by a run that was killed");

  const Outcome compacted = CompactDataFile(GetHost());
  ASSERT_TRUE(compacted) << compacted.Error().message;
  Reopen();
  EXPECT_THAT(Listed(), ElementsAre("A"));
  EXPECT_TRUE(ZEB().FindRecord({RecordType::kPayment}));
  EXPECT_FALSE(ZEB().FindRecord({RecordType{910}}));
  EXPECT_EQ(HostAccounts::NewReference(), 4);
  EXPECT_FALSE(Folder().Has("compacted.ZEL"));
}

}  // namespace
}  // namespace zentor
