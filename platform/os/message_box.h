// The few messages that the engine shows without going through the host.
#pragma once

#include <functional>
#include <string_view>

namespace zentor {

enum class MessageBoxIcon { kNone, kWarning, kError };
enum class MessageBoxButtons { kOk, kAbortRetryIgnore };
enum class MessageBoxAnswer { kOk, kCancel, kAbort, kRetry, kIgnore };

struct MessageBoxContent {
  std::string_view text;
  std::string_view caption;
  MessageBoxIcon icon = MessageBoxIcon::kNone;
  MessageBoxButtons buttons = MessageBoxButtons::kOk;
};

// Writes the message to standard error. A choice is asked for only on a terminal; without one the answer
// is kIgnore, at once.
MessageBoxAnswer ShowMessageBox(const MessageBoxContent& content);
// The same, whatever handler is set.
MessageBoxAnswer ShowMessageBoxOnStandardStreams(const MessageBoxContent& content);

// Lets an application or a test show the boxes itself. An empty handler restores the default.
using MessageBoxHandler = std::function<MessageBoxAnswer(const MessageBoxContent&)>;
void SetMessageBoxHandler(MessageBoxHandler handler);
bool HasMessageBoxHandler();

}  // namespace zentor
