/*
 * Exercises the storage of downloaded bank and card transactions and of the statement records
 * beside them. A typical test stores a batch of lines, reads the account back through a fresh list
 * and compares either the raw record keys or a short text for each transaction. Storing the same
 * batch again shows whether a transaction is recognised, since the count returned covers just what
 * was newly added. Later tests write bodies in the older layouts by hand and check what the
 * conversions make of them. Some calls take no store at all, yet their effects are read through
 * m_store, so both work on the same database.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>

#include "engine/store/accounts/et_setup.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/transactions/bank_statement_closing.h"
#include "engine/store/transactions/bank_statement_interval.h"
#include "engine/store/transactions/cc_statement_closing.h"
#include "engine/store/transactions/tran_data_source.h"
#include "tests/support/accounts_test.h"
#include "tests/support/downloads.h"

namespace zentor {
namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// A number that no account in these tests has. It differs from kNoAccount, which reads back
// transactions without naming an account.
constexpr AcctRef kUnknownAccount = 99;

class Downloads : public AccountsTest {
 protected:
  // Returns the keys as they are stored, with the account part still encrypted, so a test can
  // compare the exact text or just the end of a key.
  std::vector<std::string> KeysOf(RecordType type) {
    std::vector<std::string> keys;
    for (const StoredRecord& record : m_store.Walk(type)) keys.push_back(record.name.key);
    return keys;
  }

  // Builds a new list on each call, so the result shows what is in the store and not what an
  // earlier list still holds in memory. The result of the read is dropped: a failed read shows up
  // as an unexpected list.
  std::unique_ptr<BankTransList> ReadBack(AcctRef account, bool new_only = false) {
    auto list = std::make_unique<BankTransList>(account);
    list->ReadTransactionsFromStorage(m_store, new_only);
    return list;
  }

  // Each as "FITID amount memo", with a star once it is accepted.
  std::vector<std::string> Stored(AcctRef account) {
    // With an empty memo the line ends in a space, as in "A -25.00 ", and the expected texts must
    // keep it.
    std::vector<std::string> lines;
    const auto list = ReadBack(account);
    for (int i = 0; i < list->GetNumTrans(); ++i) {
      const BankTrans& item = *list->GetTrans(i);
      lines.push_back(fmt::format("{} {} {}{}", item.GetFITId().View(), item.GetSignedAmount().ToString(),
                                  item.GetMemo().View(), item.IsProcessed() ? "*" : ""));
    }
    return lines;
  }

  // Stores an interval with the balance date of the former provider and a next request on 16 July
  // 2003, then marks the account as changed. The ASSERT macros return from this helper only, so a
  // test goes on after a failure here. Passing an empty OEDateTime leaves the former balance
  // without a date.
  void MarkProviderChanged(const OEDateTime& last_balance_date) {
    BankStatementInterval interval(m_checking);
    interval.SetLedgerBalanceDate(last_balance_date);
    interval.SetNextRequestDate({2003, 7, 16});
    ASSERT_TRUE(interval.Store(m_store));
    ASSERT_TRUE(m_store.SetStatementSPChanged(m_checking, true));
  }

  ZEBBank m_store;
};

TEST_F(Downloads, AcceptingMovesTheOneRecordAndNeitherStateIsStoredAgain) {
  // The account text is FID, routing number, type and account number, with the number padded to 26
  // characters: 7 digits and 19 spaces. It is encrypted as a whole before it becomes the start of
  // the key.
  const std::string account_text =
      m_store.EncryptString("4321-123456780-00-1000001" + std::string(19, ' '), RecordType::kTransaction);
  EXPECT_EQ(StoreDownload(m_checking, {{"T1001"}}), 1);
  // The first figure after the account is 0 while the transaction is new and becomes 1 once it is
  // accepted. After it come the day, 01775 for 15 July 2003, and the FITID.
  EXPECT_THAT(KeysOf(RecordType::kTransaction), ElementsAre(account_text + " 0 1 01775T10010"));
  EXPECT_EQ(StoreDownload(m_checking, {{"T1001"}}), 0);

  const auto list = ReadBack(m_checking);
  list->GetMinTrans(0)->MarkProcessed();
  // The list holds one transaction, so index 1 is out of range and must be refused, while index 0
  // is written.
  EXPECT_FALSE(list->UpdateTransactionsInStorage(1));
  EXPECT_TRUE(list->UpdateTransactionsInStorage(0));
  // A single key is left, so accepting replaced the record under its old key instead of adding a
  // second one. The next download still stores nothing, which means the search has to cover
  // accepted records as well as new ones.
  EXPECT_THAT(KeysOf(RecordType::kTransaction), ElementsAre(account_text + " 1 1 01775T10010"));
  EXPECT_EQ(StoreDownload(m_checking, {{"T1001"}}), 0);
  EXPECT_EQ(ReadBack(m_checking, /*new_only=*/true)->GetNumTrans(), 0);

  // The list keeps the transaction in memory after its record is gone. Writing it back must then
  // fail and not bring the record back.
  ASSERT_TRUE(list->DeleteTransactionFromStorage(0));
  EXPECT_FALSE(list->UpdateTransactionsInStorage(BankTransList::kEveryTransaction));
}

