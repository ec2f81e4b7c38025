/*
 * Checks the text helpers, the INI file class and the memory-load setting against exact results.
 * The text cases count bytes and mix valid UTF-8 with stray bytes. The INI change case goes
 * through a real file, since the lines left alone show only in what is written.
 */
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/os/ini_file.h"
#include "platform/os/system_state.h"
#include "platform/os/text.h"
#include "tests/support/temporary_folder.h"

namespace zentor {
namespace {

TEST(Text, CuttingNeverSplitsACharacter) {
  // The euro sign takes three bytes, so after the "a" it fits within a limit of 4 but not of 3.
  EXPECT_EQ(Cut("a€b", 3), "a");
  EXPECT_EQ(Cut("a€b", 4), "a€");
  EXPECT_EQ(Cut("\xE9\xA0\xE9", 2), "\xE9\xA0");
}

TEST(Text, NoControlCharacterIsPrintable) {
  // A control character becomes one space, even the two-byte U+009B, while each byte outside a
  // valid character becomes a question mark of its own: 9B C0 9B gives three, the unfinished E2 82
  // two.
  EXPECT_EQ(Printable("é\t\x1B[2J\x7F\xC2\x9B\x9B\xC0\x9B€\xE2\x82"),
            "é  [2J  ??"
            "?€??");
  // What reorders the text is blanked; its neighbours in the same block are ordinary punctuation.
  EXPECT_EQ(Printable("a\u202Eb\u2066c\u200Fd\u2069e\u200E\u202A–‰"), "a b c d e  –‰");
}

TEST(Text, LeadingNumbersStopAtOtherTextAndSaturate) {
  const std::pair<const char*, int32_t> cases[] = {
      {" +12A4", 12}, {"-7", -7}, {"+-7", 0}, {"", 0}, {"99999999999", INT32_MAX}};
  for (const auto& [text, number] : cases) EXPECT_EQ(LeadingNumber(text), number) << text;
}

TEST(Text, SplitGivesAtMostThePiecesAskedForWithTheRestInTheLast) {
  using Pieces = std::vector<std::string_view>;
  const struct {
    std::string_view text;
    size_t most;
    Pieces pieces;
  } cases[] = {
      {"a:b::c", SIZE_MAX, {"a", "b", "", "c"}},
      {"a:b::c", 2, {"a", "b::c"}},
      {"a:b", 5, {"a", "b"}},
      {"", 3, {""}},
      {":::", 1, {":::"}},
  };
  for (const auto& [text, most, pieces] : cases) EXPECT_EQ(Split(text, ':', most), pieces) << text << most;
}

// A line costs a string of its own, so a text of line breaks would take tens of times its size.
TEST(IniFiles, ATextOfMoreLinesThanAReaderMayTakeReadsAsEmpty) {
  const std::string entry = "[A]\nkey=value\n";
  EXPECT_EQ(IniFile(std::string(1'000, '\n') + entry).GetString("A", "key"), "value");
  EXPECT_EQ(IniFile(std::string(100'000, '\n') + entry).GetString("A", "key"), std::nullopt);
}

TEST(IniFiles, AChangeLeavesTheOtherLinesAlone) {
  const TemporaryFolder folder;
  const std::string path = folder.Write("a.ini", "; note\n[Main]\nCount = 1\n\n[Other]\nCount=2\n");
  IniFile file = IniFile::Load(path);
  EXPECT_EQ(file.GetInt("other", "COUNT"), 2);
  file.SetString("Main", "Count", "5");
  // The line break becomes a space, so the value cannot open a section of its own.
  file.SetString("Main", "Name", "a\n[Injected]");
  file.SetString("New", "Key", "");
  ASSERT_TRUE(file.Save(path));
  EXPECT_EQ(folder.Read("a.ini"),
            "; note\n[Main]\nCount=5\nName=a [Injected]\n\n[Other]\nCount=2\n[New]\nKey=\n");
}

TEST(SystemState, MemoryLoadIsTheMachinesUnlessItIsSet) {
  // A real load is at most 100, so reading 150 back shows that the set value wins; left set, it
  // would fail the last check.
  SetMemoryLoad(150);
  EXPECT_EQ(GetMemoryLoadPercent(), 150);
  SetMemoryLoad(std::nullopt);
  EXPECT_LE(GetMemoryLoadPercent(), 100);
}

}  // namespace
}  // namespace zentor
