#include "tests/support/process.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <thread>
#include <utility>

#include "platform/os/fatal.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

constexpr int kCannotRun = 127;
constexpr int kKilledBase = 128;

// Every program of a build lies in one folder.
std::string BesideThisProgram(std::string_view name) {
  return std::filesystem::read_symlink("/proc/self/exe").replace_filename(name);
}

void Redirect(int descriptor, const std::string& path, int flags) {
  if (dup2(open(path.c_str(), flags | O_CLOEXEC, S_IRUSR | S_IWUSR), descriptor) < 0) _exit(kCannotRun);
}

}  // namespace

std::string ZentorProgram() {
  return BesideThisProgram("zentor");
}

std::string TestBankProgram() {
  return BesideThisProgram("zentor-testbank");
}

std::string SourcePath(std::string_view relative_path) {
  return std::filesystem::path(ZENTOR_SOURCE_DIR) / relative_path;
}

std::vector<std::vector<std::string>> ProcessResult::Rows() const {
  std::vector<std::vector<std::string>> rows;
  for (std::string_view line : Split(out, '\n')) {
    const std::vector<std::string_view> cells = Split(line, '\t');
    if (!line.empty()) rows.emplace_back(cells.begin(), cells.end());
  }
  return rows;
}

std::ostream& operator<<(std::ostream& stream, const ProcessResult& result) {
  return stream << "exit " << result.exit_code << "\nstdout:\n" << result.out << "stderr:\n" << result.err;
}

Process::Process(std::vector<std::string> command, std::string_view input,
                 const std::vector<std::string>& environment) {
  const std::string input_path = m_streams.Write("in", input);
  std::vector<char*> arguments;
  arguments.reserve(command.size() + 1);
  for (std::string& word : command) arguments.push_back(word.data());
  arguments.push_back(nullptr);

  m_pid = fork();
  if (m_pid < 0) Fatal("no process can be started");
  if (m_pid != 0) return;

  prctl(PR_SET_PDEATHSIG, SIGKILL);
  Redirect(STDIN_FILENO, input_path, O_RDONLY);
  Redirect(STDOUT_FILENO, m_streams.PathOf("out"), O_WRONLY | O_CREAT);
  Redirect(STDERR_FILENO, m_streams.PathOf("err"), O_WRONLY | O_CREAT);
  // A sanitizer's report must not pass for the program's own exit code 1.
  setenv("ASAN_OPTIONS", "exitcode=99", 1);
  setenv("UBSAN_OPTIONS", "exitcode=99:print_stacktrace=1", 1);
  for (const std::string& entry : environment) {
    const size_t equals = entry.find('=');
    setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
  }
  execvp(arguments[0], arguments.data());
  _exit(kCannotRun);
}

Process::~Process() {
  if (m_pid == 0) return;
  Signal(SIGKILL);
  Wait();
}

std::string Process::FirstLine() {
  while (true) {
    const bool ended = HasEnded();
    const std::string out = m_streams.Read("out");
    if (const size_t end = out.find('\n'); end != std::string::npos) return out.substr(0, end);
    if (ended) return {};
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void Process::Signal(int signal) {
  if (m_pid != 0) kill(m_pid, signal);
}

ProcessResult Process::Wait() {
  int status = 0;
  rusage usage{};
  if (m_pid == 0 || wait4(std::exchange(m_pid, 0), &status, 0, &usage) < 0)
    Fatal("there is no process to wait for");
  return {WIFEXITED(status) ? WEXITSTATUS(status) : kKilledBase + WTERMSIG(status), m_streams.Read("out"),
          m_streams.Read("err"), usage.ru_maxrss};
}

bool Process::HasEnded() const {
  siginfo_t info{};
  return waitid(P_PID, m_pid, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0;
}

}  // namespace zentor
