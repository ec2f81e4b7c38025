/*
 * Shows a message through the handler if one is set, and otherwise on standard error, where a
 * choice is read back from standard input.
 */
#include "platform/os/message_box.h"

#include <unistd.h>

#include <iostream>
#include <string>
#include <utility>

#include "platform/os/text.h"

namespace zentor {
namespace {

MessageBoxHandler g_handler;

MessageBoxAnswer AskAbortRetryIgnore() {
  // The question goes to standard error and the answer comes from standard input, so both must be
  // terminals.
  if (isatty(STDIN_FILENO) == 0 || isatty(STDERR_FILENO) == 0) return MessageBoxAnswer::kIgnore;
  std::cerr << "(A)bort, (R)etry or (I)gnore? ";
  std::string answer;
  // At the end of input the answer stays empty, which counts as kIgnore.
  std::getline(std::cin, answer);
  if (StartsWithIgnoreCase(answer, "a")) return MessageBoxAnswer::kAbort;
  return StartsWithIgnoreCase(answer, "r") ? MessageBoxAnswer::kRetry : MessageBoxAnswer::kIgnore;
}

}  // namespace

MessageBoxAnswer ShowMessageBox(const MessageBoxContent& content) {
  // A handler that wants the default output must call ShowMessageBoxOnStandardStreams, since this
  // function would lead back to it.
  return g_handler ? g_handler(content) : ShowMessageBoxOnStandardStreams(content);
}

MessageBoxAnswer ShowMessageBoxOnStandardStreams(const MessageBoxContent& content) {
  std::cerr << Printable(content.caption) << ": ";
  // Split comes first, because Printable turns line breaks into blanks.
  for (std::string_view line : Split(content.text, '\n')) std::cerr << Printable(line) << '\n';
  return content.buttons == MessageBoxButtons::kOk ? MessageBoxAnswer::kOk : AskAbortRetryIgnore();
}

void SetMessageBoxHandler(MessageBoxHandler handler) {
  g_handler = std::move(handler);
}

bool HasMessageBoxHandler() {
  return static_cast<bool>(g_handler);
}

}  // namespace zentor