TEST_F(Downloads, SignsSurviveOnEveryKindOfAccount) {
  const AcctRef credit_line = Add({m_bid, EBAccountType::kCreditLine, kRouting, "77", kUser});
  for (const AcctRef account : {m_checking, m_card, credit_line}) {
    // Amounts are given in hundredths, so -2500 must read back as -25.00. The zero shows that an
    // amount with no sign to keep survives too.
    StoreDownload(account, {{"A", -2500}, {"B", 1999}, {"C", 0}});
    EXPECT_THAT(Stored(account), ElementsAre("A -25.00 ", "B 19.99 ", "C 0.00 ")) << account;
  }
}

// Two lines share the FITID A. The later one, -3.00, wins, the earlier is flagged as a duplicate
// in the list, and the count is 2 and not 3. A is read back ahead of B although the surviving A
// was downloaded last, so the order read is not the download order.
TEST_F(Downloads, OnlyTheLastOfEqualFITIDsIsStored) {
  BankTransList list(m_checking);
  AppendLines(list, {{"A", -100}, {"B", -200}, {"A", -300}});
  EXPECT_EQ(list.AddToStorage(m_store), 2);
  EXPECT_TRUE(list.GetDownloadedTrans(0)->IsDuplicate());
  EXPECT_THAT(Stored(m_checking), ElementsAre("A -3.00 ", "B -2.00 "));
}

TEST_F(Downloads, LongFITIDsThatShareAKeyAreToldApart) {
  // The two FITIDs have 21 characters and differ only in the last one.
  const std::string first = "123456789012345678901";
  const std::string second = "123456789012345678902";
  EXPECT_EQ(StoreDownload(m_checking, {{first}}), 1);
  EXPECT_EQ(StoreDownload(m_checking, {{first}, {second}}), 1);
  // Both keys end alike, in 1, although the second FITID ends in 2. The key therefore cannot tell
  // the two apart, and the full FITID in the record has to decide.
  EXPECT_THAT(KeysOf(RecordType::kTransaction), testing::Each(EndsWith("01775123456789012345678901")));

  const auto list = ReadBack(m_checking);
  // Updating and deleting are tried on the second of two records with the same key ending. If
  // either went by the key alone, the star or the deletion could land on the first record.
  list->GetTrans(1)->MarkProcessed();
  ASSERT_TRUE(list->UpdateTransactionsInStorage(1));
  EXPECT_THAT(Stored(m_checking), ElementsAre(first + " -25.00 ", second + " -25.00 *"));
  // The order is turned round on purpose, so that a match cannot depend on the position in the
  // download.
  EXPECT_EQ(StoreDownload(m_checking, {{second}, {first}}), 0);

  ASSERT_TRUE(list->DeleteTransactionFromStorage(1));
  EXPECT_THAT(Stored(m_checking), ElementsAre(first + " -25.00 "));
}

