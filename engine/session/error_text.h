// The texts that tell a user about a status, and the dialogs that show them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/eb_status.h"
#include "engine/core/eb_types.h"

namespace zentor {

// The status's host text with its placeholders unfilled; empty for a status that needs no message.
std::string GetStatusText(EBStatus status);

// That text with its placeholders filled; empty for a status that needs no message.
std::string GetFullStatusText(EBStatus status);

// The status's text, or else the general error text, filled with the status number and the names of the
// account, the application and the account's bank.
std::string BuildOnlineErrorText(EBStatus status, AcctRef account = kNoAccount);

// The account's name and number; empty for an account that is not set up.
std::string GetAccountDescription(AcctRef account);

// A bank marks parts of its error text: "~I" starts information to add to our message, "~U" a text that
// replaces it.
struct ServerErrorParts {
  std::optional<std::string> info;
  std::optional<std::string> user;

  // `message` as these parts amend it.
  std::string ApplyTo(std::string message) const;
};

// Nothing when the text holds no "~".
std::optional<ServerErrorParts> SplitServerErrorText(std::string_view text);

// Shows a composed text, with the help line if the host wants it. An empty text shows nothing.
void ShowErrorText(std::string_view text, EBStatus status);

void ShowErrorDialog(EBStatus status);
void ShowErrorDialog(BID bank, EBStatus status, std::string_view server_text);

// The dialog for one error entry of a run's summary.
void ShowSummaryErrorDialog(EBStatus status, std::string_view server_text);

}  // namespace zentor
