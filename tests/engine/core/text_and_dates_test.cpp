/*
 * Checks string, field, number and date helpers by comparing exact results on short literals. The
 * tests of strings, fields and conversions stand alone, while those of line reading and dates
 * derive from HostTest. The date tests reach other moments by adding seconds to one known midnight
 * in a fixed zone.
 */
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "app/host/interfaces/host_date.h"
#include "engine/core/char_buf.h"
#include "engine/core/conversions.h"
#include "engine/core/dates.h"
#include "engine/core/stretchy_string.h"
#include "engine/core/text_lines.h"
#include "engine/host/app_class.h"
#include "engine/host/app_io.h"
#include "engine/host/globals.h"
#include "tests/support/host_test.h"

namespace zentor {
namespace {

using testing::ElementsAre;

TEST(Strings, PlaceholdersTakeTheirStringsByNumber) {
  StretchyString text = "A%%2B%%1C%%2";
  // The text is both template and target, so it must be read whole before it changes. The second
  // string is itself %%1 and stays so, since what is inserted is not scanned again.
  text.InsertStrings(text, "x", "%%1");
  EXPECT_EQ(text, "A%%1BxC%%1");

  text = "kept ";
  // The result is appended to "kept ". A number with no string gives nothing, and %%12 is read as
  // twelve, not as the first string and a 2.
  text.InsertStrings("%%7%%0%%12|100%|%%", "x", "y");
  EXPECT_EQ(text, "kept |100%|");
}

TEST(Strings, AppendingStaysInsideItsSource) {
  StretchyString text;
  text.AppendSubStr("abcdef", 4);
  text.AppendSubStr("abcdef", 1, 2);
  text.AppendSubStr("abcdef", 9, 2);
  text.BeginAppend(8)[0] = '!';
  text.EndAppend();
  text.AppendNum("%03lu", 7);
  text.PadLeft(10, '.');
  EXPECT_EQ(text, "..efbc!007");

  CharBuf buffer;
  buffer = "short";
  EXPECT_EQ(buffer.View(), "short");
  EXPECT_EQ(buffer.Chars().size(), 41U);
}

TEST(Fields, AFieldPastTheLinesEndIsEmpty) {
  EXPECT_EQ(txtln_str("abc", 1, 10), "bc");
  EXPECT_EQ(txtln_str("abc", 7, 2), "");
  EXPECT_EQ(txtln_int("abc", 7, 2), 0);
  EXPECT_EQ(txtln_lng("x  -42y", 1, 6), -42);
  EXPECT_EQ(txtln_dbl(" +2.5,", 0, 6), 2.5);
  EXPECT_EQ(txtln_str_delim("ab|cd", 0, 9, '|').next, 3U);
  EXPECT_EQ(txtln_str_delim("ab|cd", 3, 9, '|').next, 0U);
  EXPECT_EQ(txtln_tuple("Name = First = Bank ")->value, "First = Bank");
  EXPECT_FALSE(txtln_tuple("=value"));
}

TEST(Fields, AWrittenFieldHasExactlyItsWidth) {
  using enum TXL_FIELD_ALIGNMENT;
  EXPECT_EQ(TXLWriteField("123", 5, kRight, '0'), "00123");
  EXPECT_EQ(TXLWriteField("1234567", 5, kLeft, ' ', '*'), "*****");
  // In UTF-8 the é takes two bytes, so a cut at four would halve it; it is dropped whole and a
  // blank fills the field.
  EXPECT_EQ(TXLWriteField("Café", 4), "Caf ");
}

TEST(Conversions, IdentifiersAndNumbersTakeTheirKeyForms) {
  EXPECT_EQ(UIDToString(0x1A), "000000001A");
  EXPECT_EQ(StringToUID("000000001A"), 0x1AU);
  for (const char* none : {"", "0", "xyz"}) EXPECT_EQ(StringToUID(none), kNoUID);
  EXPECT_EQ(AddDashesToSSN("123456789"), "123-45-6789");
  EXPECT_EQ(AddDashesToSSN("alice"), "alice");
  EXPECT_EQ(CleanAccountNumber("\t 00a-1 b "), "00A1B");
  EXPECT_EQ(CleanAccountNumberEx("0-0a0"), "A0");
  EXPECT_EQ(CleanAccountNumber(std::string(30, '1')).size(), 26U);
}

class TextLines : public HostTest {
 protected:
  // The lines read, and in brackets what the failing read left.
  std::vector<std::string> Read(std::string_view content, size_t max_length = 8) {
    const auto file = TheAppClass().NewAppIO(Folder().Write("lines", content), "rb", false);
    std::vector<std::string> lines;
    std::string line;
    while (GetTxtline(*file, line, max_length)) lines.push_back(line);
    EXPECT_TRUE(txtln_eof());
    lines.push_back("[" + line + "]");
    return lines;
  }
};

TEST_F(TextLines, EndWhereTheirFilesAndLimitsSay) {
  // An LF right after a CR or another LF belongs to the same line end, so no empty line follows b.
  // Text without a line end is not a line, and the failing read leaves it behind.
  EXPECT_THAT(Read("a\r\n\r\nb\n\nc\rlast"), ElementsAre("a", "", "b", "c", "[last]"));
  // A limit of 8 lets 7 characters through.
  EXPECT_THAT(Read("1234567\n12345678\nnever\n"), ElementsAre("1234567", "[12345678]"));
  EXPECT_THAT(Read("a\nb\xFF\nnever\n"), ElementsAre("a", "[b]"));
  EXPECT_THAT(Read("; a comment that is far too long\ndata\n"), ElementsAre("data", "[]"));
}

class Dates : public HostTest {
 protected:
  Dates() { setenv("TZ", "EST5", 1); }
  ~Dates() override { unsetenv("TZ"); }