// Without a FITID, a transaction is recognised by its contents, and each stored one can answer for
// just one downloaded line. Two equal purchases are thus both kept, and a repeat of the same
// statement adds none. The refund has the opposite sign and counts as new.
TEST_F(Downloads, EqualPurchasesWithoutFITIDAreEachStoredOnce) {
  const DownloadedLine morning{"", -350, "CAFE", "morning"};
  const DownloadedLine noon{"", -350, "CAFE", "noon"};
  const DownloadedLine refund{"", 350, "CAFE"};
  EXPECT_EQ(StoreDownload(m_card, {morning, noon}), 2);
  EXPECT_EQ(StoreDownload(m_card, {morning, noon}), 0);
  EXPECT_EQ(StoreDownload(m_card, {refund, morning, noon}), 1);

  // Writing back what is accepted already must not take its twin along.
  const auto list = ReadBack(m_card);
  list->GetTrans(1)->MarkProcessed();
  ASSERT_TRUE(list->UpdateTransactionsInStorage(1));
  // The second update writes the whole list, including the purchase that was accepted a moment
  // ago. The morning purchase must still come back without a star.
  ASSERT_TRUE(list->UpdateTransactionsInStorage(BankTransList::kEveryTransaction));
  ASSERT_TRUE(list->DeleteTransactionFromStorage(2));
  EXPECT_THAT(Stored(m_card), ElementsAre(" -3.50 morning", " -3.50 noon*"));
  // Two purchases are stored and three equal lines arrive. The first two are used up as matches,
  // so the third counts as a further purchase.
  EXPECT_EQ(StoreDownload(m_card, {morning, noon, noon}), 1);
}

TEST_F(Downloads, CardLinesAreToldApartByTheirSequenceStrings) {
  // Each line is opened with NewTransaction, filled through the setters for the current one and
  // closed with PutCurrTrans, in that order. The four lines differ in nothing but the sequence
  // string.
  const auto store_lines = [this] {
    ZACBankTransList list(m_card);
    for (const char* sequence : {"S1", "S2", "S1", ""}) {
      EXPECT_NE(list.NewTransaction(), nullptr);
      list.SetCurrSeqStr(sequence);
      list.SetCurrPostingDate({2003, 7, 15});
      EXPECT_TRUE(list.PutCurrTrans());
    }
    return list.AddToStorage(m_store);
  };
  // S1 comes twice, so four lines make three records. On the second run S1 and S2 are known by
  // their strings, while the line with an empty string has nothing to be recognised by and is
  // stored again.
  EXPECT_EQ(store_lines(), 3);
  // The sequence string is padded on the left, so S2 stands at the very end of the key.
  EXPECT_THAT(KeysOf(RecordType::kTransaction),
              testing::Contains(EndsWith("0177500000 " + std::string(15, ' ') + "S2")));
  EXPECT_EQ(store_lines(), 1);
}

TEST_F(Downloads, OnlyAFITIDThatIsASequenceNumberBecomesOne) {
  const BID bid = BrandedBank{.bid = BID{20002},
                              .name = "Relay Bank",
                              .fid = "5555",
                              .protocol = OEVarnRPXFlag::kRpxOverOfx,
                              .provider = "CHECKFREE"}
                      .Store();
  const AcctRef account = Add({bid, EBAccountType::kChecking, "999999992", "5", kUser});
  // The values probe the edges of reading a FITID as a number. 65578 is 65536 + 42, so cut to 16
  // bits it would collide with 0042, and 42A merely begins with a number. All five must stay
  // apart, and all five must be recognised on the second download.
  const std::vector<DownloadedLine> lines = {{"0042"}, {"65578"}, {"42A"}, {"ABC"}, {"DEF"}};
  EXPECT_EQ(StoreDownload(account, lines), 5);
  EXPECT_EQ(StoreDownload(account, lines), 0);
  const auto list = ReadBack(account);
  // 0042 has become the sequence number 42 and is no longer kept as a FITID.
  EXPECT_EQ(list->GetTrans(0)->GetSeqNumber(), 42);
  EXPECT_TRUE(list->GetTrans(0)->GetFITId().IsEmpty());
}

