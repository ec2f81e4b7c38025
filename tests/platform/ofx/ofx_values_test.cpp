/*
 * Fixes how OFX amounts, dates, times and strings are read, compared, written and stored. Text
 * goes through Parse, or through ReadOEValue, which chooses the rules by element, so the same text
 * can be a balance and yet no transaction amount. An unreadable amount gives no value, whereas an
 * unreadable date gives an invalid date object that has to be asked. The binary forms are compared
 * byte by byte, so a change of layout shows up here.
 */
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ofx/schema/oe_schema.h"
#include "platform/ofx/schema/oe_value_text.h"
#include "platform/ofx/values/oe_date_time.h"
#include "platform/ofx/values/oe_precision_integer.h"
#include "platform/ofx/values/oe_string.h"

namespace zentor {
namespace {

using testing::ElementsAre;

// Throws std::bad_optional_access on a refused text, so refusals are tested with Parse itself.
OEPrecisionInteger Amount(std::string_view text) {
  return OEPrecisionInteger::Parse(text).value();
}

// A lone comma is a decimal mark. Surplus decimals are cut, not rounded: the long amount ends in
// .559999 and does not become .56. The zero of -12.50 is kept.
TEST(OfxAmount, ReadsTheFormsThatBanksWrite) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"-12.50", "-12.50"},
      {"12,5", "12.5"},
      {"+3", "3"},
      {"-.07", "-0.07"},
      {" 4. ", "4"},
      {"000123.40", "123.40"},
      {"1.250000000000000000000000", "1.25"},
      {"-1234.5599999999999454303", "-1234.559999"},
      {"9223372036854775807", "9223372036854775807"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(Amount(text).ToString(), expected);
}

// The last text is one more than the largest 64-bit integer, which the test above still reads.
TEST(OfxAmount, IsNeverGuessed) {
  for (const char* text :
       {"", "-", ".", "1,234.56", "1.2.3", "$5", "1e3", "5-", "1 000", "1.234567,8", "9223372036854775808"}) {
    EXPECT_EQ(OEPrecisionInteger::Parse(text), std::nullopt) << text;
  }
}

// A balance is only shown, and banks write it for people; a transaction's amount is never read that way.
TEST(OfxBalance, ReadsThousandsSeparatorsAndNoGuess) {
  const OEElement& balance = *OETagDictionary::TheOETagDictionary().Find("BALAMT");
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"1,234.56", "1234.56"},  {"1.234,56", "1234.56"},
      {"1 234.56", "1234.56"},  {"-12,345,678.90", "-12345678.90"},
      {"1.234.567", "1234567"}, {"1,5", "1.5"},
  };
  for (const auto& [text, expected] : cases) {
    const std::optional<OEValue> value = ReadOEValue(balance, text);
    ASSERT_TRUE(value) << text;
    EXPECT_EQ(std::get<OEPrecisionInteger>(*value).ToString(), expected) << text;
  }
  for (const char* text : {"1,23,456.00", "1.234.56,7,8", "1,234.5.6", "abc", "1,,234"}) {
    EXPECT_EQ(ReadOEValue(balance, text), std::nullopt) << text;
  }
  EXPECT_EQ(ReadOEValue(*OETagDictionary::TheOETagDictionary().Find("TRNAMT"), "1,234.56"), std::nullopt);
}

TEST(OfxAmount, ComparesByValueAcrossScales) {
  EXPECT_EQ(Amount("1.5"), Amount("1.500"));
  EXPECT_LT(Amount("-1.51"), Amount("-1.5"));
  EXPECT_LT(Amount("-0.1"), Amount("0.01"));
  // Bringing both to 18 decimals would overflow 64 bits, and the comparison must still be right.
  EXPECT_GT(Amount("9223372036854775807"), Amount("0.999999999999999999"));
}

TEST(OfxAmount, RoundsHalvesAwayFromZeroAndNeverWraps) {
  EXPECT_EQ(Amount("1.005").Cents(), 101);
  EXPECT_EQ(Amount("-1.005").Cents(), -101);
  EXPECT_EQ(Amount("1.0049").Cents(), 100);
  EXPECT_EQ(Amount("7").Cents(), 700);
  EXPECT_EQ(Amount("922337203685477580").Cents(), std::nullopt);
  // The result is in hundredths: 21474836.47 gives 2147483647, the largest 32-bit value, and one
  // cent more no longer fits.
  EXPECT_EQ(Amount("21474836.47").GetOESLong(), INT32_MAX);
  EXPECT_FALSE(Amount("21474836.48").FitInASLong());
}

