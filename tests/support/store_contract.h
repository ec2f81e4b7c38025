// What the engine relies on in a record store, as tests. To run a store of your own through them:
//
//   INSTANTIATE_TEST_SUITE_P(MyStore, StoreContract, testing::Values(&MakeMyDataFile));
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/host/app_store.h"

namespace zentor {

// A new, empty data file of the store under test.
class DataFileUnderTest {
 public:
  virtual ~DataFileUnderTest() = default;

  virtual std::unique_ptr<AppStore> NewStore() = 0;
  // Closes the file and opens it again. No store object is alive meanwhile.
  virtual void Reopen() = 0;
};

// The parameter is a function that makes a data file, so each test starts on a new, empty one.
// Most tests write through short-lived store objects and read through others, which also checks
// that objects on one file see each other's changes.
class StoreContract : public testing::TestWithParam<std::unique_ptr<DataFileUnderTest> (*)()> {
 protected:
  using Bodies = std::vector<std::string>;
  using enum ZEB_SEARCH_METHOD;
  static constexpr RecordType kType = RecordType::kPayee;

  // Writes through a store object of its own, so the position of `m_store` stays where the test
  // left it.
  void Put(RecordId id, std::string key, std::string_view body, ZEB_SEARCH_METHOD method = kAdd,
           RecordType type = kType) {
    EXPECT_TRUE(m_file->NewStore()->PutRecord({type, id, std::move(key)}, AsBytes(body), method));
  }

  // The body of the next match, or "-".
  static std::string Next(AppStore& store, const RecordQuery& query = {kType}) {
    const std::optional<FetchedRecord> record = store.GetRecord(query, Position::kNext);
    return record ? std::string(AsText(record->body)) : "-";
  }

  Bodies All(const RecordQuery& query = {kType}) {
    Bodies bodies;
    // One store object makes the whole walk, since the position belongs to the object. The "-"
    // that ends the loop has been added by then and is taken off below; a body that is itself "-"
    // would cut the walk short.
    for (const auto store = m_file->NewStore(); bodies.emplace_back(Next(*store, query)) != "-";) {
    }
    bodies.pop_back();
    return bodies;
  }

  void Reopen() {
    // The store goes first, because the file must be reopened with no store object alive.
    m_store.reset();
    m_file->Reopen();
    m_store = m_file->NewStore();
  }

  // Declared before `m_store`, so that it is made first and destroyed last.
  std::unique_ptr<DataFileUnderTest> m_file = GetParam()();
  std::unique_ptr<AppStore> m_store = m_file->NewStore();
};

// Keys compare as unsigned bytes: "%" (0x25), "B" (0x42), "a" (0x61), and the accented letter
// (0xC3) last. "a " follows every "a", as the longer key. "third a" is added after reopening and
// must still come after the two older ones, so insertion order has to be kept in the file.
TEST_P(StoreContract, OrdersByKeyBytesThenInsertionAlsoAfterReopening) {
  for (const char* key : {"b", "a ", "\xC3\xA9", "a", "B", "%'_"}) Put(1, key, key);
  Put(1, "a", "second a");
  Reopen();
  Put(1, "a", "third a");
  EXPECT_EQ(All(), (Bodies{"%'_", "B", "a", "second a", "third a", "a ", "b", "\xC3\xA9"}));
}

// A query for one id does not find the record stored under kAnyId, while a query with kAnyId finds
// records of every id. A query without a key takes any key, but an exact empty key matches only an
// empty one, so it finds nothing here.
TEST_P(StoreContract, MatchesByIdKeyAndPrefix) {
  Put(0, "ab", "0 ab");
  Put(7, "a", "7 a");
  Put(kAnyId, "ab", "any ab");
  Put(7, "b", "7 b");
  Put(7, "a", "another type", kAdd, RecordType::kBrand);

  EXPECT_EQ(All({kType, 0}), Bodies{"0 ab"});
  EXPECT_EQ(All({kType, 7}), (Bodies{"7 a", "7 b"}));
  EXPECT_EQ(All({kType, kAnyId, "ab"}), (Bodies{"0 ab", "any ab"}));
  EXPECT_EQ(All({kType, 7, "a", KeyMatch::kPrefix}), Bodies{"7 a"});
  EXPECT_EQ(All({kType, kAnyId, "", KeyMatch::kPrefix}).size(), 4U);
  // Wildcards of a database's pattern match, letter case and trailing blanks must count as plain,
  // differing bytes.
  for (const char* key : {"", "%", "_", "A", "a "}) EXPECT_EQ(All({kType, kAnyId, key}), Bodies{}) << key;

  const std::optional<FetchedRecord> record =
      m_store->GetRecord2({kType, kAnyId, "b", KeyMatch::kPrefix}, Position::kFirst);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->id, 7U);
  EXPECT_EQ(record->key, "b");
}

