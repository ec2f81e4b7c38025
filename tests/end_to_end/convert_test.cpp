#include <fstream>
#include <string>

#include <gmock/gmock.h>

#include "platform/os/files.h"
#include "tests/support/host_test.h"
#include "tests/support/programs.h"
#include "tests/support/zel_file.h"

namespace zentor {
namespace {

using testing::_;
using testing::ElementsAre;
using testing::HasSubstr;

// The fixture's own host only writes the file.
class ConvertCommand : public HostTest {
 protected:
  void WriteFile(int transactions) {
    ZelFile file(m_path, "1.16");
    file.AddBrand();
    file.AddAccount();
    file.AddPayee();
    for (int i = 0; i < transactions; ++i) file.AddDebit("T" + std::to_string(i), 12345);
  }

  const std::string m_path = Folder().PathOf("old.ZEL");
  ZentorClient m_client;
};

TEST_F(ConvertCommand, MakesTheFilesDataTheUsersAndLeavesTheFileAlone) {
  WriteFile(1);
  std::ofstream(Folder().PathOf("old.RPX")) << std::string(176, '\0');
  const std::optional<std::string> before = ReadWholeFile(m_path);

  const ProcessResult result = m_client.Run({"convert", m_path});
  ASSERT_EQ(result.exit_code, 0) << result;
  EXPECT_THAT(m_client.Run({"account", "list"}).Rows(),
              ElementsAre(ElementsAre("1", "Harbor Bank", "checking", "10012345", _, _)));
  EXPECT_THAT(m_client.Run({"transaction", "list"}).Rows(),
              ElementsAre(ElementsAre("1", "2025-03-04", "-123.45", "T0", "Grocer", "", "new")));
  EXPECT_THAT(m_client.Run({"payee", "list"}).out, HasSubstr("City Power"));
  EXPECT_EQ(ReadWholeFile(m_path), before);
  EXPECT_EQ(m_client.Run({"convert", m_path}).exit_code, 1);
}

TEST_F(ConvertCommand, MissingCutOrForeignFileChangesNothing) {
  EXPECT_EQ(m_client.Run({"convert", m_path}).exit_code, 1);

  WriteFile(100);
  const std::string whole = ReadWholeFile(m_path).value();
  for (const std::string& content : {whole.substr(0, whole.size() - 1), whole.substr(0, whole.size() - 4096),
                                     ReadWholeFile(GetHost().Folder().Resolve(Host::kDataFile)).value(),
                                     std::string("Dear diary"), std::string()}) {
    std::ofstream(m_path, std::ios::binary) << content;
    EXPECT_EQ(m_client.Run({"convert", m_path}).exit_code, 1) << content.size();
    EXPECT_EQ(ReadWholeFile(m_path), content);
  }
  EXPECT_THAT(m_client.Run({"store", "dump"}).out, HasSubstr("\n0 Records found"));
}

}  // namespace
}  // namespace zentor
