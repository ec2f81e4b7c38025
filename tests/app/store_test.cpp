/*
 * Tests the SQLite data file and the folder around it by writing records, closing or damaging the
 * file, and looking at what a fresh opening finds. One group reaches the store through global
 * accessors such as ZEB() and GetHost(), so a host has to be alive whenever they are called. A
 * second group drives Database directly and mixes in rows written by plain SQL, to check that
 * sequences keep their order. A third prepares a closed folder, spoils one thing in it and expects
 * opening to refuse without changing the data file. The shared store contract is run against this
 * implementation at the end.
 */
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/host/store/compaction.h"
#include "app/host/store/database.h"
#include "engine/host/app_class.h"
#include "engine/host/app_util.h"
#include "engine/host/globals.h"
#include "engine/host/host_library.h"
#include "engine/store/zeb.h"
#include "platform/os/sqlite.h"
#include "tests/support/host_test.h"
#include "tests/support/store_contract.h"

namespace zentor {
namespace {

using testing::HasSubstr;

class ReferenceDataFile : public DataFileUnderTest {
 public:
  static std::unique_ptr<DataFileUnderTest> Make() { return std::make_unique<ReferenceDataFile>(); }

  // The store comes from the global app class and not from m_host, which only has to be alive and
  // open for as long as the store is used.
  std::unique_ptr<AppStore> NewStore() override { return TheAppClass().NewAppStore(); }
  void Reopen() override { m_host.Reopen(); }

