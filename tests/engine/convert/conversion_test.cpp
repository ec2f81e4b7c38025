/*
 * Runs conversions of small ZEL files and checks what reaches the host's stores and the log. A
 * test writes its file and lets the ZelFile go out of scope before the converter opens the same
 * path. It then goes one of two ways: through ConvertZelFile with the fixture's host, which gives
 * a report or an error, or through ConvertAndLog, which makes the begin, convert and end calls
 * with a Recorder as host. Accounts in 1.16 files come with a brand record for their bank, while
 * tests with accounts in a 1.11 file store a BrandedBank first.
 */
#include <filesystem>
#include <memory>
#include <string>

#include <gmock/gmock.h>

#include "app/host/accounts/host_accounts.h"
#include "app/host/convert/zel_conversion.h"
#include "engine/convert/convert_zel.h"
#include "engine/convert/rzconv/zel_context.h"
#include "engine/queue/payees/payee_file.h"
#include "engine/store/accounts/account_records.h"
#include "engine/store/accounts/zeb_bank.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/transactions/cc_statement_closing.h"
#include "tests/support/branded_bank.h"
#include "tests/support/host_test.h"
#include "tests/support/zel_file.h"

namespace zentor {
namespace {

using testing::HasSubstr;
using testing::Not;

// A host that takes the file's one account as its account 1, and keeps the log.
class Recorder : public CZELConverterIF {
 public:
  // The log is held by reference and belongs to the fixture, so a test can still read it after the
  // converter has let go of its host.
  Recorder(std::string path, std::string& log, int records_until_cancel)
      : m_path(std::move(path)), m_log(log), m_records_left(records_until_cancel) {}

  std::string GetFileName() override { return m_path; }
  AcctRef KvlAccntRefToZTAccntNum(uint32_t) override { return 1; }
  AcctRef LookupAccountRef(std::string_view) override { return 1; }
  // Empties the cache in the middle of the run, so the converter cannot lean on anything it took
  // from the cache before this call.
  bool EnableAccountOLInfo(AcctRef, std::string_view, BID) override {
    EBCache::FreeCache();
    return true;
  }
  void Log(LogEntryType, std::string_view text) override { m_log += text; }
  // Counts down and says stop once the allowance is used up: with 2 it returns true, true, then
  // false, and with 0 the first call already cancels.
  bool Percent(uint32_t) override { return --m_records_left >= 0; }
  void AllDone(bool) override { m_log += "[all done]"; }
  // Refuses, so a file that makes the converter call this ends in a failed run; the repeating
  // payment test depends on that.
  bool SetActiveModels() override { return false; }

 private:
  std::string m_path;
  std::string& m_log;
  int m_records_left;
};

class Conversion : public HostTest {
 protected:
  // ConvertZEL runs only if the begin call succeeded, but ConvertZELEnd follows in both cases, so
  // a failed run is closed too. The log is not cleared first: a second call in the same test adds
  // to the text of the one before.
  bool ConvertAndLog(int records_until_cancel = 1000) {
    bool started = false;
    const bool done = ConvertZELBegin(std::make_unique<Recorder>(m_path, m_log, records_until_cancel)) &&
                      ConvertZEL(started);
    ConvertZELEnd();
    return done;
  }

  // Yields kNoAccount unless the host ends up with exactly one account, so a run that stores none
  // or two shows up in the checks that use the result.
  AcctRef ConvertOneAccount() {
    const Result<ConversionReport> report = ConvertZelFile(GetHost(), m_path);
    EXPECT_TRUE(report) << report.Error().message;
    const std::vector<AccountSummary> accounts = HostAccounts::List();
    return accounts.size() == 1 ? accounts[0].item.acct_ref : kNoAccount;
  }

  static std::vector<std::string> Amounts(AcctRef account) {
    std::vector<std::string> amounts;
    for (const ListedTransaction& entry : HostAccounts::Transactions(account)) {
      amounts.push_back(entry.amount.ToString());
    }
    return amounts;
  }

  // A transaction body in the layout of the older files. The amount is a count of cents without a
  // sign, and the direction text decides the sign: 12345 with "CR" becomes 123.45, with "DB" it
  // becomes -123.45.
  static TagBuff OldTransaction(int32_t cents, const char* direction) {
    TagBuff body;
    body.Write(32, PackDate(2025, 3, 4));
    body.Write(4, "Grocer");
    body.Write(5, cents);
    body.Write(39, direction);
    return body;
  }