TEST_F(Downloads, AfterAProviderChangeEachStoredTransactionMatchesOnce) {
  StoreDownload(m_checking, {{"OLD1"}});
  MarkProviderChanged({2003, 7, 15});
  // The interval holds 16 July as the next request, but while the provider mark is set the store
  // answers 0.
  EXPECT_EQ(m_store.GetNextRequestDate(m_checking), 0);

  // EARLIER was posted on 14 July, before the former provider's balance of 15 July, and is left
  // out. NEW1 matches the stored OLD1, which is then used up, so NEW2 is the one new record and
  // the count is 1.
  EXPECT_EQ(StoreDownload(m_checking, {{.fitid = "EARLIER", .posted = {2003, 7, 14}}, {"NEW1"}, {"NEW2"}}),
            1);
  // The stored one takes the new provider's FITID, which its later statements bring again.
  EXPECT_THAT(Stored(m_checking), ElementsAre("NEW1 -25.00 ", "NEW2 -25.00 "));
  // A download stored without failure clears the mark, and the date kept in the interval counts
  // again: 1058313600 is midnight UTC on 16 July 2003.
  EXPECT_FALSE(m_store.HasStatementSPChanged(m_checking));
  EXPECT_EQ(m_store.GetNextRequestDate(m_checking), 1058313600);
  EXPECT_EQ(StoreDownload(m_checking, {{"NEW1"}, {"NEW2"}}), 0);

  // Without the former provider's balance, each transaction is compared.
  MarkProviderChanged(OEDateTime());
  // Two transactions are stored, NEW1 and NEW2, with the same day and amount as the three that
  // arrive. Each answers once, which leaves one of the three to be added.
  EXPECT_EQ(StoreDownload(m_checking, {{"OLD1"}, {"NEW3"}, {"NEW4"}}), 1);
}

