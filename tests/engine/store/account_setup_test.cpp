/*
 * Adds, changes, upgrades and removes accounts, then compares the stored records with what the
 * cache and the setup calls report. An account's entry is a record of type 953, so counting that
 * type under one reference shows whether a change left an extra record or a removal missed one.
 * Further tests cover mail, payees, transfers, the account tracker, compaction and the dump, which
 * all depend on telling one account's data from another's. Tests that make the database fail do so
 * as their last step, because later writes in them would fail too.
 */
#include "engine/store/accounts/account_setup.h"

#include <sys/stat.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "app/host/host.h"
#include "app/host/payments/host_instructions.h"
#include "app/host/store/database.h"
#include "engine/core/conversions.h"
#include "engine/queue/payees/bp_payee.h"
#include "engine/queue/payees/payee_file.h"
#include "engine/store/accounts/account_records.h"
#include "engine/store/accounts/et_setup.h"
#include "engine/store/accounts/setup_cache.h"
#include "engine/store/actrack/account_data.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/cache/flat_queries.h"
#include "engine/store/messages/zeb_message.h"
#include "engine/store/tools/store_tools.h"
#include "engine/store/transactions/bank_statement_closing.h"
#include "engine/store/transactions/bank_statement_interval.h"
#include "engine/store/transactions/cc_statement_closing.h"
#include "engine/store/transactions/trans_corrections.h"
#include "platform/os/sqlite.h"
#include "tests/support/accounts_test.h"
#include "tests/support/downloads.h"

namespace zentor {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing::SizeIs;
using testing::UnorderedElementsAre;

class AccountSetup : public AccountsTest {
 protected:
  // Counts the stored records of one type, under one id or, by default, under any.
  size_t Count(int16_t type, RecordId id = kAnyId) { return m_store.LoadAll({RecordType{type}, id}).size(); }

