// The scripts that set the project up and test it, as a new user on a fresh machine meets them. Each runs as
// a copy in a tree of its own, with stand-ins for the package tools and the test runner.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "tests/support/process.h"
#include "tests/support/temporary_folder.h"

namespace zentor {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

class ScriptCopy {
 public:
  // `script` is the path of one under scripts/.
  explicit ScriptCopy(const std::string& script) {
    std::filesystem::create_directories(m_tree.PathOf("scripts"));
    std::filesystem::create_directories(m_tree.PathOf("bin"));
    std::filesystem::copy_file(SourcePath(script), m_tree.PathOf(script));
    // Another user may run it too.
    std::filesystem::permissions(m_tree.Path(), std::filesystem::perms::all,
                                 std::filesystem::perm_options::add);
  }

  // A command of the script's PATH, such as a stand-in with that script as its body.
  void Add(const std::string& name, const std::string& body) const {
    const std::string path = m_tree.Write(name, "#!/bin/bash\n" + body + "\n");
    chmod(path.c_str(), 0755);
  }
  // A command of the system's in the script's PATH.
  void Link(const std::string& name, const std::string& system_path) const {
    std::filesystem::create_symlink(system_path, m_tree.PathOf("bin/" + name));
  }

  // With the stand-ins alone as its PATH, or before the system's; `as` runs it as another user.
  ProcessResult Run(const std::string& script, bool system_path_too, std::vector<std::string> as = {}) const {
    as.push_back(m_tree.PathOf(script));
    const std::string path = m_tree.PathOf("bin") + (system_path_too ? ":/usr/bin:/bin" : "");
    return Process(as, {}, {"PATH=" + path}).Wait();
  }

  const TemporaryFolder& Tree() const { return m_tree; }

 private:
  TemporaryFolder m_tree;
};

// Makes it a machine that lacks every package and has no sudo. What apt-get is asked goes into apt-get.log.
void MakeBare(const ScriptCopy& copy) {
  copy.Link("bash", "/bin/bash");
  copy.Link("env", "/usr/bin/env");
  copy.Add("bin/dpkg-query", "exit 1");
  copy.Add("bin/apt-get", "echo \"$*\" >>\"" + copy.Tree().PathOf("apt-get.log") + "\"");
}

TEST(Scripts, SetupInstallsAsRootWithoutSudoAndOtherwiseSaysWhatToDo) {
  constexpr uid_t kNobody = 65534;
  std::vector<std::string> as_another;
  if (geteuid() == 0) {
    const ScriptCopy root("scripts/setup");
    MakeBare(root);
    const ProcessResult installed = root.Run("scripts/setup", false);
    EXPECT_EQ(installed.exit_code, 0) << installed;
    EXPECT_THAT(installed.err, IsEmpty());
    EXPECT_THAT(root.Tree().Read("apt-get.log"), AllOf(HasSubstr("update"), HasSubstr("install -y")));
    as_another = {"/usr/bin/setpriv",      "--reuid",       std::to_string(kNobody), "--regid",
                  std::to_string(kNobody), "--clear-groups"};
  }

  const ScriptCopy user("scripts/setup");
  MakeBare(user);
  const ProcessResult refused = user.Run("scripts/setup", false, as_another);
  EXPECT_EQ(refused.exit_code, 1) << refused;
  EXPECT_THAT(refused.err,
              AllOf(HasSubstr("Run scripts/setup as root, which installs them, or install sudo."),
                    Not(HasSubstr("not found"))));
  EXPECT_EQ(user.Tree().Read("apt-get.log"), "");
}

TEST(Scripts, TestCountsWhatTheTestsSkipAsSkipped) {
  const ScriptCopy copy("scripts/test");
  copy.Add("scripts/build", "exit 0");
  for (const char* folder :
       {"app", "bench", "engine", "examples", "fuzz", "platform", "testbank", "tests", "build/sanitize"}) {
    std::filesystem::create_directories(copy.Tree().PathOf(folder));
  }
  copy.Add("bin/clang-format", "exit 0");
  // As ctest reports a test that passed, one that skipped itself, and one that failed.
  copy.Add("bin/ctest",
           "echo '1/3 Test #1: Kept.Passes ..........   Passed    0.01 sec'\n"
           "echo '2/3 Test #2: Kept.NeedsRoot .......***Skipped   0.01 sec'\n"
           "echo '3/3 Test #3: Kept.Fails ...........***Failed    0.01 sec'\n"
           "exit 8");
  const ProcessResult result = copy.Run("scripts/test", true);
  EXPECT_EQ(result.exit_code, 8) << result;
  EXPECT_THAT(result.out, HasSubstr("1 passed, 1 skipped, 1 failed\n"));
}

}  // namespace
}  // namespace zentor