  static constexpr TimeValue kMidnightOf5January2024 = 1'704'430'800;  // A Friday, in that zone.
};

TEST_F(Dates, PackIntoSixteenBits) {
  EXPECT_EQ(ToNumber(OEDateTimeToDate({1999, 12, 31})), 99 << 9 | 12 << 5 | 31);
  // The year is packed as its last two digits, 99 for 1999 but 0 for 2000; a stored 105 still
  // reads as 2005.
  EXPECT_EQ(ToNumber(OEDateTimeToDate({2000, 1, 1})), 1 << 5 | 1);
  EXPECT_EQ(YearOf(ONLINE_DATE_TYPE{105 << 9}), 2005);
  EXPECT_FALSE(ONLINE_DATE_TYPEToOEDateTime(kNoDate).IsValidDate());
  EXPECT_EQ(RPXBufToOEDate("891231")->Year(), 2089);
  EXPECT_EQ(RPXBufToDate("900101"), PackDate(1990, 1, 1));
  EXPECT_FALSE(RPXBufToDate("90011"));
  EXPECT_EQ(GetDateString(*RPXStringToTime("690101120000")), "20690101");
  EXPECT_EQ(GetDateString(*RPXStringToTime("700102120000")), "19700102");
}

TEST_F(Dates, BecomeLocalMidnightButComeFromUtc) {
  EXPECT_EQ(ONLINE_DATE_TYPEToTime(PackDate(2024, 1, 5)), kMidnightOf5January2024);
  // A minute before local midnight is 23:59 on the 4th here but 04:59 on the 5th in UTC, so the
  // 5th shows that UTC decides.
  EXPECT_EQ(TimeToONLINE_DATE_TYPE(kMidnightOf5January2024 - 60), PackDate(2024, 1, 5));
  EXPECT_EQ(ONLINE_NEW_DATE_TYPEToTime(TimeToONLINE_NEW_DATE_TYPE(kMidnightOf5January2024)),
            kMidnightOf5January2024);
  EXPECT_EQ(TimeToONLINE_DATE_TYPE(-5), kNoDate);
}

TEST_F(Dates, ReadAsText) {
  EXPECT_EQ(DateToOEString(PackDate(2024, 1, 5)), "20240105000000");
  EXPECT_EQ(DateToOEString(kNoDate), "0");
  EXPECT_EQ(TimeToLongDateString(kMidnightOf5January2024), "Friday, January 05, 2024");
  EXPECT_EQ(TimeToLongString(kMidnightOf5January2024 + 1800), "Fri Jan 05 2024 12:30:00 am");
  EXPECT_EQ(TimeToLongString(kMidnightOf5January2024 + 45'000), "Fri Jan 05 2024 12:30:00 pm");
  EXPECT_EQ(GetTimeZone()->name, "EST");
}

TEST_F(Dates, FollowTheHostsBusinessDays) {
  const ONLINE_DATE_TYPE friday = PackDate(2024, 1, 5);
  EXPECT_EQ(NextOnlineDate(friday, 23, kNoAccount), friday);
  // A lead of 24 makes one whole day, to Saturday the 6th, and moves on to Monday; 23 makes none.
  EXPECT_EQ(NextOnlineDate(friday, 24, kNoAccount), PackDate(2024, 1, 8));
  EXPECT_EQ(ReduceDate(PackDate(2000, 1, 1), 1), PackDate(1999, 12, 31));
  // The year moves first: 29 February becomes 28 February 2025, and the day taken off then gives
  // the 27th. Taking the day first would give the 28th.
  EXPECT_EQ(GetHost().Clock().ShiftDate({2024, 2, 29}, -1, 0, 1), OEDateTime(2025, 2, 27));

  SetToday(2024, 1, 8);
  // Today is a Monday, so Friday is the last business day before it. Friday's data is dated if the
  // second date is Friday too, but not if it is Saturday; Thursday's is dated even then.
  EXPECT_FALSE(IsBankDataDated(friday, PackDate(2024, 1, 6), kNoAccount));
  EXPECT_TRUE(IsBankDataDated(friday, friday, kNoAccount));
  EXPECT_TRUE(IsBankDataDated(PackDate(2024, 1, 4), PackDate(2024, 1, 6), kNoAccount));
}

}  // namespace
}  // namespace zentor