// The zone is subtracted to get the instant: 23:00 at -5 is 28 hours after midnight UTC. Zone
// decimals below 60 are minutes, so 5.30 is 19800 seconds, but 5.75 is a fraction of an hour, 5:45
// or 20700 seconds. A zone without a number is dropped.
TEST(OfxDate, KeepsTheBanksFieldsAndKnowsTheInstant) {
  constexpr int64_t kMidnight = 1709164800;  // 29 February 2024, UTC.
  const struct {
    std::string_view text;
    std::string_view written;
    int64_t seconds;
  } cases[] = {
      {"20240229", "20240229000000", 0},
      {"202402290130", "20240229013000", 5400},
      {"20240229230000.5", "20240229230000.500", 23 * 3600},
      {"20240229230000.000[-5:EST]", "20240229230000.000[-5:EST]", 28 * 3600},
      {"20240229[-3]", "20240229000000.000[-3]", 3 * 3600},
      {"20240229000000[+5.30:IST]", "20240229000000.000[+5.30:IST]", -19800},
      {"20240229000000[5.75]", "20240229000000.000[+5.45]", -20700},
      {"20240229000000[-0.30]", "20240229000000.000[-0.30]", 1800},
      {"20240229000000[-:EST]", "20240229000000", 0},
  };
  for (const auto& [text, written, seconds] : cases) {
    const OEDateTime date = OEDateTime::Parse(text);
    EXPECT_EQ(date.Day(), 29) << text;
    EXPECT_EQ(date.GetDateString(), written);
    EXPECT_EQ(date.GetTimeT(), kMidnight + seconds) << text;
  }
  EXPECT_EQ(OEDateTime::FromTimeT(kMidnight - 1).GetDateString(), "20240228235959");
  EXPECT_EQ(OEDateTime(2024, 2, 28, 6).PlusDays(2).GetDateString(), "20240301060000");
}

// Invalid dates equal one another and sort before the first day of year 1.
TEST(OfxDate, ImpossibleOnesAreInvalidAndEarliest) {
  for (const char* text : {"", "0", "00000000", "20230229", "20241301", "2024010", "2024010112",
                           "20240101250000", "2024-01-01", "20240101x"}) {
    const OEDateTime date = OEDateTime::Parse(text);
    EXPECT_FALSE(date.IsValidDate()) << text;
    EXPECT_EQ(date, OEDateTime());
    EXPECT_LT(date, OEDateTime(1, 1, 1));
  }
}

TEST(OfxStoredForms, AreFixedAndChecked) {
  const OEDateTime date = OEDateTime::Parse("20240229230102.258[-5:EST]");
  const auto date_bytes = date.ExportBinary();
  // Numbers are little-endian: E8 07 is 2024, 02 01 is 258 milliseconds and D4 FE is -300 minutes,
  // followed by the zone name padded to six bytes.
  EXPECT_THAT(date_bytes,
              ElementsAre(3, 0xE8, 0x07, 2, 29, 23, 1, 2, 0x02, 0x01, 0xD4, 0xFE, 'E', 'S', 'T', 0, 0, 0));
  EXPECT_THAT(Amount("-2.58").ExportBinary(), ElementsAre(0xFE, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 2));

  OEDateTime read;
  ASSERT_TRUE(read.ImportBinary(date_bytes));
  auto no_such_day = date_bytes;
  // Byte 4 is the day, which makes this 30 February. The refused imports must leave the earlier
  // value of read as it was.
  no_such_day[4] = 30;
  EXPECT_FALSE(read.ImportBinary(no_such_day));
  EXPECT_FALSE(read.ImportBinary(std::span(date_bytes).first(17)));
  EXPECT_EQ(read.GetDateString(), date.GetDateString());
  ASSERT_TRUE(read.ImportBinary(OEDateTime().ExportBinary()));
  EXPECT_FALSE(read.IsValidDate());

  OETime time;
  ASSERT_TRUE(time.ImportBinary(OETime::Parse("170000[-8:PST]").ExportBinary()));
  EXPECT_EQ(time.Hour(), 17);
  EXPECT_EQ(time.TimeZoneHours(), -8);

  OEPrecisionInteger amount;
  EXPECT_FALSE(amount.ImportBinary(date_bytes));
  ASSERT_TRUE(amount.ImportBinary(Amount("-2.58").ExportBinary()));
  EXPECT_EQ(amount.ToString(), "-2.58");
}

TEST(OfxString, ClearOverwritesTheBytes) {
  OEString pin = "a PIN that is too long to fit inside the object";
  // The view is taken before Clear and read after it, so the test relies on Clear overwriting the
  // old buffer without releasing it.
  const std::string_view storage = pin.View();
  pin.Clear();
  EXPECT_EQ(storage.find_first_not_of('\0'), std::string_view::npos);
}

}  // namespace
}  // namespace zentor