// `m_store` gives "one", "two", a miss, then "one" again; `other`, called in between, goes from
// "one" to "two" undisturbed.
TEST_P(StoreContract, EachObjectHasItsOwnPositionAndStartsAgainAfterAMiss) {
  Put(1, "", "one");
  Put(2, "", "two");
  const auto other = m_file->NewStore();
  EXPECT_EQ(
      (Bodies{Next(*m_store), Next(*other), Next(*m_store), Next(*m_store), Next(*m_store), Next(*other)}),
      (Bodies{"one", "one", "two", "-", "one", "two"}));
}

// All four methods must act alike here. "new" replaces the first record and keeps its place before
// "other id", though both have an empty key. The put with kAnyId replaces the record of id 1 with
// key "k" instead of adding a fourth.
TEST_P(StoreContract, ReplacingPutsTouchOnlyTheRecordOfThatIdAndKey) {
  for (const auto method : {kReplaceByType, kReplaceById, kReplaceByKey, kReplaceByIdAndKey}) {
    Put(1, "", "old", method);
    Put(2, "", "other id", method);
    Put(1, "k", "old", method);
    Put(1, "", "new", method);
    Put(kAnyId, "k", "any id", method);
    EXPECT_EQ(All(), (Bodies{"new", "other id", "any id"}));
    // Empties the file for the next method, one record at a time, until a delete finds none.
    while (m_store->DeleteRecord({kType})) {
    }
  }
}

TEST_P(StoreContract, WalkSkipsAndRepeatsNothingWhileRecordsChange) {
  for (const char* key : {"b", "c", "d", "e", "f"}) Put(1, key, key);
  const auto other = m_file->NewStore();

  EXPECT_EQ(Next(*m_store), "b");
  // Moves the current record from "b" to "z", ahead of the walk, which must neither follow it
  // there nor show it again at the end.
  EXPECT_TRUE(m_store->PutRecord({kType, 1, "z"}, AsBytes("b moved ahead"), kRewriteCurrent));
  EXPECT_EQ(Next(*m_store), "c");
  EXPECT_TRUE(m_store->DeleteCurrentRecord());
  // The current record is gone, and the delete must not fall through to a neighbour.
  EXPECT_FALSE(m_store->DeleteCurrentRecord());
  EXPECT_TRUE(other->DeleteRecord({kType, 1, "d"}));
  ASSERT_TRUE(other->FindRecord({kType, 1, "f"}, Position::kFirst));
  EXPECT_TRUE(other->PutRecord({kType, 1, "a"}, AsBytes("f moved behind"), kRewriteCurrent));

  const std::string third = Next(*m_store);
  Put(1, "e", "e", kReplaceByKey);
  // "d" was deleted before the walk came to it and must not appear. "f" moved behind the walk
  // unseen, so it is still due. Either order will do, but replacing "e" in between must not make
  // it appear twice or vanish.
  EXPECT_THAT((Bodies{third, Next(*m_store)}), testing::UnorderedElementsAre("e", "f moved behind"));
  EXPECT_EQ(Next(*m_store), "-");
  EXPECT_EQ(All(), (Bodies{"f moved behind", "e", "b moved ahead"}));
}

TEST_P(StoreContract, DeleteTakesTheFirstMatchOnly) {
  Put(1, "k", "first");
  Put(1, "k", "second");
  EXPECT_TRUE(m_store->DeleteRecord({kType, kAnyId, "k"}));
  EXPECT_FALSE(m_store->DeleteRecord({kType, 2}));
  Reopen();
  EXPECT_EQ(All(), Bodies{"second"});
}