 private:
  ScratchHost m_host;
};

// Adding a key that is already there succeeds as well: the DataFolderTest fixture adds the same
// key 20 times and expects true each time.
bool Add(std::string key, std::string_view body = "body") {
  return ZEB().PutRecord({RecordType::kPayee, kAnyId, std::move(key)}, AsBytes(body),
                         ZEB_SEARCH_METHOD::kAdd);
}

// The keys are joined without a separator in the order LoadAll gives them, so tests that compare
// the result use keys of one letter.
std::string Keys() {
  std::string keys;
  for (const StoredRecord& record : ZEB().LoadAll({RecordType::kPayee})) keys += record.name.key;
  return keys;
}

using ReferenceStore = HostTest;

TEST_F(ReferenceStore, NestedTransactionsStandOrFallWithTheOutermost) {
  {
    // It is never committed, so leaving the scope undoes it. The inner object is destroyed first,
    // and its end must not make "a" permanent.
    const Transaction abandoned(GetHost().GetDatabase());
    const CachedTransactions inner;
    EXPECT_TRUE(Add("a"));
  }
  {
    Transaction kept(GetHost().GetDatabase());
    EXPECT_TRUE(Add("b"));
    {
      // Left without a commit inside a transaction that does commit: "c" is undone while "b",
      // written before it in the outer one, stays.
      const Transaction abandoned(GetHost().GetDatabase());
      EXPECT_TRUE(Add("c"));
    }
    EXPECT_TRUE(kept.Commit());
  }
  // Reading after a reopen shows what reached the file, not what the running host still holds in
  // memory.
  Reopen();
  EXPECT_EQ(Keys(), "b");
}

TEST_F(ReferenceStore, AFailedCommitIsRememberedAndNothingIsWrittenAfterIt) {
  EXPECT_TRUE(Add("a"));
  // Writing past the file size limit raises this signal, which by default ends the process. Once
  // it is ignored, the write fails with an error that the store can report.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit usual{};
  getrlimit(RLIMIT_FSIZE, &usual);
  // Only the soft limit is lowered. The hard limit keeps its value, so the process may raise the
  // soft one again afterwards.
  const rlimit full_disk{50'000, usual.rlim_max};
  setrlimit(RLIMIT_FSIZE, &full_disk);
  {
    // Both adds report success because the changes are written out only when this scope ends. The
    // body of 60,000 bytes cannot fit below the limit of 50,000, so "b" is lost together with "c".
    const CachedTransactions together;
    EXPECT_TRUE(Add("b") && Add("c", std::string(60'000, 'x')));
  }
  // The limit is lifted before the checks, so the refusal of "d" comes from the remembered failure
  // and not from a disk that is still full.
  setrlimit(RLIMIT_FSIZE, &usual);

  EXPECT_FALSE(GetHost().GetDatabase().Health());
  EXPECT_FALSE(Add("d"));
  Reopen();
  EXPECT_EQ(Keys(), "a");
}

TEST_F(ReferenceStore, PayeeIdsComeFromOneCounter) {
  EXPECT_EQ(ZEB().GetNextRPXPayeeId(), 1);
  EXPECT_EQ(OlGetNextAutoID(RecordType::kPayee), 2);
  EXPECT_EQ(ZEB().GetNextRPXPayeeId(), 3);
}

// Data folders of one customer that were made apart, such as a desktop's and a laptop's, go to a hub under
// ids of their own: each counter, of payments and of repeating payments, starts where its new folder drew it.
TEST(NewDataFolders, StartEachCounterOfHubIdsWhereTheyDrawIt) {
  std::set<int32_t> payments;
  std::set<int32_t> repeating;
  for (int folder = 0; folder < 3; ++folder) {
    const ScratchHost host;
    payments.insert(ZEB().GetNextRPXId(0, 0).first);
    repeating.insert(ZEB().GetNextRPXModelId(0, 0));
  }
  // Three folders of 15,000 starts each all meet about once in 225 million.
  for (const std::set<int32_t>* ids : {&payments, &repeating}) {
    // Two folders may draw the same number: 7, 7 and 9 leave a set of two, which passes. Only
    // three equal draws fail.
    EXPECT_GT(ids->size(), 1U);
    EXPECT_THAT(*ids, testing::Each(testing::AllOf(testing::Ge(1), testing::Le(15'000))));
  }
}

TEST_F(ReferenceStore, ProtectedTextShowsNothingAndCannotBeAltered) {
  ZEB store;
  std::string text = store.EncryptPIIString("123456789");
  EXPECT_THAT(text, testing::Not(HasSubstr("123456789")));
  EXPECT_NE(text, store.EncryptString("123456789", RecordType::kPayee));
  // Swaps the first character for another base64 letter, so the text still decodes and the change
  // has to be noticed in its content.
  text[0] = text[0] == 'A' ? 'B' : 'A';
  for (const std::string& damaged : {text, std::string("="), std::string("not base64")}) {
    EXPECT_EQ(store.DecryptPIIString(damaged), "");
  }
}

// An older build gives each record the sequence after the highest in the file, which it reads itself, and
// keeps no counter.
void InsertAsAnOlderBuild(const std::string& path, std::string_view key, int count) {
  SqlConnection older(path, SqlConnection::Mode::kReadWrite);
  // The aggregate gives one row even for an empty table, where ifnull makes the first sequence 1.
  // The maximum is taken over the whole table and not per key, and anew on each run: after 1100
  // comes 1101.
  SqlStatement insert(
      older, "INSERT INTO records SELECT ?, ?, ifnull(max(sequence), 0) + 1, 4294967295, ? FROM records");
  for (int i = 0; i < count; ++i) {
    ASSERT_FALSE(insert.Run(ToNumber(RecordType::kPayee), key, std::string_view("older")).Failed());
  }
}

// Records of one type and key stay in the order in which they were written, whichever build wrote them, also
// past a block of sequences that this build had taken and across writes that were undone.
TEST(DataFileSequence, RecordsKeepTheOrderOfWritingWhateverBuildWroteThem) {
  const TemporaryFolder folder;
  const std::string path = folder.PathOf("records.db");
  std::vector<std::string> written;
  const auto write = [&](std::string_view key, std::string_view body, int count) {
    // Each call opens the file anew and closes it on return, as a separate process would, so
    // nothing held in memory carries over to the next writer.
    std::unique_ptr<Database> database = std::move(*Database::Open(path));
    for (int i = 0; i < count; ++i) {
      ASSERT_TRUE(database->Insert({RecordType::kPayee, kAnyId, std::string(key)}, AsBytes(body)));
      // Only "k" is read back at the end, so rows under other keys serve just to move the
      // sequences on.
      if (key == "k") written.emplace_back(body);
    }
    {
      const Transaction undone(*database);
      for (int i = 0; i < 1500; ++i) {
        ASSERT_TRUE(database->Insert({RecordType::kPayee, kAnyId, std::string(key)}, AsBytes("undone")));
      }
    }
    ASSERT_TRUE(
        database->Insert({RecordType::kPayee, kAnyId, std::string(key)}, AsBytes("after the undone")));
    if (key == "k") written.emplace_back("after the undone");
  };
  const auto older = [&](std::string_view key, int count) {
    InsertAsAnOlderBuild(path, key, count);
    if (key == "k") written.insert(written.end(), count, "older");
  };
  write("k", "first", 2);
  older("k", 1100);
  write("k", "after the older build", 1);
  // Raises the highest sequence in the file without adding a row under "k"; the next write under
  // "k" must still sort after its earlier rows.
  older("j", 2000);
  write("k", "after the older build under another key", 1);
  write("j", "elsewhere", 1);
  older("k", 1);
  write("k", "last", 1);

  std::unique_ptr<Database> database = std::move(*Database::Open(path));
  std::vector<std::string> read;
  const RecordQuery query{RecordType::kPayee, kAnyId, "k"};
  // Each step resumes from the place of the row before it. The call finishes before its result
  // replaces row, so the pointer into the old row is valid while it is used.
  for (auto row = database->Find(query); row; row = database->Find(query, &row->place)) {
    read.emplace_back(AsText(row->body));
  }
  // Compares count and order together: the calls above leave 3 + 1100 + 2 + 2 + 1 + 2 = 1110 rows
  // under "k".
  EXPECT_EQ(read, written);
}

// A process whose first write is undone gives back the block of sequences that the write took, so that the
// writes after it, in this process and the next, keep their order and take no sequence twice: a walk tells a
// record that moved by its sequence.
TEST(DataFileSequence, AProcessWhoseFirstWriteIsUndoneTakesNoSequenceTwice) {
  const TemporaryFolder folder;
  const std::string path = folder.PathOf("records.db");
  const auto insert = [](Database& database, std::string_view key, std::string_view body) {
    ASSERT_TRUE(database.Insert({RecordType::kPayee, kAnyId, std::string(key)}, AsBytes(body)));
  };
  // The temporary database closes at the end of this statement, so the undone write below is the
  // first one of a new opening.
  insert(**Database::Open(path), "k", "first");
  {
    std::unique_ptr<Database> database = std::move(*Database::Open(path));
    {
      const Transaction undone(*database);
      insert(*database, "k", "undone");
    }
    for (int i = 0; i < 20; ++i) insert(*database, "k", "after the undone");
  }
  {
    std::unique_ptr<Database> database = std::move(*Database::Open(path));
    for (int i = 0; i < 40; ++i) insert(*database, "j", "in the next process");
    insert(*database, "k", "last");
  }

  std::unique_ptr<Database> database = std::move(*Database::Open(path));
  std::vector<std::string> read;
  const RecordQuery query{RecordType::kPayee, kAnyId, "k"};
  for (auto row = database->Find(query); row; row = database->Find(query, &row->place)) {
    read.emplace_back(AsText(row->body));
  }
  std::vector<std::string> written{"first"};
  written.insert(written.end(), 20, "after the undone");
  written.emplace_back("last");
  EXPECT_EQ(read, written);
  database.reset();
  SqlConnection file(path, SqlConnection::Mode::kReadOnly);
  // Counts over all keys, since a sequence could be repeated between "j" and "k". Sequences 1, 2,
  // 2 would give 3 - 2 = 1.
  SqlStatement taken_twice(file, "SELECT count(*) - count(DISTINCT sequence) FROM records");
  const SqlRows twice = taken_twice.Run();
  ASSERT_TRUE(twice.HasRow());
  EXPECT_EQ(twice.Number(0), 0);
}

class DataFolderTest : public testing::Test {
 protected:
  DataFolderTest() {
    // The host must outlive the loop, because Add reaches it through the globals. It closes when
    // the constructor ends, so each test starts with a closed folder.
    const auto host = Open();
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(Add("key", std::string(500, 'x')));
  }

  Result<std::unique_ptr<Host>> Open() { return Host::Open({m_folder.PathOf("data")}, m_terminal); }

  void ExpectRefused(std::string_view reason) {
    const std::string before = m_folder.Read(kFile);
    const auto host = Open();
    ASSERT_FALSE(host);
    EXPECT_THAT(host.Error().message, HasSubstr(reason));
    // Compared inside EXPECT_TRUE so that a failure does not print the whole binary file.
    EXPECT_TRUE(m_folder.Read(kFile) == before);
  }

  static constexpr std::string_view kFile = "data/zentor.db";
  TemporaryFolder m_folder;
  // Declared before m_terminal, which is built from it; members are initialised in the order of
  // declaration.
  std::stringstream m_streams;
  Terminal m_terminal{m_streams, m_streams, m_streams};
};

TEST_F(DataFolderTest, IsItsOwnersOnly) {
  using std::filesystem::perms;
  // Kept open during the walk, so that files existing only while a host runs are checked too.
  const auto host = Open();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folder.Path())) {
    EXPECT_EQ(entry.status().permissions() & (perms::group_all | perms::others_all), perms::none)
        << entry.path();
  }
}

TEST_F(DataFolderTest, RefusesADamagedOrForeignFile) {
  const std::string sound = m_folder.Read(kFile);
  for (const std::string& content : {std::string("Dear diary"), sound.substr(0, sound.size() / 2)}) {
    m_folder.Write(kFile, content);
    ExpectRefused("is damaged");
  }
}

// A page that is damaged where opening the file does not look.
class DamagedPageTest : public DataFolderTest {
 protected:
  DamagedPageTest() {
    std::string damaged = m_folder.Read(kFile);
    // Overwrites 100 bytes at the start of the last 4096 and keeps the length: in a file of 20480
    // bytes, those from 16384 on.
    damaged.replace(damaged.size() - 4096, 100, 100, '\x7F');
    m_folder.Write(kFile, damaged);
  }
};

TEST_F(DamagedPageTest, IsRefusedByTheFirstReadThatMeetsItAndNothingIsWrittenAfter) {
  const std::string before = m_folder.Read(kFile);
  {
    const auto host = Open();
    ASSERT_TRUE(host);
    std::ignore = Keys();
    EXPECT_THAT((*host)->GetDatabase().Health().Error().message, HasSubstr("is damaged"));
    EXPECT_FALSE(Add("later"));
  }
  // Read after the host has closed, so a write made while closing would be noticed as well.
  EXPECT_TRUE(m_folder.Read(kFile) == before);
}

TEST_F(DamagedPageTest, IsRefusedAtOnceAfterARunThatDidNotEnd) {
  // What such a run leaves: the journal, which a clean end removes.
  m_folder.Write(JournalOf(kFile), "");
  // The test above opens a file with the same damage successfully, so it is the journal that makes
  // opening look at every page.
  ExpectRefused("is damaged");
}

TEST_F(DamagedPageTest, IsRefusedByCompaction) {
  const std::string before = m_folder.Read(kFile);
  {
    const auto host = Open();
    ASSERT_TRUE(host);
    const Outcome compacted = CompactDataFile(**host);
    ASSERT_FALSE(compacted);
    EXPECT_THAT(compacted.Error().message, HasSubstr("is damaged"));
  }
  EXPECT_TRUE(m_folder.Read(kFile) == before);
}

TEST_F(DataFolderTest, RefusesAReadOnlyFile) {
  chmod(m_folder.PathOf(kFile).c_str(), S_IRUSR);
  ExpectRefused("is read-only");
}

TEST_F(DataFolderTest, RefusesASecondUser) {
  {
    const auto first = Open();
    ExpectRefused("is in use");
  }
  // The first host is gone by now, so this refusal comes from the lock of a plain SQLite
  // connection, held until the test ends.
  SqlConnection other(m_folder.PathOf(kFile), SqlConnection::Mode::kReadWrite);
  ASSERT_TRUE(other.Execute("BEGIN EXCLUSIVE"));
  ExpectRefused("is locked");
}

TEST_F(DataFolderTest, OpensOldDataOnlyWithItsOwnKey) {
  m_folder.Write("data/zentor.key", std::string(64, 'k'));
  ExpectRefused("the same backup");
  // With data present, a missing key file is refused too, not replaced by a new key.
  std::filesystem::remove(m_folder.PathOf("data/zentor.key"));
  ExpectRefused("key file");
}

TEST_F(DataFolderTest, NamesASettingThatItCannotUse) {
  // The section and name differ in case from the expected message, which gives both in lower case.
  m_folder.Write("data/settings.ini", "[LOG]\r\n Level = loud\r\n");
  ExpectRefused("\"level\" under [log]");
}

}  // namespace

// The suite gets the factory and not an object, so each test can make a data file of its own.
INSTANTIATE_TEST_SUITE_P(ReferenceHost, StoreContract, testing::Values(&ReferenceDataFile::Make),
                         [](const auto&) { return "Sqlite"; });

}  // namespace zentor
