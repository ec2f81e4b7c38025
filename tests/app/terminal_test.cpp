#include "app/host/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <string>

#include <gmock/gmock.h>

#include "tests/support/process.h"

namespace zentor {
namespace {

using testing::HasSubstr;
using testing::Not;

// The process's own terminal, in a process of its own that asks the two questions; Ctrl-D is typed at the
// first. Gives what the terminal showed, and sets `answers` to the exit code, which has a bit for each yes.
std::string AskTwiceAfterTheEndOfInput(int& answers) {
  const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) return {};
  const std::string device = ptsname(terminal);
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    constexpr unsigned kTimeLimitSeconds = 60;
    StartWithDefaultSignals(kTimeLimitSeconds);
    setsid();
    const int user = open(device.c_str(), O_RDWR);
    dup2(user, STDIN_FILENO);
    dup2(user, STDERR_FILENO);
    Terminal asked;
    const bool first = asked.AskYesNo("First?", /*safe_answer=*/true);
    const bool second = asked.AskYesNo("Second?", /*safe_answer=*/true);
    _exit((first ? 1 : 0) | (second ? 2 : 0));
  }
  std::string shown;
  std::array<char, 256> piece{};
  const auto take = [&](int wait_ms) {
    pollfd readable{.fd = terminal, .events = POLLIN, .revents = 0};
    if (poll(&readable, 1, wait_ms) != 1) return false;
    const ssize_t size = read(terminal, piece.data(), piece.size());
    if (size > 0) shown.append(piece.data(), static_cast<size_t>(size));
    return size > 0;
  };
  while (shown.find("First? [Y/n] ") == std::string::npos && take(1000)) {
  }
  const char end_of_input = '\x04';
  if (write(terminal, &end_of_input, 1) != 1) return {};
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) take(10);
  while (take(0)) {
  }
  close(terminal);
  answers = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return shown;
}

// An answer that never came is no, to the question that met the end and to each after it, whichever answer
// they offer when the line is empty; and none after it is asked.
TEST(Questions, AfterTheEndOfInputEveryOneIsNoWhateverItsDefault) {
  int answers = -1;
  const std::string shown = AskTwiceAfterTheEndOfInput(answers);
  EXPECT_EQ(answers, 0) << shown;
  EXPECT_THAT(shown, HasSubstr("First? [Y/n] "));
  EXPECT_THAT(shown, Not(HasSubstr("Second?")));
}

}  // namespace
}  // namespace zentor
