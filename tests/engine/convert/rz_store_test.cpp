/*
 * Exercises the record store behind ZEL files: scrambling of key texts, the layout of a row's key,
 * searching, replacing, handing out ids and rebuilding. The two plain tests work on values alone,
 * while the ZelStore tests work on a real file in the test's folder. That file is also opened
 * directly through recorddb to read its header, which requires closing the stores first.
 */
#include "engine/convert/rzstore/rz_store.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "engine/convert/zel_record_types.h"
#include "engine/convert/zel_scrambler.h"
#include "platform/recorddb/record_db.h"
#include "tests/support/host_test.h"

namespace zentor {
namespace {

using enum ZEB_SEARCH_METHOD;
using testing::ElementsAre;

class ZelStore : public HostTest {
 protected:
  // Closes stores that a test left open, so none carries over into the next test.
  void TearDown() override { RZStore::CloseAll(); }

  // A failed ASSERT here leaves only this helper; the test itself goes on and is marked as failed.
  static void Put(RZStore& store, const RecordName& name, std::string_view data,
                  ZEB_SEARCH_METHOD method = kAdd) {
    ASSERT_TRUE(store.PutRecord(name, AsBytes(data), method));
  }

  // An empty result and a failed search are different things: value() throws when GetRecords gives
  // no list at all.
  static std::vector<std::string> DataOf(RZStore& store, const RecordQuery& query) {
    std::vector<std::string> data;
    const std::optional<std::vector<RZRecord>> records = store.GetRecords(query);
    for (const RZRecord& record : records.value()) data.emplace_back(AsText(record.data));
    return data;
  }

  bool Rebuild(RZStore& store) { return store.Rebuild(m_path + ".old", m_path + ".new", m_path + ".work"); }

  // Closes every open store before reading the file underneath, including the one the test holds.
  // Call it when the test is done with its store.
  std::string Header() {
    RZStore::CloseAll();
    recorddb::ControlBlock file;
    std::string text;
    EXPECT_EQ(recorddb::dbopen(file, m_path), recorddb::Code::kOk);
    EXPECT_EQ(recorddb::cgetcust(file, text), recorddb::Code::kOk);
    return text;
  }

