#include "app/host/terminal.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cwchar>
#include <iostream>

#include <fmt/format.h>

#include "app/host/online/interrupt_guard.h"
#include "engine/core/eb_types.h"
#include "platform/os/system_state.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

constexpr std::string_view kEraseLine = "\r\x1B[K";
constexpr size_t kMaxProgressWidth = 78;

// A signal that ends a command must not leave the terminal as a question had it.
constexpr auto& kEndingSignals = InterruptGuard::kEndingSignals;

termios g_modes_found;
struct sigaction g_actions_found[std::size(kEndingSignals)];

// For the scope of a question, a signal that ends the process ends the question's line first, and turns the
// echo back on if it was off; then it is handled as it was before, which may remove an empty journal, end the
// process or cancel the work. Ctrl-Z may suspend an answer typed without echo.
class Asking {
 public:
  enum class Echo { kOn, kOff };

  explicit Asking(Echo echo) : m_echo_off(echo == Echo::kOff) {
    struct sigaction action {};
    action.sa_handler = m_echo_off ? &EndWithEcho : &EndLine;
    // The read is given up, so that work that a signal cancels does not wait for an answer.
    action.sa_flags = 0;
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
      sigaction(kEndingSignals[i], nullptr, &g_actions_found[i]);
      // A signal that the process was started to ignore stays ignored.
      if (g_actions_found[i].sa_handler != SIG_IGN) sigaction(kEndingSignals[i], &action, nullptr);
    }
    if (!m_echo_off) return;
    tcgetattr(STDIN_FILENO, &g_modes_found);
    // The shell turns the echo back on for as long as it has the terminal.
    std::signal(SIGCONT, [](int) { Silence(); });
    Silence();
  }
  Asking(const Asking&) = delete;
  Asking& operator=(const Asking&) = delete;
  ~Asking() {
    if (m_echo_off) {
      std::signal(SIGCONT, SIG_DFL);
      tcsetattr(STDIN_FILENO, TCSANOW, &g_modes_found);
    }
    RestoreActions();
  }

 private:
  static void Silence() {
    termios quiet = g_modes_found;
    quiet.c_lflag = (quiet.c_lflag & ~ECHO) | ECHONL;
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }

  static void RestoreActions() {
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
      sigaction(kEndingSignals[i], &g_actions_found[i], nullptr);
    }
  }

  static void EndLine(int signal) {
    constexpr char kLineEnd = '\n';
    // Nothing more can be done in a handler where it cannot be written.
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, &kLineEnd, 1);
    RestoreActions();
    // Blocked until this handler returns, and then handled as before.
    std::raise(signal);
  }

  static void EndWithEcho(int signal) {
    std::signal(SIGCONT, SIG_DFL);
    tcsetattr(STDIN_FILENO, TCSANOW, &g_modes_found);
    EndLine(signal);
  }

  bool m_echo_off;
};

// In the terminal's cells, of which an ideograph takes two and a combining accent none. The text is UTF-8
// whatever the user's locale is.
size_t Width(std::string_view text) {
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  const locale_t previous = uselocale(utf8);
  size_t width = 0;
  while (!text.empty()) {
    const size_t size = std::max<size_t>(1, Utf8CharacterSize(text));
    wchar_t character = L'?';
    std::mbstate_t state{};
    std::mbrtowc(&character, text.data(), size, &state);
    const int cells = wcwidth(character);
    width += cells >= 0 ? static_cast<size_t>(cells) : 1;
    text.remove_prefix(size);
  }
  uselocale(previous);
  return width;
}

std::string TabSeparated(const std::vector<std::string>& row) {
  std::string line;
  for (const std::string& cell : row) line += Printable(cell) + '\t';
  if (!line.empty()) line.pop_back();
  return line;
}

void PrintAligned(std::ostream& out, const std::vector<Table::Column>& columns,
                  const std::vector<std::string>& cells, const std::vector<size_t>& widths) {
  std::string line;
  for (size_t c = 0; c < columns.size(); ++c) {
    const std::string padding(widths.at(c) - Width(cells.at(c)), ' ');
    line += (columns[c].align_right ? padding + cells[c] : cells[c] + padding) + "  ";
  }
  out << TrimString(line) << '\n';
}

}  // namespace

Terminal::Terminal() : Terminal(std::cin, std::cout, std::cerr) {
  m_out_descriptor = STDOUT_FILENO;
  m_in_is_terminal = isatty(STDIN_FILENO) != 0;
  m_out_is_terminal = isatty(STDOUT_FILENO) != 0;
  m_err_is_terminal = isatty(STDERR_FILENO) != 0;
}

Terminal::Terminal(std::istream& in, std::ostream& out, std::ostream& err)
    : m_in(in), m_out(out), m_err(err) {}

void Terminal::Print(std::string_view text) {
  WriteLines(m_out, text);
}

void Terminal::PrintPart(std::string_view text) {
  WriteLines(m_out, text, /*part=*/true);
}

void Terminal::Print(const Table& table) {
  std::vector<size_t> widths;
  Measure(table, widths);
  Print(table, widths, /*with_heading=*/true);
}