// The large body is all zero bytes, so a store that ends a body at the first zero fails. Changing
// the fetched copy must not reach the file, and later calls on the same store, even deleting that
// record, must not touch the copy.
TEST_P(StoreContract, BodiesAreWholePrivateCopies) {
  const std::string largest(65'536, '\0');
  Put(1, "", "");
  Put(2, "", largest);
  const std::optional<FetchedRecord> record = m_store->GetRecord({kType, 2}, Position::kFirst);
  ASSERT_TRUE(record);
  record->body[0] = 'x';
  EXPECT_EQ(All(), (Bodies{"", largest}));
  EXPECT_TRUE(m_store->GetRecord({kType, 1}, Position::kFirst) && m_store->DeleteRecord({kType, 2}));
  EXPECT_EQ(record->body[0], 'x');
  m_store->FreeBuffer(record->body);
}

// Records come grouped by type, payees before brands, although the brand was added first and has
// the lower id.
TEST_P(StoreContract, WalksEveryTypeToAMarkedEnd) {
  Put(5, "k", "brand", kAdd, RecordType::kBrand);
  Put(6, "", "payee!");

  Bodies bodies;
  std::optional<RecordStep> step = m_store->FindNextRecord2(Position::kFirst);
  for (; step && !step->at_end; step = m_store->FindNextRecord2(Position::kNext)) {
    std::vector<uint8_t> body(step->size);
    // A buffer that is too small is refused, and the record can still be read in full afterwards.
    EXPECT_FALSE(m_store->ReadCurrentRecord(std::span(body).first(1)));
    EXPECT_TRUE(m_store->ReadCurrentRecord(body));
    bodies.push_back(std::to_string(step->name.id) + step->name.key + " " + std::string(AsText(body)));
  }
  // The loop also stops on an empty step; this tells that apart from the marked end.
  EXPECT_TRUE(step);
  EXPECT_EQ(bodies, (Bodies{"6 payee!", "5k brand"}));
}

TEST_P(StoreContract, NeverGivesAnIdTwice) {
  // A count of 0 looks at the next id without taking it, so the call for 3 starts at the same id
  // and takes up to `peeked` + 2.
  const int32_t peeked = m_store->GetNextRPXId(0, 0).first;
  EXPECT_EQ(m_store->GetNextRPXId(3, 0).first, peeked);
  const int32_t payee = m_store->GetNextRPXPayeeId();
  Reopen();
  EXPECT_EQ(m_store->GetNextRPXId(1, 0).first, peeked + 3);
  // An id in use above the counter moves it on.
  const int32_t in_use = peeked + 500;
  EXPECT_EQ(m_store->GetNextRPXId(1, in_use).first, in_use + 1);
  EXPECT_GT(m_store->GetNextRPXPayeeId(), payee);

  // The highest id is 29,999, so 29,998 leaves two. Asking for three gives a negative id and takes
  // none, which is why the call for two still succeeds; after it nothing is left.
  ASSERT_TRUE(m_store->SetNextRPXId(29'998));
  EXPECT_EQ(m_store->GetNextRPXId(0, 0).free, 2);
  EXPECT_LT(m_store->GetNextRPXId(3, 0).first, 0);
  EXPECT_EQ(m_store->GetNextRPXId(2, 0).first, 29'998);
  EXPECT_LT(m_store->GetNextRPXId(1, 0).first, 0);
}

// Protected text serves as a record key, so it must have no zero byte, stay within 255 bytes even
// when protected twice, and come out the same each time, also after reopening, or the record would
// no longer be found.
TEST_P(StoreContract, ProtectedTextsAreStableAndFitAKey) {
  const std::string account(57, '7');
  const std::string key = m_store->EncryptString(account, RecordType::kSyncToken);
  const std::string personal = m_store->EncryptPIIString(key + " 561");
  EXPECT_LE(personal.size(), 255U);
  EXPECT_EQ(personal.find('\0'), std::string::npos);

  Reopen();
  EXPECT_EQ(m_store->EncryptPIIString(key + " 561"), personal);
  EXPECT_EQ(m_store->DecryptPIIString(personal), key + " 561");
  EXPECT_EQ(m_store->DecryptString(key, RecordType::kSyncToken), account);
  EXPECT_EQ(m_store->DecryptPIIString(m_store->EncryptPIIString("")), "");
}

}  // namespace zentor