  const std::string m_path = Folder().PathOf("old.ZEL");
  std::string m_log;
};

TEST_F(Conversion, NewestScrambledFileIsFoundAgainUnderTheHostsCipher) {
  {
    ZelFile file(m_path, "1.16");
    file.AddBrand();
    file.AddAccount();
    file.AddPayee();
    file.AddDebit("T1", 12345);
    file.AddDebit("T2", 500);  // Under the same key as the first.

    TagBuff interval;
    // 98765 with two decimals is 987.65; the store gives the balance back in cents, as 98765.
    interval.Write(6, OEPrecisionInteger(98765, 2));
    file.Add(1033, kAnyId, "1", interval);
    // The closing is built without an account. Only the key "1" ties it to the file's account, and
    // the date must then be found under the number the host gave that account.
    CCStatementClosing closing(kNoAccount);
    closing.SetDateTimeClose(OEDateTime(2025, 2, 28));
    TagBuff closing_body;
    closing.ConvertToTagBuff(closing_body);
    file.Add(1038, kAnyId, "1", closing_body);
    TagBuff pin_status;
    pin_status.Write(102, int16_t{1});
    // The bank id is filled up with blanks to 28 characters (5 + 23), and the scrambled user id
    // begins right after them. A key that ends earlier cannot be split, which the last test relies
    // on.
    file.Add(1003, kAnyId, "20001" + std::string(23, ' ') + file.Scrambled(1003, ZelFile::kUser), pin_status);
  }
  const AcctRef account = ConvertOneAccount();

  ZEBBank store;
  const AcctSetupInfo setup = store.GetAcctSetupInfo(account).value();
  EXPECT_EQ(setup.account_number, "10012345");
  EXPECT_EQ(setup.ssn, ZelFile::kUser);
  EXPECT_EQ(EBCache::MapBIDToBankName(setup.bid), "Harbor Bank");
  EXPECT_THAT(Amounts(account), testing::UnorderedElementsAre("-123.45", "-5.00"));
  EXPECT_EQ(store.GetAcctInfo(account).value().ledger_balance, 98765);
  EXPECT_EQ(store.GetLastStatementDate(account), PackDate(2025, 2, 28));
  EXPECT_EQ(store.GetPinStatus(setup.bid, ZelFile::kUser, false), 1);

  // Looks the payee up by name first and then by the id found there, so both ways must lead to the
  // same record.
  const BpPayee payee = GetPayeeInfo("City Power").value();
  EXPECT_EQ(payee.GetAddress1(), "PO Box 42");
  EXPECT_EQ(GetPayeeById(payee.GetClientUID()).value().GetAccount(), "555-01");

  // Reads the stored records as they lie in the store. Key and body are joined into one text, so a
  // plain account number or user id in either of them fails the check.
  for (const RecordType type :
       {RecordType::kAccountSetup, RecordType::kStatementInterval, RecordType::kPinStatus}) {
    for (const StoredRecord& record : store.Walk(type)) {
      EXPECT_THAT(record.name.key + std::string(AsText(record.body)),
                  Not(testing::AnyOf(HasSubstr("10012345"), HasSubstr(ZelFile::kUser))));
    }
  }
}

// With two accounts at one bank, a downloaded transaction makes the converter refuse the file. Its
// message names the bank and both accounts, showing just the last four digits: 10012345 appears as
// ****2345.
TEST_F(Conversion, TwoAccountsAtOneBankAreNamedAndNothingIsGuessed) {
  const auto write = [&](bool with_download) {
    ZelFile file(m_path, "1.16");
    file.AddBrand();
    file.AddAccount();
    file.AddAccount({.name = "Savings", .number = "20026789", .type = 1, .id = 78});
    if (with_download) file.AddDebit("T1", 100);
  };

  write(/*with_download=*/true);
  const Result<ConversionReport> refused = ConvertZelFile(GetHost(), m_path);
  ASSERT_FALSE(refused);
  EXPECT_THAT(refused.Error().message,
              testing::AllOf(HasSubstr("Harbor Bank"), HasSubstr("\"Everyday\" (****2345)"),
                             HasSubstr("\"Savings\" (****6789)")));
  EXPECT_THAT(HostAccounts::List(), testing::IsEmpty());
  // The bank came from the same refused file, so it has to be gone as well as the accounts.
  EXPECT_EQ(EBCache::MapBIDToHandle(BID{20001}), kNoBankHandle);

  // Accounts alone are told apart by their own records.
  std::filesystem::remove(m_path);
  write(/*with_download=*/false);
  const Result<ConversionReport> converted = ConvertZelFile(GetHost(), m_path);
  ASSERT_TRUE(converted) << converted.Error().message;
  EXPECT_EQ(HostAccounts::List().size(), 2U);
}

TEST_F(Conversion, AccountRecordsWithMoreToTheirKeyAreEachFound) {
  struct Case {
    int type;  // As the file has it.
    RecordType stored_type;
  };
  // The newest layout's keys are a map id and more; the older ones scrambled an account key and more whole.
  constexpr Case kCases[] = {{1031, RecordType::kOldCardInfo},
                             {1033, RecordType::kStatementInterval},
                             {981, RecordType::kCardClosing}};
  // The three records share one body, which must come out of the store byte for byte.
  TagBuff body;
  body.Write(1, int16_t{7});
  {
    ZelFile file(m_path, "1.16");
    file.AddBrand();
    file.AddAccount();
    for (const Case& each : kCases) {
      const std::string more = " " + std::to_string(each.type);
      // Type 1031 gets the plain key "1 1031", while type 981 gets the account key followed by "
      // 981", scrambled as a single text. The converter therefore has to unscramble the older key
      // before it can tell where the account part ends.
      file.Add(
          each.type, kAnyId,
          each.type > 1030 ? "1" + more : file.Scrambled(each.type, std::string(ZelFile::kAccountKey) + more),
          body);
    }
  }
  const AcctRef account = ConvertOneAccount();

  ZEB store;
  for (const Case& each : kCases) {
    const std::optional<StoredRecord> record = LoadAccountRecord(store, account, each.stored_type);
    ASSERT_TRUE(record) << each.type;
    EXPECT_THAT(record->body, testing::ElementsAreArray(body.Bytes())) << each.type;
  }
}

TEST_F(Conversion, BodyCutInsideAnItemStopsTheRunAndNamesTheRecord) {
  TagBuff transaction;
  transaction.Write(114, "Grocer");
  transaction.Write(105, OEPrecisionInteger(12345, 2));
  TagBuff payee;
  payee.Write(2, "City Power");
  payee.Write(4, "PO Box 42");
  struct Case {
    int type;
    // A view into the buffers above, which must stay alive and unchanged until the loop is done.
    ByteSpan body;
    const char* named;
  };
  // The cuts fall inside the last item, so the items before it are still whole. "PO Box 42" takes
  // 10 bytes with its closing zero; without the last 3, the item announces 10 bytes and only 7 are
  // there.
  const Case cases[] = {
      {1044, transaction.Bytes().first(transaction.Length() - 2), "ST_TYPE_EB_TRANSACTION_V6 record"},
      {949, payee.Bytes().first(payee.Length() - 3), "ST_TYPE_EB_PAYEE_RPX_V2 record"},
      {1044, {}, "its body is empty"},
  };
  for (const Case& each : cases) {
    // Each case starts without the file of the case before.
    std::filesystem::remove(m_path);
    {
      ZelFile file(m_path, "1.16");
      file.AddBrand();
      file.AddAccount();
      file.Add(each.type, kAnyId, "1", each.body);
    }
    const Result<ConversionReport> report = ConvertZelFile(GetHost(), m_path);
    ASSERT_FALSE(report) << each.named;
    EXPECT_THAT(report.Error().message, HasSubstr(each.named));
    // The bank and the account in the file are sound, yet neither the account nor a payee may stay
    // once a later record is found cut.
    EXPECT_THAT(HostAccounts::List(), testing::IsEmpty());
    EXPECT_EQ(epGetPayeeCount(), 0);
  }
}

TEST_F(Conversion, OverlongSyncTokenIsPassedOverWithAWarning) {
  // The file has no brand record, so its bank has to be in the store before the run.
  BrandedBank{}.Store();
  {
    ZelFile file(m_path, "1.11");
    file.AddAccount();
    TagBuff token;
    token.Write(1, "0042");
    file.Add(982, kAnyId, std::string(46, 'X') + " 1", token);
  }
  const Result<ConversionReport> report = ConvertZelFile(GetHost(), m_path);
  ASSERT_TRUE(report) << report.Error().message;
  // The token's account id of 46 characters costs only that record: the account still counts as
  // converted, and exactly one warning tells of the skip.
  EXPECT_EQ(report->accounts, 1);
  EXPECT_THAT(report->warnings, testing::ElementsAre(HasSubstr("SKIP: Account ID")));
}

TEST_F(Conversion, OlderFileKeepsLookalikesAndDropsMatchedTransactions) {
  BrandedBank{.fid = "8765"}.Store();  // Another FID than the file's.
  {
    ZelFile file(m_path, "1.11");
    file.AddAccount();
    // The last two differ only in the case of the direction, so they come out as equal
    // transactions. Both must be kept, because two equal purchases on one day can be real.
    for (const char* direction : {"CR", "db", "DB"}) {
      file.Add(960, kAnyId, ZelFile::kAccountKey, OldTransaction(12345, direction));
    }
    // The same kind of record with item 24 added. It must not come over, so -7.77 is missing from
    // the amounts expected below.
    TagBuff matched = OldTransaction(777, "DB");
    matched.Write(24, uint16_t{0x81});
    file.Add(960, kAnyId, ZelFile::kAccountKey, matched);
  }
  const AcctRef account = ConvertOneAccount();
  EXPECT_THAT(Amounts(account), testing::UnorderedElementsAre("123.45", "-123.45", "-123.45"));
  EXPECT_TRUE(ZEBBank().GetAcctSetupInfo(account));
}

// The file's transactions are stored a batch at a time, and lookalikes in different batches are each kept.
TEST_F(Conversion, AnAccountOfManyBatchesKeepsEveryTransaction) {
  BrandedBank{.fid = "8765"}.Store();
  // Fills two batches and leaves one transaction over, so both the storing of full batches and
  // that of the remainder are needed to reach the count.
  constexpr int kTransactions = 2 * ZelContext::kTransactionsPerBatch + 1;
  {
    ZelFile file(m_path, "1.11");
    file.AddAccount();
    for (int i = 0; i < kTransactions; ++i) {
      file.Add(960, kAnyId, ZelFile::kAccountKey, OldTransaction(12345, "DB"));
    }
  }
  const AcctRef account = ConvertOneAccount();
  // Each also holds for an empty list, which is why the count is checked separately.
  EXPECT_THAT(Amounts(account), testing::Each("-123.45"));
  EXPECT_EQ(Amounts(account).size(), kTransactions);
}

TEST_F(Conversion, FileWithOnlyItsVersionNeedsNone) {
  { const ZelFile file(m_path, "1.11"); }
  // Having nothing to convert counts as success, but the host is not told that all is done.
  EXPECT_TRUE(ConvertAndLog());
  EXPECT_THAT(m_log, testing::AllOf(HasSubstr("No Conversion necessary"), Not(HasSubstr("[all done]"))));
}

TEST_F(Conversion, LogHoldsNoAccountNumber) {
  {
    ZelFile file(m_path, "1.16");
    file.AddBrand();
    file.AddAccount();
    file.AddDebit("T1", 100);
  }
  EXPECT_TRUE(ConvertAndLog());
  EXPECT_THAT(m_log, testing::AllOf(HasSubstr("-00-****2345"), HasSubstr("   Info: No BIDs found.\n"),
                                    HasSubstr("[all done]"), Not(HasSubstr("10012345"))));
}

TEST_F(Conversion, CancelAtAnyRecordIsAFailure) {
  BrandedBank{}.Store();
  {
    ZelFile file(m_path, "1.11");
    file.AddAccount();
  }
  // With 0 the first call of Percent cancels, with 3 the fourth does. The log collects the text of
  // all four runs, so the single check after the loop covers each of them.
  for (int records = 0; records < 4; ++records) EXPECT_FALSE(ConvertAndLog(records)) << records;
  EXPECT_THAT(m_log, Not(HasSubstr("[all done]")));
}

TEST_F(Conversion, RepeatingPaymentIsNoticedInAScrambledFile) {
  TagBuff model;
  model.Write(87, uint16_t{2});
  // The ZelFile is a temporary and is gone at the end of this statement, before the conversion
  // starts. The Recorder refuses SetActiveModels, so the failure in the log shows that the model
  // was seen.
  ZelFile(m_path, "1.16").Add(958, 1, "PRIMARY", model);
  EXPECT_FALSE(ConvertAndLog());
  EXPECT_THAT(m_log, HasSubstr("SetActiveModels failure"));
}

// Opening an RZStore on a path without a file makes a new one, so the converter has to find out
// that the file is missing before it gets that far.
TEST_F(Conversion, MissingFileIsNotCreated) {
  EXPECT_FALSE(ConvertAndLog());
  EXPECT_FALSE(std::filesystem::exists(m_path));
}

TEST_F(Conversion, FailureAfterTheAccountLeavesNothingBehind) {
  {
    ZelFile file(m_path, "1.16");
    file.AddBrand();
    file.AddAccount();
    // The key ends before the column where the user id begins, so this record fails to parse
    // although the bank and account records are sound.
    file.Add(1003, kAnyId, "20001 cut", TagBuff());
  }
  const Result<ConversionReport> report = ConvertZelFile(GetHost(), m_path);
  ASSERT_FALSE(report);
  EXPECT_THAT(report.Error().message, HasSubstr("Unable to parse"));
  EXPECT_THAT(HostAccounts::List(), testing::IsEmpty());
  EXPECT_EQ(EBCache::MapBIDToHandle(BID{20001}), kNoBankHandle);
}

}  // namespace
}  // namespace zentor
