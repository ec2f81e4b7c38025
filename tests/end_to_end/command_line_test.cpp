#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

#include "tests/support/programs.h"

namespace zentor {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::StartsWith;

TEST(CommandLine, WrongArgumentsNameTheMistakeAndExitWithTwo) {
  const std::pair<std::vector<std::string>, const char*> mistakes[] = {
      {{}, "A command is missing. `zentor --help`"},
      {{"bank"}, "A command is missing. `zentor bank --help`"},
      {{"bank", "lsit"}, R"("lsit" is not understood here. `zentor bank --help`)"},
      {{"payment", "add", "--form", "1"}, R"("--form" is not understood)"},
      {{"import"}, "FILE is required. `zentor import --help`"},
      {{"payee", "change", "Gas Co"}, "Say what is to change"},
  };
  const ZentorClient client;
  for (const auto& [arguments, complaint] : mistakes) {
    const ProcessResult result = client.Run(arguments);
    EXPECT_EQ(result.exit_code, 2) << result;
    EXPECT_EQ(result.out, "");
    EXPECT_THAT(result.err, AllOf(StartsWith("zentor: "), HasSubstr(complaint)));
  }
}

TEST(CommandLine, HelpIsThatOfTheCommandGiven) {
  const ProcessResult result = ZentorClient().Run({"payment", "add", "--help"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_THAT(result.out, AllOf(HasSubstr("Usage: zentor payment add"), HasSubstr("--due YYYY-MM-DD")));
}

}  // namespace
}  // namespace zentor
