#include <filesystem>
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
  void WriteFile(int transactions, std::string_view version = "1.16") {
    ZelFile file(m_path, version);
    if (version == "1.16") file.AddBrand();
    file.AddAccount();
    file.AddPayee();
    for (int i = 0; i < transactions; ++i) file.AddDebit("T" + std::to_string(i), 12345);
  }

  const std::string m_path = Folder().PathOf("old.ZEL");
  ZentorClient m_client;
};

TEST_F(ConvertCommand, MakesTheFilesDataTheUsersAndLeavesTheFileAlone) {
  const TestBankProcess bank;  // Where the older file's bank is added from.
  for (const std::string_view version : {"1.11", "1.16"}) {
    SCOPED_TRACE(version);
    ZentorClient client;
    client.Trust(bank);
    std::filesystem::remove(m_path);
    WriteFile(1, version);
    if (version == "1.11") {
      ASSERT_EQ(client.Run({"bank", "add", "Harbor Bank", "--url", bank.Url(), "--fid", "4321"}).exit_code,
                0);
      // Passed over with a warning: the key is too long to keep.
      TagBuff token;
      token.Write(1, "0042");
      ZelFile(m_path, version).Add(982, kAnyId, std::string(46, 'X') + " 1", token);
    }
    std::ofstream(Folder().PathOf("old.RPX")) << std::string(176, '\0');
    const std::optional<std::string> before = ReadWholeFile(m_path);

    const ProcessResult result = client.Run({"convert", m_path});
    ASSERT_EQ(result.exit_code, 0) << result;
    EXPECT_THAT(result.out, HasSubstr("Converted. Accounts: 1. Payees: 1."));
    EXPECT_EQ(result.err.find("Warning: SKIP: Account ID") != std::string::npos, version == "1.11") << result;
    EXPECT_THAT(client.Run({"account", "list"}).Rows(),
                ElementsAre(ElementsAre("1", "Harbor Bank", "checking", "10012345", _, _)));
    EXPECT_THAT(client.Run({"transaction", "list"}).Rows(),
                ElementsAre(ElementsAre("1", "2025-03-04", "-123.45", "T0", "Grocer", "", "new")));
    EXPECT_THAT(client.Run({"payee", "list"}).out, HasSubstr("City Power"));
    EXPECT_EQ(ReadWholeFile(m_path), before);
    EXPECT_EQ(client.Run({"convert", m_path}).exit_code, 1);
  }
}

TEST_F(ConvertCommand, MissingCutOrForeignFileChangesNothing) {
  EXPECT_EQ(m_client.Run({"convert", m_path}).exit_code, 1);
  const ProcessResult folder = m_client.Run({"convert", m_client.Folder().Path()});
  EXPECT_EQ(folder.exit_code, 1);
  EXPECT_THAT(folder.err, HasSubstr("It is not a file."));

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
