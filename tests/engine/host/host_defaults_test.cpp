/*
 * Checks what the engine's host does when left to its defaults: the connection log, the short
 * texts, failed assertions and the removal of a bank. Each test works in the fixture's own folder
 * and store, and reads back the files or records that a call leaves behind.
 */
#include <string>

#include <gmock/gmock.h>

#include "engine/host/app_class.h"
#include "engine/host/conn_log.h"
#include "engine/host/host_text.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/zeb.h"
#include "tests/support/branded_bank.h"
#include "tests/support/host_test.h"

namespace zentor {
namespace {

using testing::EndsWith;
using testing::MatchesRegex;
using HostDefaults = HostTest;

TEST_F(HostDefaults, TheLogTakesOneCutLineForEachMessageOfItsLevel) {
  ConnLog(LogLevel::kNotice, "too detailed");
  // The message has 300 characters: CR and LF each become a space, and the line is cut after 159,
  // which are "a  b" and 155 times x.
  ConnLog(LogLevel::kError, "a\r\nb{}", std::string(296, 'x'));
  EXPECT_THAT(Folder().Read("CONNLOG.TXT"), MatchesRegex("[0-9]{8} [0-9:]{8}: a  bx{155}\r\n"));
}

TEST_F(HostDefaults, TheLogRotatesWithTheLineThatReachesItsLimit) {
  Folder().Write("CONNOLD.TXT", "older");
  // Each line below takes 24 bytes: 19 of date and time, 3 of text and 2 of line end. The file
  // starts 48 bytes short, so "two" brings it to exactly 45,000 and "new" opens the next file.
  Folder().Write("CONNLOG.TXT", std::string(45'000 - 2 * 24 - 2, '.') + "\r\n");
  for (const char* text : {"one", "two", "new"}) {
    TheAppUtil().ConnLogPrintf(LogLevel::kError, "test", "%s", text);
  }

  EXPECT_EQ(Folder().Read("CONNOLD.TXT").size(), 45'000U);
  EXPECT_THAT(Folder().Read("CONNOLD.TXT"), EndsWith("two\r\n"));
  EXPECT_THAT(Folder().Read("CONNLOG.TXT"), MatchesRegex(".{19}new\r\n"));
}

TEST_F(HostDefaults, ATextOutlivesNineFurtherCalls) {
  // The pointer is kept, not the text, so it must stay valid while nine more texts are asked for.
  const char* const first = DODGS(TextId::kProgressSending);
  for (int i = 0; i < 9; ++i) EXPECT_STREQ(DODGS(TextId::kNone), "");
  EXPECT_STREQ(first, "Sending the request");
}

TEST_F(HostDefaults, AnUnknownTextFailsAnAssertionThatWaitsForNobody) {
  std::string shown;
  SetMessageBoxHandler([&shown](const MessageBoxContent& box) {
    shown = box.text;
    return MessageBoxAnswer::kRetry;
  });
  EXPECT_STREQ(DODGS(TextId{7}), "");
  EXPECT_THAT(shown, MatchesRegex("Assertion failed in .* on line [0-9]+\n\nThere is no text 7."));
}

TEST_F(HostDefaults, RemovingABankTakesItsUsersProfilesToo) {
  const BID bid = BrandedBank{}.Store();
  const StoredRecord profile = *ZEB().Load({RecordType::kProfile});
  ASSERT_TRUE(ZEB().PutRecord({RecordType::kProfile, ToRecordId(bid), "a user"}, profile.body,
                              ZEB_SEARCH_METHOD::kAdd));

  // Without a terminal the question gets its safe answer.
  EXPECT_FALSE(TheAppUtil().RemoveFI(bid, /*ask=*/true));
  EXPECT_TRUE(EBCache::MapBIDToBankName(bid));
  EXPECT_TRUE(TheAppUtil().RemoveFI(bid, /*ask=*/false));
  EXPECT_FALSE(EBCache::MapBIDToBankName(bid));
  for (RecordType type : {RecordType::kBrand, RecordType::kProfile, RecordType::kSPChange}) {
    // The search names only the type, so it would also find the profile stored for the user above.
    EXPECT_FALSE(ZEB().Load({type}));
  }
}

}  // namespace
}  // namespace zentor
