/*
 * Writes flag, PIN status and transmission records through a ZEB and reads them back through the
 * same object, to show what a write keeps, replaces or refuses.
 */
#include "engine/store/zeb.h"

#include "tests/support/host_test.h"

namespace zentor {
namespace {

using OwnRecords = HostTest;

constexpr BID kBank{20001};

TEST_F(OwnRecords, AFlagsRecordDoesNotGrowAsItIsSet) {
  ZEB store;
  EXPECT_FALSE(store.GetFIDisplayFlag(kBank));
  // The second pass repeats an unchanged value and the last leaves 0 and 0 + 5 = 5, so the 4-byte
  // body checked below has been set three times.
  for (int16_t flag : {1, 1, 0}) {
    EXPECT_TRUE(store.SetFIDisplayFlag(kBank, flag) && store.SetPINVaultFlag(flag + 5));
  }

  EXPECT_EQ(store.GetFIDisplayFlag(kBank), 0);
  EXPECT_EQ(store.GetPINVaultFlag(), 5);
  EXPECT_FALSE(store.GetFIDisplayFlag(BID{20002}));
  EXPECT_EQ(store.Load({RecordType::kFIDisplayFlag})->body.size(), 4U);
}

TEST_F(OwnRecords, PinStatusIsKeptForEachUserAndRealm) {
  ZEB store;
  EXPECT_EQ(store.GetPinStatus(kBank, "alice", /*check_first_time=*/false), 0);
  EXPECT_EQ(store.GetPinStatus(kBank, "alice", /*check_first_time=*/true), 1);

  const std::string longest(32, 'r');
  EXPECT_TRUE(store.SetPinStatus(kBank, longest, 0, longest));
  EXPECT_EQ(store.GetPinStatus(kBank, longest, true, longest), 0);
  // Another realm for the same user still counts as a first time, so the realm belongs to the
  // record's key.
  EXPECT_EQ(store.GetPinStatus(kBank, longest, true, "other"), 1);
  EXPECT_LE(store.Load({RecordType::kPinStatus})->name.key.size(), 255U);
}

TEST_F(OwnRecords, ATransmissionsStatusChangesWithoutLosingTheRest) {
  ZEB store;
  // A status alone is refused while alice has no record; once one exists, the same call replaces
  // the status and keeps 77 and "bank".
  EXPECT_FALSE(store.PutRPXXmitRecord("alice", {.status = SessionXmitStatus::kFinished}));
  EXPECT_TRUE(store.PutRPXXmitRecord("alice", {3, SessionXmitStatus::kInProgress, 77, "bank"}));
  EXPECT_TRUE(store.PutRPXXmitRecord("alice", {.status = SessionXmitStatus::kNeedsRecovery}));

  const RPXXmitRecord record = store.GetRPXXmitRecord("alice").value();
  EXPECT_EQ(record.status, SessionXmitStatus::kNeedsRecovery);
  EXPECT_EQ(record.check_value, 77);
  EXPECT_EQ(record.text, "bank");
}

TEST_F(OwnRecords, WithoutAStoreNothingIsFoundOrWritten) {
  ZEB store("no such folder/file");
  EXPECT_FALSE(store.SetPINVaultFlag(1));
  EXPECT_TRUE(store.LoadAll({RecordType::kPINVaultFlag}).empty());
}

}  // namespace
}  // namespace zentor