void Terminal::Measure(const Table& part, std::vector<size_t>& widths) const {
  if (!m_out_is_terminal) return;
  widths.resize(part.columns.size());
  for (size_t c = 0; c < part.columns.size(); ++c) {
    widths[c] = std::max(widths[c], Width(part.columns[c].heading));
    for (const std::vector<std::string>& row : part.rows) {
      widths[c] = std::max(widths[c], Width(Printable(row.at(c))));
    }
  }
}

void Terminal::Print(const Table& part, const std::vector<size_t>& widths, bool with_heading) {
  ClearProgress();
  if (!m_out_is_terminal) {
    for (const std::vector<std::string>& row : part.rows) m_out << TabSeparated(row) << '\n';
    return;
  }
  if (with_heading) {
    std::vector<std::string> headings;
    for (const Table::Column& column : part.columns) headings.emplace_back(column.heading);
    PrintAligned(m_out, part.columns, headings, widths);
  }
  std::vector<std::string> cells;
  for (const std::vector<std::string>& row : part.rows) {
    cells.clear();
    for (const std::string& cell : row) cells.push_back(Printable(cell));
    PrintAligned(m_out, part.columns, cells, widths);
  }
}

void Terminal::Tell(std::string_view text) {
  WriteLines(m_err, text);
}

void Terminal::Report(const Failure& failure) {
  if (failure.message.empty()) return;
  std::string message = failure.message;
  // Cancelling is the user's own doing, for which a number says nothing.
  if (failure.status != EBStatus::kOk && failure.status != EBStatus::kCancelled) {
    // Texts that serve several statuses have the number in them, and once is enough.
    const std::string inner_number = fmt::format(" (error {})", ToNumber(failure.status));
    if (const size_t at = message.find(inner_number); at != std::string::npos) {
      message.erase(at, inner_number.size());
    }
    message += fmt::format(" (status {})", ToNumber(failure.status));
  }
  m_reported += message + '\n';
  Tell("zentor: " + message);
}

void Terminal::ShowProgress(std::string_view text) {
  if (!m_err_is_terminal) return;
  m_err << kEraseLine << Printable(Cut(text, kMaxProgressWidth)) << std::flush;
  m_progress_shown = true;
}

void Terminal::ClearProgress() {
  if (std::exchange(m_progress_shown, false)) m_err << kEraseLine << std::flush;
}

bool Terminal::AskYesNo(std::string_view question, bool safe_answer) {
  if (!CanAsk()) return safe_answer;
  // The answer goes on the question's last line.
  if (question.ends_with('\n')) question.remove_suffix(1);
  const size_t line_break = question.rfind('\n');
  const size_t last_line = line_break == std::string_view::npos ? 0 : line_break + 1;
  if (last_line != 0) Tell(question.substr(0, last_line));
  ClearProgress();
  // An answer that never came is no answer at all, whichever the question made the default.
  if (m_input_ended) return false;
  const Asking asking(Asking::Echo::kOn);
  for (;;) {
    m_err << Printable(question.substr(last_line)) << (safe_answer ? " [Y/n] " : " [y/N] ") << std::flush;
    std::string line;
    if (!std::getline(m_in, line)) {
      // The end of the input left the cursor after the question.
      m_err << '\n' << std::flush;
      m_input_ended = true;
      return false;
    }
    const std::string_view answer = Trim(line);
    if (answer.empty()) return safe_answer;
    if (EqualsIgnoreCase(answer, "y") || EqualsIgnoreCase(answer, "yes")) return true;
    if (EqualsIgnoreCase(answer, "n") || EqualsIgnoreCase(answer, "no")) return false;
    m_err << "Answer y or n.\n";
  }
}

std::optional<std::string> Terminal::ReadSecret(std::string_view prompt) {
  KeepCoreFilesOut();
  ClearProgress();
  std::optional<Asking> asking;
  if (m_in_is_terminal) {
    asking.emplace(Asking::Echo::kOff);
    m_err << Printable(prompt) << ": " << std::flush;
  } else {
    // So that a script can tell which PIN it is asked for.
    m_err << Printable(prompt) << ":\n" << std::flush;
  }
  std::string secret;
  if (!std::getline(m_in, secret)) {
    // As after a question, the next message starts a line of its own.
    if (m_in_is_terminal) m_err << '\n' << std::flush;
    return std::nullopt;
  }
  if (secret.ends_with('\r')) secret.pop_back();
  return secret;
}

bool Terminal::Flush() {
  ClearProgress();
  return m_out.flush().good();
}

bool Terminal::OutputClosed() const {
  // A pipe whose reader has gone reports an error to poll, whatever was written to it before.
  pollfd output{.fd = m_out_descriptor, .events = POLLOUT, .revents = 0};
  return m_out_descriptor >= 0 && poll(&output, 1, 0) == 1 && (output.revents & POLLERR) != 0;
}

void Terminal::WriteLines(std::ostream& stream, std::string_view text, bool part) {
  ClearProgress();
  const bool ends_line = !part || text.ends_with('\n');
  if (text.ends_with('\n')) text.remove_suffix(1);
  const std::vector<std::string_view> lines = Split(text, '\n');
  for (size_t i = 0; i < lines.size(); ++i) {
    stream << Printable(TrimStringTrailingChar(lines[i], '\r'));
    if (ends_line || i + 1 < lines.size()) stream << '\n';
  }
}

}  // namespace zentor
