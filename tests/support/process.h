// Runs the project's real programs.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/temporary_folder.h"

namespace zentor {

// The paths of `zentor` and `zentor-testbank`, and of a file in the source tree.
std::string ZentorProgram();
std::string TestBankProgram();
std::string SourcePath(std::string_view relative_path);

// For a program that a test starts: every signal as the system gives it to a login, whatever this process was
// started with (under nohup, or as a background job), so that a test that sends one knows what it does. A
// time limit above 0 ends the program with SIGALRM once that many seconds have passed, so that a test that
// waits for its end cannot hang. Called in the new process, before the program is run.
void StartWithDefaultSignals(unsigned time_limit_seconds = 0);

struct ProcessResult {
  // The lines of standard output, split at their tabs.
  std::vector<std::vector<std::string>> Rows() const;

  int exit_code = 0;  // 128 and the signal's number, for a process that was killed.
  std::string out;
  std::string err;
  long peak_memory_kib = 0;
};

std::ostream& operator<<(std::ostream& stream, const ProcessResult& result);

// Which of the program's streams are on the terminal, besides standard input.
enum class OnTerminal { kErrors, kOutput };

// Runs a program to its end with standard input and standard error (or output) on a terminal of their own, as
// a user at a terminal would; `input` is typed at once. What it wrote there, the typing echoed, is `err` (or
// `out`), with its line ends as a program writes them.
ProcessResult RunOnTerminal(std::vector<std::string> command, std::string_view input,
                            OnTerminal streams = OnTerminal::kErrors);

// A program at a terminal of its own, as a user at a terminal meets it, with standard input and standard
// error (or output) there; the test types as the program goes on. The terminal stays open after the program,
// as a user's does, so that its modes can be read then. Neither outlives this object or this process.
class TerminalSession {
 public:
  explicit TerminalSession(std::vector<std::string> command, OnTerminal streams = OnTerminal::kErrors);
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;
  ~TerminalSession();

  pid_t Id() const { return m_pid; }
  void Type(std::string_view input);
  // Waits until the terminal has shown `text`. False when the program ended first.
  bool AwaitShown(std::string_view text);
  // Waits until the terminal shows one of `texts` at or past place `from` of what it has shown: where the
  // first of them there begins, and which of them it is. Nothing when the program ended first.
  struct Place {
    size_t at;
    size_t which;
  };
  std::optional<Place> AwaitShown(const std::vector<std::string_view>& texts, size_t from);
  // What it has shown so far, the typing echoed, with its line ends as a program writes them.
  std::string_view Shown() const { return m_shown; }
  void Signal(int signal);
  // What it wrote there, the typing echoed, is `err` (or `out`), with its line ends as a program writes them.
  ProcessResult Wait();
  // Whether the terminal echoes what is typed.
  bool Echoes() const;

 private:
  // Takes what the terminal shows, waiting no longer than `wait_ms`; false when it showed nothing.
  bool TakeShown(int wait_ms);

  TemporaryFolder m_files;
  OnTerminal m_streams;
  int m_terminal = -1;
  int m_device = -1;  // The test's own hold on the program's side.
  pid_t m_pid = 0;    // 0 once it has been waited for.
  std::string m_shown;
};

// A running program, which does not outlive this object or this process.
class Process {
 public:
  enum class Tracing { kOff, kOn };
  // Standard output is a file, or a pipe that nothing reads any more, as `head` leaves it once it has its
  // lines.
  enum class Output { kFile, kReaderGone };

  // `environment` holds "NAME=value" entries to add. A traced program waits for KillAtStep.
  explicit Process(std::vector<std::string> command, std::string_view input = {},
                   const std::vector<std::string>& environment = {}, Tracing tracing = Tracing::kOff,
                   Output output = Output::kFile);
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process();

  pid_t Id() const { return m_pid; }
  // Waits for the first line of standard output. Empty when the program ends without one.
  std::string FirstLine();
  void Signal(int signal);
  // Runs a traced program up to its step of that number, counted from 1, and kills it there. A step is each
  // point at which it is about to write to its database, sync, rename or delete a file, connect or send.
  // False when it had fewer steps and ended by itself.
  bool KillAtStep(int step);
  // Waits for the end of a traced program, and gives how many calls it made to read a file, a pipe or the
  // like. Before Wait.
  uint64_t ReadCallsAtEnd();
  ProcessResult Wait();

 private:
  bool HasEnded() const;
  // The system call that a traced program is about to make; nothing once it has ended.
  std::optional<uint64_t> NextSystemCall();

  TemporaryFolder m_streams;
  pid_t m_pid;  // 0 once it has been waited for.
};

}  // namespace zentor
