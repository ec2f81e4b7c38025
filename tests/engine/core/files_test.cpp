/*
 * Checks local file access through OlFile and the app's own file object, and the checksum used
 * with them. The fixture's Write and Read open a new OlFile per call, so what is read back has
 * gone through the disk. Most tests compare the plain, scrambled and detecting ways of reading the
 * same bytes; the others look at limits, failures and the position of writes.
 */
#include <algorithm>
#include <string>
#include <string_view>

#include <gmock/gmock.h>

#include "engine/core/ol_crc32.h"
#include "engine/core/ol_file.h"
#include "engine/host/app_class.h"
#include "engine/host/app_io.h"
#include "engine/host/globals.h"
#include "platform/ofx/values/oe_buffer.h"
#include "tests/support/host_test.h"

namespace zentor {
namespace {

using enum OlFile::Access;

class LocalFiles : public HostTest {
 protected:
  static bool Write(std::string_view name, std::string_view text, OlFile::Coding coding) {
    OlFile file(name, OlFile::Kind::kBinary, kWrite);
    return file.Open(true) && file.Write(AsBytes(text), coding);
  }

  // A file that does not open gives no content, and the size returned must agree with the buffer
  // in that case too.
  static std::string Read(std::string_view name, OlFile::Decoding decoding) {
    OlFile file(name, OlFile::Kind::kBinary, kRead);
    OEBuffer content;
    const size_t size = file.Open(true) ? file.ReadAll(content, decoding) : 0;
    EXPECT_EQ(size, content.GetBufferSize());
    return std::string(content.View());
  }
};

TEST_F(LocalFiles, ScrambledBytesComeBackIntact) {
  // Appending the low byte of the growing length brings every byte value into the text, zero
  // included.
  std::string text = "<OFX>";
  while (text.size() < 40'000) text += static_cast<char>(text.size());
  ASSERT_TRUE(Write("scrambled", text, OlFile::Coding::kScrambled) &&
              Write("plain", text, OlFile::Coding::kPlain));

  EXPECT_FALSE(Folder().Read("scrambled").starts_with("<OFX>"));
  EXPECT_TRUE(Read("scrambled", OlFile::Decoding::kScrambled) == text);
  EXPECT_TRUE(Read("scrambled", OlFile::Decoding::kDetect) == text);
  EXPECT_TRUE(Read("plain", OlFile::Decoding::kDetect) == text);
}

TEST_F(LocalFiles, OnlyTheFirstPieceTellsAPlainFileFromAScrambledOne) {
  // The marker begins within the first 2048 bytes but ends one byte beyond them, and comes again later.
  const std::string raw = std::string(2044, 'a') + "<OFX>" + std::string(1000, 'b') + "<OFX>";
  ASSERT_TRUE(Write("copy", raw, OlFile::Coding::kPlain));
  const std::string unscrambled = Read("copy", OlFile::Decoding::kScrambled);
  // If both readings were equal, the check below could not show which one was chosen.
  ASSERT_NE(unscrambled, raw);
  EXPECT_TRUE(Read("copy", OlFile::Decoding::kDetect) == unscrambled);
}

// A file that grows while it is read is still read no further than the reader asked.
TEST_F(LocalFiles, ReadingAllStopsAtTheMostAsked) {
  const std::string text = "<OFX>" + std::string(5'000, 'a');
  ASSERT_TRUE(Write("long", text, OlFile::Coding::kPlain));
  // Asks for one byte, exactly one piece of 2048, a point inside the second piece, the exact size
  // of 5005 and one byte more, which must yield just what is there.
  for (const size_t most : {size_t{1}, size_t{2'048}, size_t{3'000}, text.size(), text.size() + 1}) {
    OlFile file("long", OlFile::Kind::kBinary, kRead);
    OEBuffer content;
    ASSERT_TRUE(file.Open(true));
    EXPECT_EQ(file.ReadAll(content, OlFile::Decoding::kPlain, most), std::min(most, text.size())) << most;
    EXPECT_EQ(content.View(), std::string_view(text).substr(0, most)) << most;
  }
}

TEST_F(LocalFiles, FailuresAreNotReportedAsSuccess) {
  // On Linux this device can be opened but reports a full disk when written to, so the failure has
  // to come from the write.
  EXPECT_FALSE(Write("/dev/full", "no room", OlFile::Coding::kScrambled));
  EXPECT_EQ(Read(Folder().Path(), OlFile::Decoding::kPlain), "");

  Folder().Write("here", "four");
  OlFile file("here", OlFile::Kind::kBinary, kRead);
  EXPECT_FALSE(file.Rename("no such folder/there"));
  // After the failed rename the object must still refer to the file under its old name.
  EXPECT_EQ(file.GetFileSize(), 4);
}

TEST_F(LocalFiles, AnUpdateFileAppendsUntilItIsPositioned) {
  Folder().Write("records", "aabb");
  const auto file = TheAppClass().NewAppIO("records", "a+", false);
  EXPECT_EQ(file->Write("cc", 2, 1), 1U);
  EXPECT_TRUE(file->Seek(2, SeekOrigin::kStart));
  // C's own "a+" would put this at the end regardless of the seek. Here the first write makes
  // "aabbcc" and this one overwrites from offset 2. The file is still open when the folder reads
  // it, so the writes must not be held back.
  EXPECT_EQ(file->Write("BB", 2, 1), 1U);
  EXPECT_EQ(Folder().Read("records"), "aaBBcc");
}

TEST(Crc32, GivesTheStandardCheckValue) {
  // The caller supplies the starting value of all ones and inverts the result. Feeding "123456789"
  // in two pieces must give the same sum as in one.
  EXPECT_EQ(~OlCRC32::Update(OlCRC32::Update(~0U, AsBytes("1234")), AsBytes("56789")), 0xCBF43926);
}

}  // namespace
}  // namespace zentor