TEST_F(Downloads, ARefusedTransactionIsReportedAndKeepsTheProviderMark) {
  MarkProviderChanged({2003, 7, 1});
  BankTransList list(m_checking);
  // The memo of 70,000 characters makes the first transaction too large to store. The second must
  // still be stored, and the failure has to stay visible in the list.
  AppendLines(list, {{.fitid = "HUGE", .memo = std::string(70'000, 'x')}, {"SMALL"}});
  EXPECT_EQ(list.AddToStorage(m_store), 1);
  EXPECT_TRUE(list.HasStoreFailed());
  // The mark is kept because part of the download is missing. If it were cleared, a later download
  // would no longer be compared with the former provider's transactions.
  EXPECT_TRUE(m_store.HasStatementSPChanged(m_checking));
}

TEST_F(Downloads, AnUnknownAccountReadsAndStoresNothing) {
  StoreDownload(m_checking, {{"A"}});
  BankTransList list(kUnknownAccount);
  EXPECT_FALSE(list.ReadTransactionsFromStorage(m_store, /*new_only=*/false));
  AppendLines(list, {{"B"}});
  EXPECT_EQ(list.AddToStorage(m_store), 0);
  EXPECT_TRUE(list.HasStoreFailed());
  EXPECT_FALSE(BankStatementInterval(kUnknownAccount).Store(m_store));
  EXPECT_FALSE(CCStatementClosing(kUnknownAccount).Store(m_store));
  EXPECT_FALSE(m_store.SetStatementSPChanged(kUnknownAccount, true));
  // kNoAccount is not treated as an unknown account: the read finds the transaction stored for the
  // checking account.
  EXPECT_EQ(ReadBack(kNoAccount)->GetNumTrans(), 1);
}

TEST_F(Downloads, AnotherSourcesTransactionAnswersOnceAndOnlyForItsDay) {
  StoreDownload(m_checking, {{"D1"}});
  // Both marks go into one record for the account, as the single key shows.
  TranDataSource sources(m_checking, m_store);
  ASSERT_TRUE(sources.MarkSource(SessionDataSrc::eDataSrcDirect, m_store));
  ASSERT_TRUE(sources.MarkSource(SessionDataSrc::eDataSrcReceiver, m_store));
  EXPECT_THAT(KeysOf(RecordType::kDownloadSources), ElementsAre(EndsWith(" 00010")));

  BankTransList list(m_checking);
  list.SetTxSource(SessionDataSrc::eDataSrcReceiver);
  // D1 is stored with -25.00 on 15 July. F1 has the opposite sign and F2 another day, so neither
  // matches. F3 matches and uses D1 up, which leaves nothing for F4.
  AppendLines(list, {{"F1", 2500}, {.fitid = "F2", .posted = {2003, 7, 16}}, {"F3"}, {"F4"}});
  std::vector<bool> answers;
  for (int i = 0; i < 4; ++i) {
    BankTrans& downloaded = *list.GetDownloadedTrans(i);
    // The question is put directly here, without AddToStorage, so the test itself sets the account
    // and the download flag on each transaction.
    downloaded.SetAcctRef(m_checking);
    downloaded.SetDownloadFlag(true);
    answers.push_back(list.IsTranStoredForOtherSrc(m_store, downloaded));
  }
  EXPECT_THAT(answers, ElementsAre(false, false, true, false));
}

TEST_F(Downloads, NoKeyOrSetUpRecordHoldsPersonalDataInTheClear) {
  StoreDownload(m_checking, {{"A"}});
  MarkProviderChanged({2003, 7, 1});
  ASSERT_TRUE(TranDataSource(m_checking, m_store).MarkSource(SessionDataSrc::eDataSrcDirect, m_store));
  ASSERT_TRUE(BankStatementClosing(m_checking).Store(m_store));
  ASSERT_TRUE(CCStatementClosing(m_card).Store(m_store));

  // The steps above exist to leave records of these types behind. The check for an empty result
  // matters: without it, a type with no records would pass the search for clear text unnoticed.
  for (const int16_t type : {942, 953, 956, 980, 981, 1004, 1020, 1025, 1026}) {
    const auto records = m_store.LoadAll({RecordType{type}});
    EXPECT_THAT(records, Not(IsEmpty())) << type;
    for (const StoredRecord& record : records) {
      for (const char* secret : {"1000001", "4000000001000003", kRouting, kUser}) {
        // Key and body are searched together, since either could carry an account number, a
        // routing number or a user ID.
        EXPECT_THAT(record.name.key + std::string(AsText(record.body)), Not(HasSubstr(secret))) << type;
      }
    }
  }
}

TEST_F(Downloads, ANewBrokerIDTakesTheAccountsRecordsAlong) {
  const AcctRef fund = Add({m_bid, EBAccountType::kInvestment, "old.example", "F-1", kUser});
  // The two FITIDs differ in their thirteenth and last character only, so both records must
  // survive the move as separate ones.
  StoreDownload(fund, {{"1234567890123"}, {"1234567890124"}});
  ASSERT_TRUE(BankStatementInterval(fund).Store(m_store));
  ASSERT_TRUE(TranDataSource(fund, m_store).MarkSource(SessionDataSrc::eDataSrcDirect, m_store));

  // The broker ID is part of the account text, and that text is part of the keys. Records left
  // under the old text could no longer be found, so transactions, interval and sources have to
  // move together.
  EXPECT_TRUE(EtSetup().SetBrokerIDForBrandIDAccts(m_bid, "new.example"));
  EXPECT_THAT(EBCache::AcctRefToString(fund), testing::Optional(HasSubstr("new.example")));
  EXPECT_EQ(Stored(fund).size(), 2);
  EXPECT_TRUE(m_store.GetAcctInfo(fund));
  EXPECT_TRUE(TranDataSource(fund, m_store).HasSource(SessionDataSrc::eDataSrcDirect));
  // Three accounts of the fixture and the fund make four, so the set-up record was replaced and
  // not added a second time.
  EXPECT_EQ(KeysOf(RecordType::kAccountSetup).size(), 4);
}

TEST_F(Downloads, TheOlderTransactionLayoutIsRead) {
  // Writes the fields under the tag numbers of the older layout. The check number and the code
  // 5411 go in as integers and must come out as text.
  TagBuff body;
  body.Write(3, uint16_t{1774});
  body.Write(4, "GROCER");
  body.Write(5, int32_t{1234});
  body.Write(11, uint16_t{5411});
  body.Write(19, int32_t{1001});
  body.Write(32, uint16_t{1775});
  body.Write(37, uint16_t{7});
  body.Write(38, int16_t{5});
  body.Write(39, "db");
  body.Write(40, "weekly");

  for (const AcctRef account : {m_checking, m_card}) {
    BankTrans old(account);
    old.ConvertV5ToV6(body.Bytes(), TxProcessState::kProcessed);
    // The body holds 1234 without a sign and must read back as -12.34, on the card as on the
    // checking account. The two dates are stored as day numbers, 1774 for the 14th and 1775 for
    // the 15th.
    EXPECT_EQ(old.GetSignedAmount(), OEPrecisionInteger(-1234, 2));
    EXPECT_EQ(old.GetDateTimeUser().Day(), 14);
    EXPECT_EQ(old.GetDateTimePosted().Day(), 15);
    EXPECT_EQ(old.GetTransactionType(), OEBankTxType::kCheck);
    EXPECT_EQ(old.GetSeqNumber(), 7);
    EXPECT_THAT((std::vector{old.GetName(), old.GetMemo(), old.GetSIC(), old.GetCheckNum()}),
                ElementsAre("GROCER", "weekly", "5411", "1001"));
    // The processed state comes from the argument of ConvertV5ToV6 and not from the body.
    EXPECT_TRUE(old.IsProcessed());
  }
}

using Statements = Downloads;

TEST_F(Statements, TheIntervalReadsTheOlderLayoutAndRefusesACountThatWouldWrap) {
  // No interval is stored for the account yet, so there is no record that could take the number.
  // The same call succeeds below, after Store.
  EXPECT_FALSE(m_store.SetLastSequenceNum(m_checking, 9));

  TagBuff body;
  body.Write(105, int32_t{-12345});
  body.Write(119, uint16_t{1775});
  body.Write(139, int32_t{70000});
  BankStatementInterval interval(m_checking);
  interval.ReadBody(body.Bytes());
  // 5,000,000,000 hundredths do not fit in 32 bits. The available balance then reads as 0, not as
  // a wrapped amount.
  interval.SetAvailBalance({5'000'000'000, 2});
  ASSERT_TRUE(interval.Store(m_store));
  // With kCurrentAccount the store uses the account set just before, so SetCurrentAcct has to come
  // first.
  m_store.SetCurrentAcct(m_checking);
  ASSERT_TRUE(m_store.SetLastSequenceNum(ZEBBank::kCurrentAccount, 9));

  const ZEBAcctData data = m_store.GetAcctInfo(m_checking).value();
  EXPECT_EQ(data.ledger_balance, -12345);
  EXPECT_EQ(data.available_balance, 0);
  EXPECT_EQ(data.ledger_balance_date, ONLINE_DATE_TYPE{1775});
  EXPECT_EQ(data.total_num_tx, 70000);
  EXPECT_EQ(data.sequence_number, 9);

  // A bank may write a balance with any number of decimals.
  interval.SetLedgerBalance({75, 1});
  interval.SetAvailBalance({100, 0});
  ASSERT_TRUE(interval.Store(m_store));
  EXPECT_EQ(m_store.GetAcctInfo(m_checking)->ledger_balance, 750);
  EXPECT_EQ(m_store.GetAcctInfo(m_checking)->available_balance, 10000);

  // 32768 is one more than a signed 16-bit number can hold and would turn into -32768. Store
  // refuses the whole interval instead.
  interval.SetLastNumTx(32768);
  EXPECT_FALSE(interval.Store(m_store));
}

TEST_F(Statements, ClosingsKeepTheirFieldsUnderTheirTags) {
  BankStatementClosing bank(m_checking);
  bank.SetTotalFees({450, 2});
  bank.SetCurrencySymbol("EUR");
  ASSERT_TRUE(bank.Store(m_store));
  const StoredRecord bank_record = m_store.Load({RecordType::kBankClosing}).value();
  // The fees are looked up under tag 10 in the raw record, because reading them back through the
  // class alone would not notice a changed tag number.
  EXPECT_EQ(bank_record.Items().Find(10)->Get<OEPrecisionInteger>(), OEPrecisionInteger(450, 2));
  BankStatementClosing bank_again(m_checking);
  ASSERT_TRUE(bank_again.Restore(m_store));
  EXPECT_EQ(bank_again.GetCurrency()->GetCurrencySymbol(), "EUR");

  CCStatementClosing card(m_card);
  card.SetDateTimeClose({2003, 7, 15});
  card.SetFinanceCharge({100, 2});
  card.SetPaymentAndCredit({200, 2});
  card.SetTxCount(5);
  card.SetTxDups(2);
  // The name of 63 characters is kept whole, while the second address line of 40 is cut to 31.
  card.SetBankAddrInfo({std::string(63, 'N'), {"", std::string(40, 'L')}});
  ASSERT_TRUE(m_store.WriteCreditCardClosing(card));
  // The flag is set on the stored record after the closing was written, so it can be seen only by
  // reading the closing again.
  ASSERT_TRUE(m_store.SetCreditCardPaymentFlag(m_card, true));

  // The object starts with no account; the closing to load is chosen by the argument of
  // GetCreditCardClosing.
  CCStatementClosing again(kNoAccount);
  ASSERT_TRUE(m_store.GetCreditCardClosing(m_card, again));
  EXPECT_EQ(again.GetFinanceCharge(), OEPrecisionInteger(1, 0));
  EXPECT_EQ(again.GetPaymentAndCredit(), OEPrecisionInteger(2, 0));
  EXPECT_EQ(std::pair(again.GetTxCount(), again.GetTxDups()), std::pair(int16_t{5}, int16_t{2}));
  EXPECT_EQ(again.GetBankAddrInfo().name.size(), 63);
  EXPECT_EQ(again.GetBankAddrInfo().lines[1].size(), 31);
  EXPECT_TRUE(again.GetPaymentMade());
  EXPECT_EQ(m_store.GetLastStatementDate(m_card), ONLINE_DATE_TYPE{1775});
}

TEST_F(Statements, OldCardRecordsBecomeOneClosingForEachAccount) {
  // Writes one old record with a single field, under the encrypted account text that the
  // conversion has to match up between record types.
  const auto put_old = [this](AcctRef account, RecordType type, uint16_t tag, int32_t value) {
    TagBuff body;
    body.Write(tag, value);
    const std::string key = EBCache::GetAcctEncDescriptor(&m_store, account, type).value();
    ASSERT_TRUE(m_store.Save({type, kAnyId, key}, body, ZEB_SEARCH_METHOD::kAdd));
  };
  const AcctRef other = Add({m_bid, EBAccountType::kCreditCard, "", "4000000001000004", kUser});
  // The first card has two old records, a cycle and an info, which must merge into one closing.
  // The second card has a cycle alone and still gets its own, so three old records become two.
  put_old(m_card, RecordType::kOldCardCycle, 101, 1058227200);
  put_old(m_card, RecordType::kOldCardInfo, 104, 1500);
  put_old(other, RecordType::kOldCardCycle, 107, 1060905600);

  ASSERT_TRUE(CCStatementClosing::ConvertClosingOrselToVantry());
  EXPECT_THAT(KeysOf(RecordType::kOldCardCycle), IsEmpty());
  EXPECT_THAT(KeysOf(RecordType::kOldCardInfo), IsEmpty());
  EXPECT_EQ(KeysOf(RecordType::kCardClosing).size(), 2);
  CCStatementClosing closing(m_card);
  ASSERT_TRUE(closing.Restore(m_store));
  // The 1500 from the info record is read as 15.00, and 1058227200 from the cycle record is 15
  // July 2003, day 1775. The second card has just tag 107, which must not pass for the date of its
  // last statement.
  EXPECT_EQ(closing.GetMinimumPaymentDue(), OEPrecisionInteger(15, 0));
  EXPECT_EQ(m_store.GetLastStatementDate(m_card), ONLINE_DATE_TYPE{1775});
  EXPECT_EQ(m_store.GetNextStatementDate(m_card), kNoDate);
  EXPECT_EQ(m_store.GetLastStatementDate(other), kNoDate);
}

}  // namespace
}  // namespace zentor