  const std::string m_path = Folder().PathOf("data.ZEL");
};

TEST(ZelScrambler, EveryTextComesBackAndCanBeAKeyField) {
  for (int type = 900; type < 1050; ++type) {
    const ScramblerKey key = BuildEncryptionKey(type);
    for (const std::string text : {"", "a", "123456789", "4321-011000015-00-1001                      "}) {
      const std::string scrambled = EncryptString(text, key).value();
      // Short texts are filled up to 8 characters and one more is added: "a" becomes 9 characters,
      // "123456789" becomes 10.
      ASSERT_EQ(scrambled.size(), std::max<size_t>(text.size(), 8) + 1);
      // Key fields are set apart by blanks, so a scrambled field must not begin with one.
      ASSERT_NE(scrambled.front(), ' ');
      ASSERT_EQ(scrambled.find('\0'), std::string::npos);
      ASSERT_EQ(scrambled.find("123456789"), std::string::npos);
      // The filling has to disappear again, while the blanks that belong to the last text must
      // stay.
      ASSERT_EQ(DecryptString(scrambled, key), text);
    }
  }
}

TEST(ZelRecord, KeyBeginsWithTheTypesCode) {
  // Types from 900 to 962 take one character counted from 'A': 962 gives 65 + 62 = 127, or 0x7F.
  // Higher ones take '@', which lies just before 'A', and four hex digits: 963 is 03C3. Type 0 has
  // a character of its own.
  const std::pair<int16_t, std::string> codes[] = {
      {0, "*k"}, {900, "Ak"}, {962, "\x7Fk"}, {963, "@03C3k"}, {1026, "@0402k"}};
  for (const auto& [type, key] : codes) {
    const recorddb::Row row = RZRecord{{RecordType{type}, 1, "k"}}.ToRow();
    EXPECT_EQ(row.key, key);
    // The id is not in the row's key, yet it has to come back from the row.
    EXPECT_THAT(RZRecord::FromRow(row).name, testing::FieldsAre(RecordType{type}, 1, "k"));
  }
}

TEST_F(ZelStore, SearchesByTypeKeyPrefixAndIdAcrossDuplicates) {
  RZStore store(m_path);
  // The bytes 0xFF sort behind all others, which makes this key a hard one for a search that looks
  // for the end of the keys beginning with "b".
  Put(store, {RecordType::kTransaction, 2, "b\xFF\xFF"}, "b");
  Put(store, {RecordType::kTransaction, 1, "a"}, "a1");
  Put(store, {RecordType::kPayee, 1, "a"}, "payee");
  Put(store, {RecordType::kTransaction, 2, "a"}, "a2");
  Put(store, {RecordType::kTransaction, 3, "c"}, "c");
  ASSERT_TRUE(store.Close());

  // Opened anew, so the searches below work on what the file holds.
  ASSERT_TRUE(store.Open(m_path));
  EXPECT_THAT(DataOf(store, {RecordType::kTransaction}), ElementsAre("a1", "a2", "b", "c"));
  EXPECT_THAT(DataOf(store, {RecordType::kTransaction, kAnyId, "a"}), ElementsAre("a1", "a2"));
  // Searching by id alone gives the records as they were put, "b" before "a2"; the searches by
  // type above follow the keys.
  EXPECT_THAT(DataOf(store, {RecordType::kTransaction, 2}), ElementsAre("b", "a2"));
  // No test line put this record: the store writes its own version into a new file.
  EXPECT_THAT(DataOf(store, {zel::kFileVersion, 0, "1.2"}), ElementsAre(""));
  EXPECT_EQ(store.GetRecord({RecordType::kTransaction, kAnyId, "b", KeyMatch::kPrefix}, RZStore::Mode::kLast)
                ->name.id,
            2);
  // Steps back from where the search above left off, so the two calls must stay in this order.
  EXPECT_EQ(store.GetRecord({RecordType::kTransaction}, RZStore::Mode::kPrevious)->name.key, "a");

  // Id and key must both match, so "a2" is replaced while "a1", with the same key but id 1, stays.
  Put(store, {RecordType::kTransaction, 2, "a"}, "new", kReplaceByIdAndKey);
  EXPECT_TRUE(store.DeleteRecord({RecordType::kTransaction, kAnyId, "c"}));
  EXPECT_THAT(DataOf(store, {RecordType::kTransaction}), ElementsAre("a1", "new", "b"));
  EXPECT_FALSE(store.PutRecord({RecordType::kPayee, 1, std::string(257, 'k')}, {}, kAdd));
  EXPECT_FALSE(store.PutRecord({RecordType::kPayee}, std::vector<uint8_t>(3073), kAdd));
  EXPECT_THAT(Header(), testing::StartsWith("ZEL 1.2  Created on 2"));
}

TEST_F(ZelStore, ReservesIdsAndStartsOverAtTheEndOfTheRange) {
  RZStore store(m_path);
  // Reserves 1 to 10 and returns the first, so the next call gets 11. The second argument is a
  // floor: with 500 the result is 501 even though 12 would be next.
  EXPECT_EQ(store.ReservePaymentIds(10, 0), 1);
  EXPECT_EQ(store.ReservePaymentIds(1, 0), 11);
  EXPECT_EQ(store.ReservePaymentIds(1, 500), 501);
  ASSERT_TRUE(store.SetNextPaymentId(29'998));
  // Five ids from 29,998 on would end at 30,002, inside the numbers used for transfers, so
  // counting starts over at 1 and the next free id is 6.
  EXPECT_EQ(store.ReservePaymentIds(5, 29'997), 1);
  EXPECT_EQ(store.ReservePaymentIds(1, 0), 6);
  EXPECT_EQ(store.ReserveTransferIds(1001, 0), std::nullopt);
  // The refused request for 1001 ids used none up, so transfers still begin at 30,000.
  EXPECT_EQ(store.ReserveTransferIds(2, 0), 30'000);
}

TEST_F(ZelStore, RebuildKeepsEveryRecordAndTheFilesVersion) {
  RZStore store(m_path);
  // Takes the place of the version the store wrote itself, since the search is by type alone.
  Put(store, {zel::kFileVersion, 0, "1.16"}, "", kReplaceByType);
  Put(store, {RecordType::kPayee, 1, "a"}, "payee");
  ASSERT_TRUE(store.Validate());

  EXPECT_TRUE(Rebuild(store));
  EXPECT_THAT(DataOf(store, {RecordType::kPayee}), ElementsAre("payee"));
  // The rebuilt file must not gain a second version record next to the 1.16 it took over. The
  // header text is separate and stays at 1.2.
  EXPECT_THAT(DataOf(store, {zel::kFileVersion}), testing::SizeIs(1));
  EXPECT_TRUE(store.FindRecord({zel::kFileVersion, kAnyId, "1.16"}));
  EXPECT_THAT(Header(), testing::StartsWith("ZEL 1.2 Rebuilt (OK) on 2"));
  EXPECT_TRUE(std::filesystem::exists(Folder().PathOf("data_log.txt")));
}

TEST_F(ZelStore, RebuildLeavesAFileAloneWhenItCanSaveNothing) {
  // The stream is a temporary, so the 10 bytes are written and the file closed before the store
  // tries to open it.
  std::ofstream(m_path) << "Dear diary";
  RZStore store(m_path);
  EXPECT_FALSE(store.IsOpen());
  EXPECT_FALSE(Rebuild(store));
  EXPECT_EQ(std::filesystem::file_size(m_path), 10);
}

}  // namespace
}  // namespace zentor
