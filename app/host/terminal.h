#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/host/result.h"

namespace zentor {

struct Table {
  struct Column {
    std::string_view heading;
    bool align_right = false;
  };

  std::vector<Column> columns;
  std::vector<std::vector<std::string>> rows;
};

// The user, or the script that stands in for one. No control character in any text gets through, but for the
// line breaks of a message.
class Terminal {
 public:
  // The process's own standard streams.
  Terminal();
  // Streams that are no terminal.
  Terminal(std::istream& in, std::ostream& out, std::ostream& err);

  // Results go to standard output.
  void Print(std::string_view text);
  // A part of a text that is printed as it comes, which may end inside a line; the next part goes on with it.
  void PrintPart(std::string_view text);
  // Aligned under a heading on a terminal; otherwise tab-separated, without one.
  void Print(const Table& table);
  // Whether tables are aligned, which needs the widths of all their rows before the first.
  bool AlignsTables() const { return m_out_is_terminal; }
  // A table that is never in memory all at once is printed in parts, each of which Measure is given first
  // where tables are aligned; then each is printed with the widths that that gave, the first with the
  // heading. The parts' columns are the same.
  void Measure(const Table& part, std::vector<size_t>& widths) const;
  void Print(const Table& part, const std::vector<size_t>& widths, bool with_heading);

  // Everything else goes to standard error.
  void Tell(std::string_view text);
  void Report(const Failure& failure);
  // Whether a failure that was reported so far said this.
  bool HasReported(std::string_view text) const { return m_reported.find(text) != std::string::npos; }
  // On a terminal, a line that the next output replaces.
  void ShowProgress(std::string_view text);
  void ClearProgress();

  bool CanAsk() const { return m_in_is_terminal && m_err_is_terminal; }
  // When the user cannot be asked, `safe_answer` is given at once. It is also the answer to an empty line.
  // The end of the input is no, to this question and to every one after it.
  bool AskYesNo(std::string_view question, bool safe_answer = false);
  // Whether a question met the end of the input, and so was never answered.
  bool InputEnded() const { return m_input_ended; }
  // A line typed without echo, or else the next line of standard input; nullopt at its end. The prompt goes
  // to standard error either way, on a line of its own when there is no terminal.
  // From the first call on, the process writes no core file.
  std::optional<std::string> ReadSecret(std::string_view prompt);

  // False when some of the results could not be written.
  [[nodiscard]] bool Flush();
  // Whether whatever read the results has stopped reading, as `head` does once it has its lines.
  bool OutputClosed() const;

 private:
  // Ends the text's last line unless `part` says that the text goes on.
  void WriteLines(std::ostream& stream, std::string_view text, bool part = false);

  std::istream& m_in;
  std::ostream& m_out;
  std::ostream& m_err;
  int m_out_descriptor = -1;
  bool m_in_is_terminal = false;
  bool m_out_is_terminal = false;
  bool m_err_is_terminal = false;
  bool m_progress_shown = false;
  bool m_input_ended = false;
  std::string m_reported;
};

}  // namespace zentor
