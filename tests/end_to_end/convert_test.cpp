/*
 * Runs the client program's convert command from outside: a test builds a ZEL file record by
 * record with ZelFile, converts it through ZentorClient, and judges the exit code, the printed
 * text and what later list, dump or import commands show. The fixture shares one path between both
 * sides, along with a client and a test bank that starts on demand. The inner blocks end a
 * ZelFile's lifetime before the program opens that path. Loops that build a file anew remove the
 * old one first, since ZelFile adds to a file that exists. Rounds that convert successfully each
 * take a new client, because a second conversion into the same data folder is refused.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "engine/convert/rzstore/rz_store.h"
#include "engine/convert/zel_record_types.h"
#include "engine/core/dates.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/ofx/values/oe_precision_integer.h"
#include "platform/os/files.h"
#include "platform/os/sqlite.h"
#include "tests/support/host_test.h"
#include "tests/support/programs.h"
#include "tests/support/statement_file.h"
#include "tests/support/zel_file.h"

namespace zentor {
namespace {

using testing::_;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

// The fixture's own host only writes the file.
class ConvertCommand : public HostTest {
 protected:
  // Writes debits of 12345 cents with the FITIDs T0, T1 and so on, which the client later lists as
  // -123.45. A 1.16 file gets a brand record here; for 1.11 the caller adds the bank to the client
  // instead. The ZelFile ends with the function, so the path can be converted as soon as this
  // returns.
  void WriteFile(int transactions, std::string_view version = "1.16") {
    ZelFile file(m_path, version);
    if (version == "1.16") file.AddBrand();
    file.AddAccount();
    file.AddPayee();
    for (int i = 0; i < transactions; ++i) file.AddDebit("T" + std::to_string(i), 12345);
  }

  // An older file does not carry its bank, which is added from the test bank.
  void AddBank(ZentorClient& client) {
    // Started at the first call and kept for the rest of the test, so that a loop with a new
    // client each round uses one bank process. Each client still has to trust it and add it for
    // itself.
    if (!m_bank) m_bank.emplace();
    client.Trust(*m_bank);
    ASSERT_EQ(client.Run({"bank", "add", "Harbor Bank", "--url", m_bank->Url(), "--fid", "4321"}).exit_code,
              0);
  }

  // Without the line that tells the time.
  static std::string Records(const ZentorClient& client) {
    const std::string dump = client.Run({"store", "dump"}).out;
    // The rest keeps its leading newline. A dump without a newline would make substr throw, as
    // npos lies past the end.
    return dump.substr(dump.find('\n'));
  }

  // A refused file leaves the data folder as it was.
  void ExpectRefused(const ZentorClient& client, const std::string& reason) const {
    // Compared with the dump after the run instead of with an empty store, because AddBank may
    // already have put a bank there. The account list must be empty at the end, so the client
    // passed in must not have any accounts yet.
    const std::string before = Records(client);
    const ProcessResult result = client.Run({"convert", m_path});
    EXPECT_EQ(result.exit_code, 1) << result;
    EXPECT_THAT(result.err, HasSubstr(reason)) << result;
    EXPECT_EQ(Records(client), before);
    EXPECT_THAT(client.Run({"account", "list"}).Rows(), IsEmpty());
  }

  // The key under which a 1.11 file would hold an account of the same bank with another number. No
  // test adds that account, so a debit with this key has no owner, and the warnings show its
  // number as ****9999.
  static std::string OtherAccountKey() {
    return EBCache::MakeAcctRefString(4321, "011000015", EBAccountType::kChecking, "55559999");
  }

  // One path for all rounds of a test, in the host's folder and not in a client's.
  const std::string m_path = Folder().PathOf("old.ZEL");
  std::optional<TestBankProcess> m_bank;
  // For tests that need a single data folder. A test that converts successfully more than once
  // makes its own clients.
  ZentorClient m_client;
};

TEST_F(ConvertCommand, MakesTheFilesDataTheUsersAndLeavesTheFileAlone) {
  const TestBankProcess bank;  // Where the older file's bank is added from.
  for (const std::string_view version : {"1.11", "1.16"}) {
    SCOPED_TRACE(version);
    ZentorClient client;
    client.Trust(bank);
    // Without this the 1.16 round would add its records to the 1.11 file of the round before.
    std::filesystem::remove(m_path);
    WriteFile(1, version);
    if (version == "1.11") {
      ASSERT_EQ(client.Run({"bank", "add", "Harbor Bank", "--url", bank.Url(), "--fid", "4321"}).exit_code,
                0);
      // Passed over with a warning: the key is too long to keep.
      TagBuff token;
      token.Write(1, "0042");
      // Opens the file that WriteFile has just closed and adds one more record to it. The name
      // part of the key is 48 characters long: 46 times X, a space and a digit.
      ZelFile(m_path, version).Add(982, kAnyId, std::string(46, 'X') + " 1", token);
    }
    // A neighbour with the same stem, all zero bytes, must not keep the file from being converted.
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the client runs.
    std::ofstream(Folder().PathOf("old.RPX")) << std::string(176, '\0');
    const std::optional<std::string> before = ReadWholeFile(m_path);

    const ProcessResult result = client.Run({"convert", m_path});
    ASSERT_EQ(result.exit_code, 0) << result;
    EXPECT_THAT(result.out, HasSubstr("Converted. Accounts: 1. Payees: 1."));
    // Checks both directions at once: the warning must be there for 1.11, which got the extra
    // record, and must be absent for 1.16.
    EXPECT_EQ(result.err.find("Warning: SKIP: Account ID") != std::string::npos, version == "1.11") << result;
    EXPECT_THAT(client.Run({"account", "list"}).Rows(),
                ElementsAre(ElementsAre("1", "Harbor Bank", "checking", "10012345", _, _)));
    EXPECT_THAT(client.Run({"transaction", "list"}).Rows(),
                ElementsAre(ElementsAre("1", "2025-03-04", "-123.45", "T0", "Grocer", "", "new")));
    EXPECT_THAT(client.Run({"payee", "list"}).out, HasSubstr("City Power"));
    EXPECT_EQ(ReadWholeFile(m_path), before);
    // The data folder now holds converted data, so converting the same file into it again must
    // fail.
    EXPECT_EQ(client.Run({"convert", m_path}).exit_code, 1);
  }
}

TEST_F(ConvertCommand, MissingCutOrForeignFileChangesNothing) {
  // Has to come before WriteFile, while nothing exists at the path.
  EXPECT_EQ(m_client.Run({"convert", m_path}).exit_code, 1);
  const ProcessResult folder = m_client.Run({"convert", m_client.Folder().Path()});
  EXPECT_EQ(folder.exit_code, 1);
  EXPECT_THAT(folder.err, HasSubstr("It is not a file."));

  WriteFile(100);
  const std::string whole = ReadWholeFile(m_path).value();
  // The file must be longer than 4096 bytes, which the 100 transactions have to provide. The size
  // is unsigned, so for a shorter file the subtraction would wrap round, substr would return the
  // whole valid content, and the conversion would succeed.
  for (const std::string& content : {whole.substr(0, whole.size() - 1), whole.substr(0, whole.size() - 4096),
                                     ReadWholeFile(GetHost().Folder().Resolve(Host::kDataFile)).value(),
                                     std::string("Dear diary"), std::string()}) {
    // Opening for output truncates, so each content replaces the one before. Binary mode keeps the
    // bytes exact for the comparison below.
    std::ofstream(m_path, std::ios::binary) << content;
    EXPECT_EQ(m_client.Run({"convert", m_path}).exit_code, 1) << content.size();
    EXPECT_EQ(ReadWholeFile(m_path), content);
  }
  // One check covers all the attempts above, since they ran on the same client: a record left by
  // any of them would still be counted here.
  EXPECT_THAT(m_client.Run({"store", "dump"}).out, HasSubstr("\n0 Records found"));
}

// The file's key index lacks every fifth row, as one flipped bit can leave it: the rows are all there, and a
// walk by key passes over those that the index lacks. The index is made partial, and then said to be whole.
void LoseKeysOfEveryFifthRow(const std::string& path) {
  // SQLite fills an index by the definition it is created with, so rows 5, 10, 15 and so on get no
  // entry. With writable_schema on, the UPDATE changes the stored definition text alone and does
  // not rebuild the index. A connection opened later reads that text and takes the index to be
  // complete, which is why an integrity check then reports those rows as missing. The old index is
  // dropped first because the new one takes its name.
  SqlConnection file(path, SqlConnection::Mode::kReadWrite);
  ASSERT_TRUE(
      file.Execute("DROP INDEX records_by_key;"
                   "CREATE INDEX records_by_key ON records (key) WHERE serial % 5 != 0;"
                   "PRAGMA writable_schema = ON;"
                   "UPDATE sqlite_master SET sql = 'CREATE INDEX records_by_key ON records (key)'"
                   "  WHERE name = 'records_by_key';"))
      << file.LastError();
}

// The file itself, or the FILIST.ZFI beside it.
TEST_F(ConvertCommand, FileWhoseIndexDisagreesWithItsRowsIsRefusedWholeNamingTheDamage) {
  const std::string list = Folder().PathOf("FILIST.ZFI");
  // Each row pairs the file to damage with the start of the message expected for it. The texts
  // name row 5, and for the ZEL file row 10 as well, so the damaged file needs at least that many
  // records; 60 debits are ample.
  const struct {
    std::string damaged;
    std::string told;
  } rows[] = {
      {m_path, "was not converted. It is damaged: row 5 missing from index records_by_key; row 10"},
      {list, "was not converted. Its FILIST.ZFI is damaged: row 5 missing from index records_by_key"}};
  for (const auto& [damaged, told] : rows) {
    SCOPED_TRACE(damaged);
    std::filesystem::remove(m_path);
    std::filesystem::remove(list);
    WriteFile(60);
    {
      ZelFile banks(list, "1.16");
      for (int i = 0; i < 60; ++i) banks.AddDebit("L" + std::to_string(i), 100);
    }
    // Both files are written whole in each round and just one is then damaged, so the message must
    // tell which of the two is at fault.
    LoseKeysOfEveryFifthRow(damaged);
    // The temporary client lives until the call returns, and gives each round an empty data
    // folder.
    ExpectRefused(ZentorClient(), told);
  }
}

TEST_F(ConvertCommand, FileWithMoreAccountsThanADataFolderHoldsIsRefused) {
  // Both sides of the limit: 50 accounts must all arrive, and 51 must be refused whole, not cut
  // down to 50.
  for (const int accounts : {50, 51}) {
    SCOPED_TRACE(accounts);
    std::filesystem::remove(m_path);
    {
      ZelFile file(m_path, "1.16");
      file.AddBrand();
      for (int i = 0; i < accounts; ++i) {
        // Each account needs a number of its own, from 10010000 upwards. Two with the same number
        // would be refused as duplicates, and the limit would not be what is tested.
        file.AddAccount({.number = std::to_string(10010000 + i), .id = static_cast<RecordId>(100 + i)});
      }
    }
    const ZentorClient client;
    if (accounts > 50) {
      ExpectRefused(client, "more than 50 accounts");
      continue;
    }
    const ProcessResult result = client.Run({"convert", m_path});
    EXPECT_THAT(result.out, HasSubstr("Converted. Accounts: 50.")) << result;
    EXPECT_THAT(client.Run({"account", "list"}).Rows(), SizeIs(50));
  }
}

TEST_F(ConvertCommand, AccountThatIsInTheFileTwiceIsRefusedAndNamedMasked) {
  for (const std::string_view version : {"1.11", "1.16"}) {
    SCOPED_TRACE(version);
    ZentorClient client;
    std::filesystem::remove(m_path);
    if (version == "1.11") AddBank(client);
    {
      ZelFile file(m_path, version);
      if (version == "1.16") file.AddBrand();
      file.AddAccount();
      // Another name and id, but the number stays at the default 10012345, so this is the same
      // account again. The refusal shows its last four digits, 2345.
      file.AddAccount({.name = "Everyday again", .id = 78});
      file.AddDebit("T0", 12345);
    }
    ExpectRefused(client, "****2345");
  }
}

TEST_F(ConvertCommand, ImpossibleOrMissingDateRefusesTheFileAndNamesTheRecord) {
  struct Case {
    int tag;  // 0 for none.
    ONLINE_DATE_TYPE date;
    const char* told;
  };
  // The cases are a month past 12, a day that February lacks, a day of 0 under the other date tag,
  // a date tag that is present but holds no date, and no date tag at all. The last two must read
  // the same to the user.
  const Case cases[] = {{32, PackDate(2025, 13, 4), "has the date 2025-13-04, which does not exist"},
                        {32, PackDate(2025, 2, 31), "has the date 2025-02-31, which does not exist"},
                        {3, PackDate(2025, 4, 0), "has the date 2025-04-00, which does not exist"},
                        {32, kNoDate, "has no date"},
                        {0, kNoDate, "has no date"}};
  for (const Case& each : cases) {
    SCOPED_TRACE(each.told);
    std::filesystem::remove(m_path);
    {
      ZelFile file(m_path, "1.16");
      file.AddBrand();
      file.AddAccount();
      // A good record ahead of the bad one, so that the message has to pick out T1 and not just
      // the first transaction.
      file.AddDebit("T0", 12345);
      TagBuff body;
      if (each.tag != 0) body.Write(each.tag, each.date);
      body.Write(5, int32_t{-500});
      body.Write(106, "T1");
      file.AddTransaction(body);
    }
    // One client serves all the cases because a refusal writes nothing. Had an earlier case been
    // converted by mistake, its account would also fail the empty account list here.
    ExpectRefused(m_client, fmt::format("The transaction T1 of the account ****2345 {}", each.told));
  }
}

// A ZEL file is the user's own register, in which two equal purchases are two, whatever their FITIDs.
TEST_F(ConvertCommand, EveryTransactionRecordIsKeptHoweverAlike) {
  struct Record {
    const char* fitid;  // Empty for none.
    unsigned day;
    int cents;
    const char* name;
  };
  // The first three share a FITID but differ in amount or day, the next two are equal in every
  // field, and the last two are equal and have no FITID. Merging by FITID or by content would lose
  // at least one of the seven.
  const Record records[] = {{"1", 4, 100, "Fee"},    {"1", 4, 200, "Fee"},    {"1", 5, 300, "Fee"},
                            {"2", 6, 450, "Coffee"}, {"2", 6, 450, "Coffee"}, {"", 7, 450, "Coffee"},
                            {"", 7, 450, "Coffee"}};
  using Row = std::vector<std::string>;
  const std::vector<Row> expected = {{"1", "2025-03-04", "-1.00", "1", "Fee", "", "new"},
                                     {"1", "2025-03-04", "-2.00", "1", "Fee", "", "new"},
                                     {"1", "2025-03-05", "-3.00", "1", "Fee", "", "new"},
                                     {"1", "2025-03-06", "-4.50", "2", "Coffee", "", "new"},
                                     {"1", "2025-03-06", "-4.50", "2", "Coffee", "", "new"},
                                     {"1", "2025-03-07", "-4.50", "", "Coffee", "", "new"},
                                     {"1", "2025-03-07", "-4.50", "", "Coffee", "", "new"}};
  for (const std::string_view version : {"1.11", "1.16"}) {
    SCOPED_TRACE(version);
    ZentorClient client;
    std::filesystem::remove(m_path);
    if (version == "1.11") AddBank(client);
    {
      ZelFile file(m_path, version);
      if (version == "1.16") file.AddBrand();
      file.AddAccount();
      for (const Record& each : records) {
        TagBuff body;
        body.Write(102, OEDateTime(2025, 3, each.day));
        // The amount is a whole number with its count of decimals: 450 with 2 is 4.50. It is
        // written without a sign, and the 1 in tag 121 makes it a debit on this checking account,
        // listed as -4.50.
        body.Write(105, OEPrecisionInteger(each.cents, 2));
        // A record without a FITID leaves the tag out; it does not carry an empty string.
        if (*each.fitid != '\0') body.Write(106, each.fitid);
        body.Write(114, each.name);
        body.Write(121, int16_t{1});
        file.AddTransaction(body);
      }
    }
    const ProcessResult result = client.Run({"convert", m_path});
    ASSERT_EQ(result.exit_code, 0) << result;
    // Equal rows are counted, so two identical expected rows need two listed ones. The order is
    // left open.
    EXPECT_THAT(client.Run({"transaction", "list"}).Rows(), testing::UnorderedElementsAreArray(expected));
  }
}

// The card's number is its whole identity: its bank's routing number, which the file keeps, is no card's.
TEST_F(ConvertCommand, AnImportFindsAConvertedCard) {
  const ZelAccount card{.name = "Card", .number = "4000123412341234", .type = 2};
  {
    ZelFile file(m_path, "1.16");
    file.AddBrand();
    file.AddAccount(card);
    for (const auto& [fitid, cents] : {std::pair{"T0", 12345}, std::pair{"T1", 500}}) {
      TagBuff charge;
      charge.Write(102, OEDateTime(2025, 3, 4));
      charge.Write(105, OEPrecisionInteger(cents, 2));
      charge.Write(106, fitid);
      charge.Write(114, "Grocer");
      charge.Write(121, int16_t{0});  // On a card, whose balance is a debt, a charge.
      file.AddTransaction(charge);
    }
  }
  ASSERT_EQ(m_client.Run({"convert", m_path}).exit_code, 0);
  const std::vector<std::vector<std::string>> accounts = m_client.Run({"account", "list"}).Rows();
  ASSERT_THAT(accounts, SizeIs(1));

  // The statement gives the card's number and no bank id. If the converted card were identified by
  // its routing number too, the import would not find it: it would open a second account and count
  // both charges as new.
  const StatementFile statement{
      .statements = {{.type = std::string(StatementFile::kCard),
                      .number = card.number,
                      .transactions = Posting("T0", "20250304", "-123.45", "Grocer") +
                                      Posting("T1", "20250304", "-5.00", "Grocer")}}};
  const ProcessResult result = m_client.Run({"import", Folder().Write("card.ofx", statement.Text())});
  // Account 1 is the one that the conversion made, so the import must have found it and not
  // created another.
  EXPECT_THAT(result.out, HasSubstr("Account 1 (")) << result;
  EXPECT_THAT(result.out, HasSubstr("0 new, 2 duplicates")) << result;
  EXPECT_THAT(m_client.Run({"account", "list"}).Rows(), SizeIs(1));
  EXPECT_THAT(m_client.Run({"transaction", "list"}).Rows(), SizeIs(2));
}

TEST_F(ConvertCommand, AFileWithoutAVersionNamesWhatItLeftOut) {
  {
    ZelFile file(m_path, "1.11");
    // The file has a transaction but no account record, and it converts without a bank having been
    // added to the client.
    file.AddDebit("X1", 100, OtherAccountKey());
  }
  // A file of version 1.11 has its version record, which this one lacks.
  {
    // The ZelFile above has gone out of scope, so the store can be opened directly to take the
    // version record out. It must be closed again before the client reads the file.
    RZStore store(m_path);
    ASSERT_TRUE(store.DeleteRecord({zel::kFileVersion}));
    ASSERT_TRUE(store.Close());
  }
  const ProcessResult result = m_client.Run({"convert", m_path});
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_THAT(result.err, HasSubstr("Warning: 1 transaction of the account ****9999 was left out, since the "
                                    "file does not have that account."))
      << result;
}

TEST_F(ConvertCommand, TransactionsOfAnAccountThatTheFileLacksAreNamedAsLeftOut) {
  for (const std::string_view version : {"1.11", "1.16"}) {
    SCOPED_TRACE(version);
    ZentorClient client;
    std::filesystem::remove(m_path);
    if (version == "1.11") AddBank(client);
    // In a 1.11 file the key itself contains the account number, so the warning can name the
    // account. In a 1.16 file the owner is given here as 2, which matches nothing in the file, so
    // the warning can speak only of an unknown bank.
    const std::string other = version == "1.11" ? OtherAccountKey() : "2";
    {
      ZelFile file(m_path, version);
      if (version == "1.16") file.AddBrand();
      file.AddAccount();
      // The orphans stand on both sides of the good debit: the first must not end the conversion
      // early, and the two must be added up into one warning.
      file.AddDebit("X1", 100, other);
      file.AddDebit("T0", 12345);
      file.AddDebit("X2", 200, other);
    }
    const ProcessResult result = client.Run({"convert", m_path});
    ASSERT_EQ(result.exit_code, 0) << result;
    EXPECT_THAT(result.out, HasSubstr("Converted. Accounts: 1."));
    EXPECT_THAT(result.err,
                HasSubstr(version == "1.11" ? "Warning: 2 transactions of the account ****9999 were "
                                              "left out, since the file does not have that account."
                                            : "Warning: 2 records of transactions were left out, "
                                              "since they belong to a bank that the file does not "
                                              "have."))
        << result;
    // The warning must be the readable one, without a raw record key in it.
    EXPECT_THAT(result.err, Not(HasSubstr("Record Key")));
    EXPECT_THAT(client.Run({"transaction", "list"}).Rows(),
                ElementsAre(ElementsAre("1", "2025-03-04", "-123.45", "T0", "Grocer", "", "new")));
  }
}

TEST_F(ConvertCommand, TransactionWithOnlyItsOwnDateIsListedOnThatDate) {
  TagBuff packed;
  packed.Write(3, PackDate(2025, 3, 4));
  TagBuff full;
  full.Write(103, OEDateTime(2025, 3, 4));
  // Pointers, because the elements of a braced list are const copies and Write has to change the
  // buffers. Neither buffer has tag 102, which most tests here use for the date, so the listed day
  // can come only from tag 3 or tag 103.
  for (TagBuff* body : {&packed, &full}) {
    const ZentorClient client;
    std::filesystem::remove(m_path);
    body->Write(105, OEPrecisionInteger(12345, 2));
    body->Write(106, "T0");
    body->Write(114, "Grocer");
    body->Write(121, int16_t{1});
    {
      ZelFile file(m_path, "1.16");
      file.AddBrand();
      file.AddAccount();
      file.AddTransaction(*body);
    }
    ASSERT_EQ(client.Run({"convert", m_path}).exit_code, 0);
    EXPECT_THAT(client.Run({"transaction", "list"}).Rows(),
                ElementsAre(ElementsAre("1", "2025-03-04", "-123.45", "T0", "Grocer", "", "new")));
  }
}

TEST_F(ConvertCommand, AnImportOfConvertedTransactionsListsEachOnce) {
  WriteFile(2);
  ASSERT_EQ(m_client.Run({"convert", m_path}).exit_code, 0);
  // Taken before the import, so that the comparison at the end also shows that the import left the
  // converted rows as they were.
  const std::vector<std::vector<std::string>> converted = m_client.Run({"transaction", "list"}).Rows();
  ASSERT_THAT(converted, SizeIs(2));

  // T0 and T1 repeat what WriteFile wrote, in day, amount and name, and T9 is the single addition.
  // Its later date puts it last, where the expected list has it.
  const StatementFile same{.statements = {{.bank_id = "011000015",
                                           .number = "10012345",
                                           .transactions = Posting("T0", "20250304", "-123.45", "Grocer") +
                                                           Posting("T1", "20250304", "-123.45", "Grocer") +
                                                           Posting("T9", "20250305", "-1.00", "New")}}};
  const ProcessResult result = m_client.Run({"import", Folder().Write("same.ofx", same.Text())});
  EXPECT_THAT(result.out, HasSubstr("1 new, 2 duplicates")) << result;
  std::vector<std::vector<std::string>> expected = converted;
  expected.push_back({"1", "2025-03-05", "-1.00", "T9", "New", "", "new"});
  EXPECT_EQ(m_client.Run({"transaction", "list"}).Rows(), expected);
}

// The register keeps the time of day that the bank gave, or none, and a file of the bank's web site may do
// otherwise.
TEST_F(ConvertCommand, AnImportFindsAConvertedTransactionWhateverTimeOfDayEitherGives) {
  OEDateTime zoned(2025, 3, 4, 23, 30);
  // 23:30 at eight hours behind UTC is 07:30 on March 5 in UTC. The transaction must still be
  // listed on March 4 and match a statement that says 20250304, so the day has to be compared as
  // written and not after conversion to UTC.
  zoned.SetTimeZone("PST", -8);  // The next day in UTC.
  const struct {
    OEDateTime converted;
    const char* imported;
  } cases[] = {{OEDateTime(2025, 3, 4), "20250304083000"},
               {OEDateTime(2025, 3, 4, 12, 0), "20250304"},
               {zoned, "20250304"},
               {OEDateTime(2025, 3, 4), "20250304233000.000[-8:PST]"},
               {OEDateTime(2025, 3, 4, 12, 0), "20250304083000"}};
  // Day, amount, name and FITID agree in each pair, and just the time of day or the zone differs.
  // A comparison of full times would report these as new.
  for (const auto& [converted, imported] : cases) {
    SCOPED_TRACE(imported);
    const ZentorClient client;
    std::filesystem::remove(m_path);
    {
      ZelFile file(m_path, "1.16");
      file.AddBrand();
      file.AddAccount();
      TagBuff body;
      body.Write(102, converted);
      body.Write(105, OEPrecisionInteger(12345, 2));
      body.Write(106, "T0");
      body.Write(114, "Grocer");
      body.Write(121, int16_t{1});
      file.AddTransaction(body);
    }
    ASSERT_EQ(client.Run({"convert", m_path}).exit_code, 0);
    const StatementFile same{.statements = {{.bank_id = "011000015",
                                             .number = "10012345",
                                             .transactions = Posting("T0", imported, "-123.45", "Grocer")}}};
    const ProcessResult result = client.Run({"import", client.Folder().Write("same.ofx", same.Text())});
    EXPECT_THAT(result.out, HasSubstr("0 new, 1 duplicate")) << result;
    EXPECT_THAT(client.Run({"transaction", "list"}).Rows(),
                ElementsAre(ElementsAre("1", "2025-03-04", "-123.45", "T0", "Grocer", "", "new")));
  }
}

// The register's own forms meet a web file's: a day that only the user's date gives, and a check number of
// 0 for none.
TEST_F(ConvertCommand, AnImportFindsAConvertedTransactionWhateverFormTheRegisterWroteItIn) {
  // The two ways to date the record: tag 3 with a packed day, or tag 102 with a full date. The
  // lambdas have different types, so the table holds them as std::function.
  const auto dated_by_user = [](TagBuff& body) { body.Write(3, PackDate(2025, 3, 4)); };
  const auto posted = [](TagBuff& body) { body.Write(102, OEDateTime(2025, 3, 4)); };
  const struct {
    const char* form;
    std::function<void(TagBuff&)> date;
    bool check_of_zero;
    const char* imported_fitid;
  } rows[] = {{"only the user's date", dated_by_user, false, "T0"},
              {"only the user's date, another FITID", dated_by_user, false, "W0"},
              {"a check number of 0, another FITID", posted, true, "W0"}};
  for (const auto& [form, date, check_of_zero, imported_fitid] : rows) {
    SCOPED_TRACE(form);
    const ZentorClient client;
    std::filesystem::remove(m_path);
    {
      ZelFile file(m_path, "1.16");
      file.AddBrand();
      file.AddAccount();
      TagBuff body;
      date(body);
      // A stored 0 has to count as no check number. Taken as a real number, it would differ from
      // the statement, which gives none, and the import would add a second row.
      if (check_of_zero) body.Write(19, int32_t{0});
      body.Write(105, OEPrecisionInteger(12345, 2));
      body.Write(106, "T0");
      body.Write(114, "Grocer");
      body.Write(121, int16_t{1});
      file.AddTransaction(body);
    }
    ASSERT_EQ(client.Run({"convert", m_path}).exit_code, 0);
    const StatementFile same{
        .statements = {{.bank_id = "011000015",
                        .number = "10012345",
                        .transactions = Posting(imported_fitid, "20250304", "-123.45", "Grocer")}}};
    const ProcessResult result = client.Run({"import", client.Folder().Write("same.ofx", same.Text())});
    EXPECT_THAT(result.out, HasSubstr("0 new, 1 duplicate")) << result;
    // The row keeps the register's FITID T0 even where the statement brought W0.
    EXPECT_THAT(client.Run({"transaction", "list"}).Rows(),
                ElementsAre(ElementsAre("1", "2025-03-04", "-123.45", "T0", "Grocer", "", "new")));
  }
}

// A dump of each record's bytes is for a diagnosis, and goes into the connection log at that level only.
TEST_F(ConvertCommand, RecordsBytesAreLoggedAtTheDiagnosticLevelOnly) {
  WriteFile(2);
  // The same file serves both rounds, since converting does not change it, but each level needs a
  // new data folder.
  for (const int level : {3, 50}) {
    const ZentorClient client;
    // Has to be in the client's folder before the conversion, which is the run whose logging is
    // tested.
    client.Folder().Write("settings.ini", fmt::format("[log]\nlevel = {}\n", level));
    ASSERT_EQ(client.Run({"convert", m_path}).exit_code, 0);
    // The FITID "T1", as the dump shows its bytes.
    EXPECT_EQ(client.Run({"log", "connection"}).out.find(" 54 31 ") != std::string::npos, level == 50)
        << level;
  }
}

}  // namespace
}  // namespace zentor
