/*
 * Feeds raw ZRFILIST replies to OnlineQItemFIList to pin down which damage costs a single line its
 * fields and which makes ProcessResponse refuse the whole list.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/queue/items/online_q_item_fi_list.h"
#include "platform/ofx/values/oe_buffer.h"

namespace zentor {
namespace {

using testing::FieldsAre;

TEST(FIList, TakesWhatItCanOfEachLine) {
  OnlineQItemFIList list;
  // The count of 6 leaves out the seventh line. A name of 70 is cut to 64, and a field of 255 is
  // dropped along with the one after it. The three lines without a proper id or tab leave one
  // blank record between them.
  ASSERT_TRUE(
      list.ProcessResponse(OEBuffer("ZRFILIST 2\r\n6\r\n1\tFirst\ta\tb\tc\textra\r\n2\t" +
                                    std::string(70, 'n') + "\rx3\tNo id\rno tab\r\tNameless\r4\tFourth\t" +
                                    std::string(255, 'a') + "\tb\r5\tBeyond the count\r")));
  ASSERT_EQ(list.GetNumBankRecords(), 4U);
  EXPECT_THAT(*list.GetNthBankRecord(0), FieldsAre(1, "First", "a", "b", "c"));
  EXPECT_THAT(*list.GetNthBankRecord(1), FieldsAre(2, std::string(64, 'n'), "", "", ""));
  EXPECT_THAT(*list.GetNthBankRecord(2), FieldsAre(0, "", "", "", ""));
  EXPECT_THAT(*list.GetNthBankRecord(3), FieldsAre(4, "Fourth", "", "", ""));
}

TEST(FIList, ACountOfNoneIsAWholeListOfNone) {
  OnlineQItemFIList list;
  EXPECT_TRUE(list.ProcessResponse(OEBuffer("ZRFILIST\r\n0\r\n")));
  EXPECT_EQ(list.GetNumBankRecords(), 0U);
}

TEST(FIList, RefusesAListThatIsNotWhole) {
  // The header is matched by case, the count must be bare digits, and a last line without its line
  // end counts as cut off. 32768 is refused although that many line ends follow it.
  for (const std::string& text : std::vector<std::string>{
           "", "zrfilist\r1\r1\tA\r", "ZRFILIST\r", "ZRFILIST\r\r", "ZRFILIST\r+1\r1\tA\r",
           "ZRFILIST\r2\r1\tA\r2\tCut o", "ZRFILIST\r32768\r" + std::string(32768, '\r')}) {
    EXPECT_FALSE(OnlineQItemFIList().ProcessResponse(OEBuffer(text))) << text.substr(0, 30);
  }
}

}  // namespace
}  // namespace zentor