  ZEBBank m_store;
};

TEST_F(AccountSetup, ChangingANumberLeavesOneRecordAndAFailureIsReported) {
  AcctSetupInfo entry = EbGetAccount(m_savings).value();
  entry.account_number = "2000002";
  // With delete_record set, the record under the old number is removed as the new one is written,
  // which leaves one. Passing false keeps both, as a later test relies on.
  ASSERT_TRUE(EbModifyAccount(entry, /*delete_record=*/true));
  EXPECT_EQ(Count(953, m_savings), 1);
  EXPECT_EQ(EbGetAccount(m_savings)->account_number, "2000002");

  // No account has this reference, so the change has nothing to replace and is refused instead of
  // adding an entry.
  entry.acct_ref = 99;
  EXPECT_FALSE(EbModifyAccount(entry, /*delete_record=*/true));

  GetHost().GetDatabase().Fail("The disk is full.");
  EXPECT_FALSE(EbAddAccount(entry));
  EXPECT_FALSE(m_store.SetAcctReconType(m_savings, EBReconStyle::kAlternative));
  // Only writing is expected to fail: the account is still read for the last argument, and value()
  // needs that read to succeed.
  EXPECT_FALSE(
      EtSetup::EbSetupAccount(m_savings, false, true, EtSetup::EbRetrieveAccount(m_savings).value()));
}

TEST_F(AccountSetup, RemovingAnAccountDeletesOnlyItsOwnMail) {
  const BID other = BrandedBank{.bid = BID{20002}, .name = "Quay Bank", .fid = "4322"}.Store();
  // This account has the same number as savings but belongs to another bank, so mail must be
  // matched by bank and number together.
  Add({other, EBAccountType::kChecking, "223456789", "1000002", "bob"});
  ZEBMessage mail;
  const auto add = [&mail](BID bank, std::string_view number, auto message) {
    message.bid = bank;
    message.account_number = number;
    // The subject records the bank and number, such as "20001 1000001", so the survivors can be
    // identified from it alone.
    message.subject = fmt::format("{} {}", ToNumber(bank), number);
    ASSERT_TRUE(mail.Add(message));
  };
  add(m_bid, "1000002", EbHBMessage{});
  add(m_bid, "1000001", EbHBMessage{});
  add(other, "1000002", EbHBMessage{});
  add(m_bid, "1000002", EbINMessage{});
  add(other, "1000002", EbINMessage{});

  ASSERT_TRUE(OlEbDeleteAccount(m_savings));
  std::vector<std::string> left;
  for (const RecordType type : {RecordType::kBankMessage, RecordType::kInvestmentMessage}) {
    for (const StoredRecord& record : mail.LoadAll({type})) {
      // Investment mail is read through the bank message type as well. That is enough because only
      // the subject is used, and both kinds yield it this way.
      EbHBMessage message;
      message << record.Items();
      left.push_back(message.subject);
    }
  }
  // Two of the five messages go, one of each kind, both for savings at the first bank. The other
  // bank's pair has the same subject and so appears twice.
  EXPECT_THAT(left, UnorderedElementsAre("20001 1000001", "20002 1000002", "20002 1000002"));
}

// Payment mail names no bank, only its payment and the paying account's number. Here a payment of the other
// bank's account of the same number, made while that account paid bills, is not checking's.
TEST_F(AccountSetup, RemovingAnAccountLeavesPaymentMailOfTheSameNumberAtAnotherBank) {
  const BID other = BrandedBank{.bid = BID{20002}, .name = "Quay Bank", .fid = "4322"}.Store();
  const AcctRef elsewhere = Add({other, EBAccountType::kChecking, "223456789", "1000001", "bob"});
  // Stores a payment from the given account and returns its register id. The checks are EXPECT and
  // not ASSERT, since ASSERT cannot be used in a function that returns a value.
  const auto paid_from = [](AcctRef account, int32_t rpx_id) {
    HostPayment payment;
    payment.SetAccountFrom(account);
    payment.SetAmount({10, 0});
    EXPECT_TRUE(payment.AddUniqueID(rpx_id));
    EXPECT_TRUE(payment.Store());
    return payment.GetTxRegisterIDFrom();
  };
  // The payments are stored first because the mail below refers to the register ids that they
  // receive.
  const RegisterID here = paid_from(m_checking, 7);
  const RegisterID there = paid_from(elsewhere, 8);
  ZEBMessage mail;
  const auto add = [&mail](RegisterID register_id, int32_t rpx_id, std::string subject) {
    ASSERT_TRUE(mail.Add(EbPIMessage{.register_id = register_id,
                                     .trans_id = rpx_id,
                                     .account_number = "1000001",
                                     .subject = std::move(subject)}));
  };
  add(here, 8, "here");  // The register id goes before the RPX id.
  // The two ids disagree here: 7 belongs to checking's payment, but the register id names the
  // other account's, so the message stays.
  add(there, 7, "there");
  // With a register id of 0 the RPX id decides: 7 leads to checking and the message goes, while 8
  // leads to the other bank and the next one stays.
  add(0, 7, "here by RPX id");
  add(0, 8, "there by RPX id");
  // Neither id leads to a payment, and the number fits both accounts, so the message cannot be
  // assigned to checking and is kept.
  add(0, 0, "either");

  ASSERT_TRUE(OlEbDeleteAccount(m_checking));
  std::vector<std::string> left;
  for (const StoredRecord& record : mail.LoadAll({RecordType::kPaymentMessage})) {
    EbPIMessage message;
    message << record.Items();
    left.push_back(message.subject);
  }
  EXPECT_THAT(left, UnorderedElementsAre("there", "there by RPX id", "either"));
}

// Without a store object of its own, which would keep the data file open.
class AccountSetUpWithPayees : public AccountsTest {};

TEST_F(AccountSetUpWithPayees, PayeesAreStillPreparedAfterOneCannotBeWritten) {
  std::vector<int32_t> ids;
  for (const char* name : {"Gas Co", "Water Co", "Phone Co"}) {
    BpPayee payee;
    payee.SetName(name);
    payee.SetAccount("1");
    ASSERT_TRUE(AddPayee(payee));
    ids.push_back(payee.GetClientUID());
  }
  // The store passes over the first payee's write, and so reports it failed, without failing for good.
  epClosePayeeFile();
  WhileClosed([&] {
    SqlConnection data(Folder().PathOf(Host::kDataFile), SqlConnection::Mode::kReadWrite);
    // The trigger is stored in the database itself, so it still works after this connection
    // closes. RAISE(IGNORE) abandons the update without an SQL error, and the condition limits
    // this to the payee with the lowest id, which is Gas Co.
    EXPECT_TRUE(
        data.Execute(fmt::format("CREATE TRIGGER pass_over BEFORE UPDATE ON records WHEN NEW.type = 949 "
                                 "AND NEW.id = {} BEGIN SELECT RAISE(IGNORE); END",
                                 *std::ranges::min_element(ids))
                         .c_str()));
  });
  OLACCT_INFO info = EtSetup::EbRetrieveAccount(m_checking).value();
  // A different user and number turn checking's data into a new account, for which each payee has
  // to be prepared again.
  info.ssn = "bob";
  info.account_number = "7";
  // The result is false because one payee could not be written, yet the account itself was added,
  // as the next check shows. A false result therefore does not mean that nothing was stored.
  EXPECT_FALSE(EtSetup::EbSetupAccount(12, /*is_new=*/true, false, info));
  EXPECT_TRUE(EbGetAccount(12));

  std::vector<std::string> prepared;
  for (const char* name : {"Gas Co", "Water Co", "Phone Co"}) {
    if (GetPayeeInfo(name)->HasOfxPayee(m_bid, "bob")) prepared.emplace_back(name);
  }
  EXPECT_THAT(prepared, ElementsAre("Water Co", "Phone Co"));
}

TEST_F(AccountSetup, ARemovedAccountDoesNotComeBackFromAnOlderRecord) {
  AcctSetupInfo entry = EbGetAccount(m_savings).value();
  entry.account_number = "2000002";
  // Keeping the old record leaves two under one reference, though the cache still counts three
  // accounts. Removal has to take both, or the older one would bring the account back.
  ASSERT_TRUE(EbModifyAccount(entry, /*delete_record=*/false));
  ASSERT_EQ(Count(953, m_savings), 2);
  EXPECT_EQ(EBCache::GetNumAcctsEB(), 3);

  EXPECT_TRUE(OlEbDeleteAccount(m_savings));
  EXPECT_EQ(Count(953, m_savings), 0);
  // The second removal finds nothing left and reports failure.
  EXPECT_FALSE(OlEbDeleteAccount(m_savings));
}

TEST_F(AccountSetup, SingleItemsChangeInPlace) {
  EXPECT_EQ(m_store.GetAcctReconType(m_card), EBReconStyle::kDefault);
  EXPECT_EQ(m_store.GetUpdateRegState(m_card), EBUpdateRegState::kNewAccount);
  ASSERT_TRUE(m_store.SetAcctReconType(m_card, EBReconStyle::kAlternative));
  ASSERT_TRUE(m_store.SetAcctRegistration(EBAcctStatus::kNeedsReregistration, m_card));
  // Reading the whole entry back shows that both single changes held and that neither disturbed
  // the user.
  const AcctSetupInfo entry = EbGetAccount(m_card).value();
  EXPECT_EQ(entry.recon_style, EBReconStyle::kAlternative);
  EXPECT_EQ(entry.registration_status, EBAcctStatus::kNeedsReregistration);
  EXPECT_EQ(entry.ssn, kUser);
}

TEST_F(AccountSetup, AnOlderRecordFindsItsBankByNameAndItsBillPayByFlag) {
  // The old body has no bank id. The bank is found from the name in tag 102, tag 105 gives the
  // account number, and the flag in tag 109 makes that same bank the bill payer.
  TagBuff body;
  body.Write(102, "Harbor Bank");
  body.Write(105, "12345");
  body.Write(109, int16_t{1});
  const AcctSetupInfo entry = ZEBBank::ReadOldAcctSetupInfo(7, body.Bytes());
  EXPECT_EQ(entry.account_number, "12345");
  EXPECT_EQ(entry.bid, m_bid);
  EXPECT_EQ(entry.bill_pay_bid, m_bid);
}

TEST_F(AccountSetup, AFullBankRefusesANewAccountButNotAChange) {
  // Numbers 4 to 25 add 22 accounts to the fixture's three, 25 in all.
  for (int number = 4; number <= 25; ++number) {
    Add({m_bid, EBAccountType::kSavings, kRouting, std::to_string(number), kUser});
  }
  OLACCT_INFO info = EtSetup::EbRetrieveAccount(m_savings).value();
  // Savings already has its place, so checking its own unchanged data passes without a message
  // even though the bank is full.
  EXPECT_TRUE(EtSetup::EbChangeAcctOK(m_savings, info));
  EXPECT_EQ(errors.str(), "");
  // No account has this number, so the data now describes a further account and the full bank
  // refuses it.
  info.account_number = "26";
  EXPECT_FALSE(EtSetup::EbIsAcctFree(info));
  EXPECT_THAT(errors.str(), HasSubstr("Harbor Bank"));
}

TEST_F(AccountSetup, ADescriptionMayNotRepeatAnotherAccountOrQuietlyLeaveItsDownloads) {
  OLACCT_INFO info = EtSetup::EbRetrieveAccount(m_checking).value();
  EXPECT_FALSE(EtSetup::EbIsAcctFree(info));
  // The description is checking's, so savings may not take it over.
  EXPECT_FALSE(EtSetup::EbChangeAcctOK(m_savings, info));

  info.account_number = "3";
  // The number is free and nothing has been downloaded yet, so the change passes. Once an interval
  // with 4 transactions is stored, the same change needs confirmation.
  EXPECT_TRUE(EtSetup::EbChangeAcctOK(m_checking, info));
  BankStatementInterval interval(m_checking);
  interval.SetLastNumTx(4);
  ASSERT_TRUE(interval.Store(m_store));
  EXPECT_FALSE(EtSetup::EbChangeAcctOK(m_checking, info));  // There is nobody to say yes.
}

TEST_F(AccountSetup, ACardServiceAccountHasItsFixedRoutingAndAnUndashedUserID) {
  BrandedBank{.bid = BID{20002}, .name = "Card Service", .protocol = OEVarnRPXFlag::kCardStatements}.Store();
  // No routing number is given, because a bank of this kind supplies a fixed one. The user ID is
  // stored without dashes, and they are put back on reading: "123-45-6789" is kept as "123456789"
  // and returned in its first form.
  ASSERT_TRUE(EtSetup::EbSetupAccount(9, true, false,
                                      {.card_account = true,
                                       .ssn = "123-45-6789",
                                       .card_field1 = "A1",
                                       .bank_name = "Card Service",
                                       .account_number = "5"}));

  const AcctSetupInfo entry = EbGetAccount(9).value();
  EXPECT_EQ(entry.routing_number, "111111111");
  EXPECT_EQ(entry.account_type, EBAccountType::kCreditCard);
  EXPECT_EQ(entry.ssn, "123456789");
  const OLACCT_INFO info = EtSetup::EbRetrieveAccount(9).value();
  EXPECT_TRUE(info.card_account);
  EXPECT_EQ(info.card_field1, "A1");
  EXPECT_EQ(info.ssn, "123-45-6789");
  EXPECT_EQ(OlEbGetCurrentSSN(/*bank_account=*/false, "", /*with_dashes=*/true), "123-45-6789");
  EXPECT_EQ(EbGetLastBankName(), "Card Service");
}

TEST_F(AccountSetup, ALinkedCashAccountHasAnEntryOnlyWithOwnBillPay) {
  // Account 10 is the investment account and 11 its linked cash account. Both are set up by one
  // call on 10.
  OLACCT_INFO info{.invest_online = true,
                   .bank_name = "Harbor Bank",
                   .account_number = "F1",
                   .account_type = EBAccountType::kInvestment,
                   .linked_cash_account = 11,
                   .broker_id = "harbor.example",
                   .own_bill_pay = true,
                   .linked_account_number = "C1",
                   .linked_routing_number = kRouting,
                   .check_cash_download = true};
  StoreDownload(m_checking, {{"NOT-THE-FUNDS"}});
  ASSERT_TRUE(EtSetup::EbSetupAccount(10, /*is_new=*/true, false, info));
  EXPECT_TRUE(EBCache::IsAcctNCTD(10));
  EXPECT_EQ(EBCache::AcctRefToAcctItem(11)->bill_pay_bid, kOwnBillPayBID);
  // After the reset, the link from 11 back to 10 and the linked number must still be found.
  EBCache::ResetAcctInfoList();
  EXPECT_EQ(OlGetLinkedAcctRef(11), 10);
  EXPECT_EQ(EtSetup::EbRetrieveAccount(10)->linked_account_number, "C1");

  // The same setup is repeated as a change. Without bill pay of its own the cash account needs no
  // entry, so the one made before has to be removed.
  info.own_bill_pay = false;
  ASSERT_TRUE(EtSetup::EbSetupAccount(10, /*is_new=*/false, false, info));
  EXPECT_EQ(Count(953, 11), 0);
}

TEST_F(AccountSetup, AnUpgradeGivesAnInvestmentAccountItsBrokerID) {
  AcctSetupInfo entry = EbGetAccount(m_savings).value();
  // The copy keeps the routing number of savings and has no broker ID, which is the state that the
  // upgrade has to deal with.
  entry.acct_ref = 10;
  entry.account_type = EBAccountType::kInvestment;
  ASSERT_TRUE(EbAddAccount(entry));

  // This call has to come first: it must leave the broker ID empty, which could not be checked
  // after the second call has filled it from the routing number.
  ASSERT_TRUE(EtSetup::UpgradeZEBVersion(1, 9));
  EXPECT_EQ(EbGetAccount(10)->broker_id, "");
  ASSERT_TRUE(EtSetup::UpgradeZEBVersion(1, 6));
  EXPECT_EQ(EbGetAccount(10)->broker_id, kRouting);
  // The upgrade replaces the entry and does not add a second one beside it.
  EXPECT_EQ(Count(953, 10), 1);
}

TEST_F(AccountSetup, AStoredTransferTellsApartAccountsThatDifferInLeadingZeros) {
  const AcctRef padded = Add({m_bid, EBAccountType::kSavings, kRouting, "0077"});
  const std::string unpadded = EBCache::MakeAcctRefString(4321, kRouting, EBAccountType::kSavings, "77");
  // While only "0077" exists, a reference to "77" resolves to it, so leading zeros are overlooked
  // when there is no closer match. Once "77" is added, the exact number has to win.
  EXPECT_EQ(EBCache::StringToAcctRef(unpadded), padded);
  const AcctRef plain = Add({m_bid, EBAccountType::kSavings, kRouting, "77"});

  TagBuff body;
  body.Write(101, EBCache::AcctRefToString(padded).value());
  // This is the very string that resolved to the padded account above. Read back after the second
  // account was added, it must give the plain one.
  body.Write(102, unpadded);
  body.Write(103, int32_t{2500});
  // A negative status shows that the sign survives storing and reading.
  body.Write(105, int16_t{-1});
  ASSERT_TRUE(m_store.Save({RecordType{951}, 8}, body, ZEB_SEARCH_METHOD::kAdd));

  const FundsTransferInfo transfer = m_store.GetTransferInfo(8).value();
  EXPECT_EQ(transfer.to_account, padded);
  EXPECT_EQ(transfer.from_account, plain);
  EXPECT_EQ(transfer.amount, 2500);
  EXPECT_EQ(transfer.status, -1);
}

TEST_F(AccountSetup, TheTrackerNumbersItsNamesAndMasksTheUserInItsDump) {
  const AcctRef second = Add({m_bid, EBAccountType::kSavings, kRouting, "7", "123456789"});
  // The fixture already has a savings account at this bank, so the second gets a number in its
  // name.
  EXPECT_EQ(EBCache::AcctRefToAcctName(second), "Savings 2 at Harbor Bank");

  AccountData data;
  data.SetBID(m_bid);
  data.AccountNum("7");
  ASSERT_TRUE(data.Read());
  // Only the bank and the number were given, so the account is found, but not as an exact match.
  EXPECT_FALSE(data.ExactMatch());
  EXPECT_EQ(data.UserID(), "123456789");

  data.Dump();
  // The last four characters stay readable: the nine of "123456789" become five stars and "6789".
  EXPECT_THAT(Folder().Read("account_tracker.txt"), HasSubstr("UserID       : *****6789\r\n"));
  struct stat status {};
  ASSERT_EQ(stat(Folder().PathOf("account_tracker.txt").c_str(), &status), 0);
  // The mask keeps only the permission bits. The dump contains account data, so only its owner may
  // read or write it.
  EXPECT_EQ(status.st_mode & 0777, 0600);
}

using StoreTools = AccountSetup;

TEST_F(StoreTools, CompactingKeepsWhatIsInUseAndOnlyTheListedPayments) {
  ZEB old_store("old.ZEL");
  // The ids serve as keys, so a record can be recognized in the copy. The two of type 992 differ
  // only in whether they are listed below.
  for (const auto& [type, id] :
       {std::pair<int16_t, uint32_t>{910, 1}, {953, 2}, {957, 3}, {990, 4}, {992, 5}, {992, 6}}) {
    ASSERT_TRUE(
        old_store.PutRecord({RecordType{type}, kAnyId, UIDToString(id)}, {}, ZEB_SEARCH_METHOD::kAdd));
  }
  const uint32_t listed[] = {6};
  // Both target names are refused, one for its other extension and one for having none. The calls
  // take .zdf names, while the records are in the .ZEL file of the same base name.
  EXPECT_FALSE(OlEbCopyShrinkMaster("old.zdf", "old.bak", listed));
  EXPECT_FALSE(OlEbCopyShrinkMaster("old.zdf", "new", listed));
  ASSERT_TRUE(OlEbCopyShrinkMaster("old.zdf", "new.zdf", listed));

  ZEB copy("new.ZEL");
  std::vector<std::pair<int, uint32_t>> records;
  for (auto step = copy.FindNextRecord(Position::kFirst); !step->at_end;
       step = copy.FindNextRecord(Position::kNext)) {
    records.emplace_back(ToNumber(step->name.type), StringToUID(step->name.key));
  }
  // Types 910 and 957 are left behind, 953 and 990 are kept, and of the two 992 records only the
  // listed 6 is copied.
  EXPECT_THAT(records, ElementsAre(std::pair(953, 2), std::pair(990, 4), std::pair(992, 6)));
}

// Every record of the store, by type and key.
std::set<std::pair<int, std::string>> EveryRecord() {
  // A store object of its own lets the walk start at the first record whatever the test's other
  // store object is doing.
  ZEB store;
  std::set<std::pair<int, std::string>> records;
  for (auto step = store.FindNextRecord(Position::kFirst); step && !step->at_end;
       step = store.FindNextRecord(Position::kNext)) {
    records.emplace(ToNumber(step->name.type), step->name.key);
  }
  return records;
}

TEST_F(StoreTools, RemovingAnAccountTakesEveryRecordOfItsOwnAndNoOther) {
  const std::set<std::pair<int, std::string>> before = EveryRecord();
  std::map<AcctRef, std::set<std::pair<int, std::string>>> own;
  for (const AcctRef account : {m_checking, m_savings, m_card}) {
    // Taken anew for each account, so the difference below holds only what this round added.
    // set_difference needs sorted input, which std::set provides.
    const std::set<std::pair<int, std::string>> without = EveryRecord();
    StoreDownload(account, {{"A"}, {.fitid = "B", .posted = OEDateTime{2004, 1, 3}}});
    ASSERT_TRUE(BankStatementInterval(account).Store(m_store));
    ASSERT_TRUE(BankStatementClosing(account).Store(m_store));
    ASSERT_TRUE(CCStatementClosing(account).Store(m_store));
    for (const int16_t old_card_type : {954, 955}) {
      ASSERT_TRUE(SaveAccountRecord(m_store, account, RecordType{old_card_type}, TagBuff{}));
    }
    ASSERT_TRUE(TransCorrections(account).Keep(m_store, {.named = "A", .action = OECorrectAction::kDelete}));
    std::ranges::set_difference(EveryRecord(), without, std::inserter(own[account], own[account].end()));
    // Two transactions and the source mark make three, the interval and the two closings six, the
    // two old card types eight, and the correction nine.
    ASSERT_THAT(own[account], SizeIs(9));  // The download marks its source too.
  }
  // One of a type that no data version uses any more, and one that belongs to the file.
  for (const int16_t type : {910, 957}) {
    ASSERT_TRUE(m_store.PutRecord({RecordType{type}, kAnyId, "x"}, {}, ZEB_SEARCH_METHOD::kAdd));
  }
  std::set<std::pair<int, std::string>> left = EveryRecord();
  // The record of the disused type belongs to no account, yet the first removal is expected to
  // take it along, so it is struck from the expectation beforehand.
  left.erase({910, "x"});

  // The middle and the first account's records are each taken from among the others'.
  for (const AcctRef account : {m_savings, m_checking}) {
    ASSERT_TRUE(OlEbDeleteAccountMaster(account));
    // Only the records added above are struck out. The account's own entry was there before them
    // and is expected to remain after this call.
    for (const auto& record : own[account]) left.erase(record);
    EXPECT_EQ(EveryRecord(), left) << account;
  }
  // What is left is the initial content, the one record of type 957 that belongs to the file, and
  // the nine of the card.
  EXPECT_THAT(left, SizeIs(before.size() + 1 + own[m_card].size()));

  GetHost().GetDatabase().Fail("The disk is full.");
  // The card still has its records, so this removal has work to do and must report that it failed.
  EXPECT_FALSE(OlEbDeleteAccountMaster(m_card));
}

TEST_F(StoreTools, TheDumpShowsEveryRecordWhateverItsSize) {
  // The memo of 5000 characters makes this record far larger than the others, and its amount and
  // FITID must still appear in the dump.
  StoreDownload(m_checking, {{.fitid = "T1001", .memo = std::string(5000, 'm')}});
  ASSERT_TRUE(BankStatementInterval(m_checking).Store(m_store));
  ASSERT_TRUE(OlDumpZEBFile());
  const std::string dump = Folder().Read("ZELLOG.TXT");
  for (const char* piece :
       {"ZELLOG.TXT as of ", "---recType 1026, ", "Amount: 25.00, ", "FITID: T1001, ",
        "Account Name: Checking at Harbor Bank", "Branding for Harbor Bank (BID 20001)",
        "Profile for Harbor Bank (BID 20001)", "Bank Interval Header", " Records found"}) {
    EXPECT_THAT(dump, HasSubstr(piece));
  }
  // The dump names accounts and banks but must not reveal the user ID.
  EXPECT_THAT(dump, Not(HasSubstr(kUser)));
}

}  // namespace
}  // namespace zentor
