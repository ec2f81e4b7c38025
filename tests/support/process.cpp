/*
 * Starts programs as child processes for tests and collects their exit code, output and peak
 * memory. Process connects a program's streams to files and can step through its system calls as
 * its tracer; TerminalSession puts it on a pseudo-terminal, types to it and gathers what it shows.
 * Both fork in the constructor and hold the child's id until Wait collects it, once; after that
 * the id is zero. Checks for the end before that leave the child uncollected, so Wait still finds
 * its status. A destructor kills and collects a child that nobody waited for.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "platform/os/fatal.h"
#include "platform/os/files.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

// The child's exit code when its setup or its start fails, as shells give it.
constexpr int kCannotRun = 127;
// Added to the signal that ended a program: SIGKILL, 9, is reported as 137.
constexpr int kKilledBase = 128;

// What KillAtStep counts as a step, besides page writes, which it handles itself: calls that
// flush, rename or remove files, or that reach the network.
constexpr auto kStepCalls = std::to_array<uint64_t>(
    {SYS_fsync, SYS_fdatasync, SYS_rename, SYS_renameat, SYS_unlink, SYS_unlinkat, SYS_connect, SYS_sendto});

// Those that read a file, a pipe or the like.
constexpr auto kReadCalls =
    std::to_array<uint64_t>({SYS_read, SYS_readv, SYS_pread64, SYS_preadv, SYS_preadv2});

// The signal that stopped a traced program. Nothing when it has ended, which is left for Wait to collect.
std::optional<int> AwaitTracingStop(pid_t pid) {
  // A tracer is told of its child's stops without asking for them in the flags. WNOWAIT leaves an
  // ended child in place.
  siginfo_t info{};
  if (waitid(P_PID, pid, &info, WEXITED | WNOWAIT) != 0 || info.si_code != CLD_TRAPPED) return std::nullopt;
  return info.si_status;
}

// Every program of a build lies in one folder.
std::string BesideThisProgram(std::string_view name) {
  // Goes by the running program's own path, not the working directory, so tests may be started
  // from anywhere.
  return std::filesystem::read_symlink("/proc/self/exe").replace_filename(name);
}

// A failed open gives -1, which dup2 refuses, so the one check covers both. The opened descriptor
// closes on exec while its copy stays open. _exit keeps the child from flushing buffers or running
// exit handlers inherited from the test.
void Redirect(int descriptor, const std::string& path, int flags) {
  if (dup2(open(path.c_str(), flags | O_CLOEXEC, S_IRUSR | S_IWUSR), descriptor) < 0) _exit(kCannotRun);
}

// A sanitizer's report must not pass for the program's own exit code 1.
void SetSanitizerExitCodes() {
  setenv("ASAN_OPTIONS", "exitcode=99", 1);
  setenv("UBSAN_OPTIONS", "exitcode=99:print_stacktrace=1", 1);
}

// Longer than any program that a test leaves at a terminal needs, even under the sanitizers.
constexpr unsigned kTerminalTimeLimitSeconds = 300;

}  // namespace

// Ignored signals and the signal mask outlast exec, so a child would otherwise inherit the test
// runner's. SIGKILL and SIGSTOP cannot be changed. A limit of zero sets no alarm.
void StartWithDefaultSignals(unsigned time_limit_seconds) {
  for (int signal = 1; signal < NSIG; ++signal) {
    if (signal != SIGKILL && signal != SIGSTOP) std::signal(signal, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // An alarm outlasts the program's start.
  if (time_limit_seconds > 0) alarm(time_limit_seconds);
}

std::string ZentorProgram() {
  return BesideThisProgram("zentor");
}

std::string TestBankProgram() {
  return BesideThisProgram("zentor-testbank");
}

std::string SourcePath(std::string_view relative_path) {
  return std::filesystem::path(ZENTOR_SOURCE_DIR) / relative_path;
}

// Empty lines give no row. The cells are copied, so the rows do not depend on the result they came
// from.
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
                 const std::vector<std::string>& environment, Tracing tracing, Output output) {
  // Input and output go through files, so neither side can block on a full pipe, however much is
  // written.
  const std::string input_path = m_streams.Write("in", input);
  std::vector<char*> arguments;
  arguments.reserve(command.size() + 1);
  // The pointers lead into `command`, which therefore has to stay unchanged until exec.
  for (std::string& word : command) arguments.push_back(word.data());
  arguments.push_back(nullptr);

  m_pid = fork();
  if (m_pid < 0) Fatal("no process can be started");
  // The parent leaves here. All that follows runs in the child and must end in exec or _exit, or a
  // second copy of the test would go on.
  if (m_pid != 0) return;

  // The kernel kills the child if the test dies first, so no program is left behind.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  StartWithDefaultSignals();
  Redirect(STDIN_FILENO, input_path, O_RDONLY);
  Redirect(STDOUT_FILENO, m_streams.PathOf("out"), O_WRONLY | O_CREAT);
  // Standard output becomes a pipe with no reader, so a write to it raises SIGPIPE or fails. The
  // file "out" was still created above and is there, empty, for Wait to read.
  if (output == Output::kReaderGone) {
    std::array<int, 2> pipe_ends{};
    if (pipe(pipe_ends.data()) != 0 || dup2(pipe_ends[1], STDOUT_FILENO) < 0) _exit(kCannotRun);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
  }
  Redirect(STDERR_FILENO, m_streams.PathOf("err"), O_WRONLY | O_CREAT);
  SetSanitizerExitCodes();
  for (const std::string& entry : environment) {
    // The first = splits the entry, so a value may hold more of them: ASAN_OPTIONS=exitcode=0 sets
    // ASAN_OPTIONS to exitcode=0. Set after the sanitizer defaults, an entry replaces them.
    const size_t equals = entry.find('=');
    setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
  }
  if (tracing == Tracing::kOn) {
    setenv("LSAN_OPTIONS", "detect_leaks=0", 1);  // The leak checker would have to trace it too.
    // Makes the program stop at exec, which KillAtStep and ReadCallsAtEnd wait for first. One of
    // them has to run before Wait, as the program stands still until then.
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(kCannotRun);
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
    // Asked before the file is read: a program that had ended by then has written all it ever
    // will. The other way round, a line written between the two would be missed.
    const bool ended = HasEnded();
    const std::string out = m_streams.Read("out");
    if (const size_t end = out.find('\n'); end != std::string::npos) return out.substr(0, end);
    if (ended) return {};
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void Process::Signal(int signal) {
  // With a pid of zero, kill would signal the test's own process group.
  if (m_pid != 0) kill(m_pid, signal);
}

// Steps count from 1. The program is killed as it enters the call, before the kernel carries it
// out. False means that it ended by itself with fewer steps, and in either case Wait must still
// collect it.
bool Process::KillAtStep(int step) {
  if (!AwaitTracingStop(m_pid)) Fatal("the program cannot be traced");
  ptrace(PTRACE_SETOPTIONS, m_pid, nullptr, long{PTRACE_O_TRACESYSGOOD});

  bool writing = false;
  while (const std::optional<uint64_t> call = NextSystemCall()) {
    // The database writes its pages one by one; only the first of a run of them counts.
    const bool is_step = *call == SYS_pwrite64 ? !writing : std::ranges::count(kStepCalls, *call) != 0;
    // Other calls between two page writes do not end the run; another step does. So fsync, two
    // page writes and fsync make three steps.
    if (is_step) writing = *call == SYS_pwrite64;
    if (is_step && --step == 0) {
      Signal(SIGKILL);
      return true;
    }
  }
  return false;
}

std::optional<uint64_t> Process::NextSystemCall() {
  // PTRACE_O_TRACESYSGOOD sets this extra bit, which tells a system call's stop from a real
  // SIGTRAP.
  constexpr int kSystemCallStop = SIGTRAP | 0x80;
  long signal_to_pass = 0;
  while (ptrace(PTRACE_SYSCALL, m_pid, nullptr, signal_to_pass) == 0) {
    const std::optional<int> stop = AwaitTracingStop(m_pid);
    if (!stop) break;
    // A signal that stopped the program is handed on when it resumes, or it would be lost. System
    // call stops are no signals and pass nothing.
    signal_to_pass = *stop == kSystemCallStop ? 0 : *stop;
    __ptrace_syscall_info info{};
    ptrace(PTRACE_GET_SYSCALL_INFO, m_pid, sizeof info, &info);
    // Each call stops the program on entry and again on return; counting entries alone counts it
    // once.
    if (info.op == PTRACE_SYSCALL_INFO_ENTRY) return info.entry.nr;
  }
  return std::nullopt;
}

// Runs a traced program to its end, so Wait can follow at once.
uint64_t Process::ReadCallsAtEnd() {
  // Counted call by call as its tracer: a command keeps its memory to itself (it holds the key), and the
  // counts of such a process are for root alone to read.
  if (!AwaitTracingStop(m_pid)) Fatal("the program cannot be traced");
  ptrace(PTRACE_SETOPTIONS, m_pid, nullptr, long{PTRACE_O_TRACESYSGOOD});
  uint64_t reads = 0;
  while (const std::optional<uint64_t> call = NextSystemCall())
    reads += std::ranges::count(kReadCalls, *call);
  return reads;
}

ProcessResult Process::Wait() {
  int status = 0;
  rusage usage{};
  // The id is cleared before the wait, so neither the destructor nor Signal can touch a number
  // that the system may have given to another process. A second call is fatal.
  if (m_pid == 0 || wait4(std::exchange(m_pid, 0), &status, 0, &usage) < 0) {
    Fatal("there is no process to wait for");
  }
  return {WIFEXITED(status) ? WEXITSTATUS(status) : kKilledBase + WTERMSIG(status), m_streams.Read("out"),
          m_streams.Read("err"), usage.ru_maxrss};
}

ProcessResult RunOnTerminal(std::vector<std::string> command, std::string_view input, OnTerminal streams) {
  TerminalSession session(std::move(command), streams);
  // Typed without waiting for a prompt; the terminal holds it until the program reads.
  session.Type(input);
  return session.Wait();
}

TerminalSession::TerminalSession(std::vector<std::string> command, OnTerminal streams) : m_streams(streams) {
  m_terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (m_terminal < 0 || grantpt(m_terminal) != 0 || unlockpt(m_terminal) != 0) {
    Fatal("no terminal can be opened");
  }
  const std::string device = ptsname(m_terminal);
  // The test keeps the program's side open too, so the terminal does not hang up while the program
  // has not opened it yet or has ended, and Echoes can ask for its modes.
  m_device = open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (m_device < 0) Fatal("no terminal can be opened");
  std::vector<char*> arguments;
  for (std::string& word : command) arguments.push_back(word.data());
  arguments.push_back(nullptr);

  m_pid = fork();
  if (m_pid < 0) Fatal("no process can be started");
  if (m_pid != 0) return;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  StartWithDefaultSignals(kTerminalTimeLimitSeconds);
  setsid();  // The terminal becomes the program's own, as it is a login's.
  const bool output_shown = streams == OnTerminal::kOutput;
  // Opened without O_NOCTTY after setsid, the device becomes the controlling terminal, so the
  // order of the two matters.
  Redirect(STDIN_FILENO, device, O_RDWR);
  Redirect(output_shown ? STDOUT_FILENO : STDERR_FILENO, device, O_RDWR);
  // The stream that is not shown goes to a file, so the two stay apart and Wait can return each in
  // its place.
  Redirect(output_shown ? STDERR_FILENO : STDOUT_FILENO, m_files.PathOf("written"), O_WRONLY | O_CREAT);
  SetSanitizerExitCodes();
  execvp(arguments[0], arguments.data());
  _exit(kCannotRun);
}

TerminalSession::~TerminalSession() {
  // Wait still reads from the terminal, so both ends are closed after it.
  if (m_pid != 0) {
    Signal(SIGKILL);
    Wait();
  }
  close(m_device);
  close(m_terminal);
}

void TerminalSession::Type(std::string_view input) {
  if (write(m_terminal, input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
    Fatal("the input could not be typed");
  }
}

bool TerminalSession::AwaitShown(std::string_view text) {
  return AwaitShown(std::vector<std::string_view>{text}, 0).has_value();
}

// Gives the earliest match at or after `from`, and which text it was; at the same place the text
// listed first wins. With "xab" shown, looking for b and a gives place 1, text 1. Line ends still
// hold the carriage return that Wait drops from its result.
std::optional<TerminalSession::Place> TerminalSession::AwaitShown(const std::vector<std::string_view>& texts,
                                                                  size_t from) {
  constexpr int kPollMs = 10;
  for (;;) {
    std::optional<Place> first;
    for (size_t which = 0; which < texts.size(); ++which) {
      const size_t at = m_shown.find(texts[which], from);
      if (at != std::string::npos && (!first || at < first->at)) first = Place{at, which};
    }
    if (first) return first;
    siginfo_t info{};
    const bool ended = waitid(P_PID, m_pid, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0;
    // The end was checked before this last take, so an ended program with nothing left to take can
    // show no more. Otherwise the search runs again, paced by the poll.
    if (!TakeShown(kPollMs) && ended) return std::nullopt;
  }
}

void TerminalSession::Signal(int signal) {
  if (m_pid != 0) kill(m_pid, signal);
}

// Takes at most one piece of 4096 bytes. False means that nothing came within the time.
bool TerminalSession::TakeShown(int wait_ms) {
  pollfd terminal{.fd = m_terminal, .events = POLLIN, .revents = 0};
  if (poll(&terminal, 1, wait_ms) != 1 || (terminal.revents & POLLIN) == 0) return false;
  std::array<char, 4096> piece;
  const ssize_t size = read(m_terminal, piece.data(), piece.size());
  if (size <= 0) return false;
  m_shown.append(piece.data(), static_cast<size_t>(size));
  return true;
}

ProcessResult TerminalSession::Wait() {
  constexpr int kPollMs = 10;
  int status = 0;
  rusage usage{};
  // What it shows is taken as it goes, so that it never waits for room on the terminal.
  while (m_pid != 0 && wait4(m_pid, &status, WNOHANG, &usage) == 0) TakeShown(kPollMs);
  if (std::exchange(m_pid, 0) == 0) Fatal("there is no process to wait for");
  // The program may have ended with output still in the terminal.
  while (TakeShown(0)) {
  }
  std::string shown = m_shown;
  // The terminal turns each line feed into a carriage return and a line feed; dropping the former
  // makes the text compare like a file's.
  std::erase(shown, '\r');
  const int exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : kKilledBase + WTERMSIG(status);
  if (m_streams == OnTerminal::kOutput) return {exit_code, shown, m_files.Read("written"), usage.ru_maxrss};
  return {exit_code, m_files.Read("written"), shown, usage.ru_maxrss};
}

// Both sides share one set of modes, so this sees the program turn the echo off, as for a PIN.
bool TerminalSession::Echoes() const {
  termios modes{};
  return tcgetattr(m_device, &modes) == 0 && (modes.c_lflag & ECHO) != 0;
}

bool Process::HasEnded() const {
  siginfo_t info{};
  // While the program runs, waitid succeeds and leaves si_pid at the zero set above. A child
  // already collected makes it fail, which counts as ended.
  return waitid(P_PID, m_pid, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0;
}

}  // namespace zentor
