#include "engine/session/error_text.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/host/app_class.h"
#include "engine/host/app_ui.h"
#include "engine/host/globals.h"
#include "engine/host/host_text.h"
#include "engine/session/status_text.h"
#include "engine/store/accounts/zeb_bank.h"
#include "engine/store/actrack/account_data.h"
#include "engine/store/cache/account_list.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

std::string BankNameForText(AcctRef account) {
  const std::optional<EBCache::AcctBank> bank = EBCache::AcctRefToBank(account);
  return bank && !bank->bank_name.empty() ? bank->bank_name : "your financial institution";
}

std::string WithHelpLine(std::string_view text, EBStatus status) {
  std::string message(text);
  if (TheAppUI().AddHelpQueryToErrorMsg(status)) message += std::string("\n\n") + DODGS(TextId::kHelpQuery);
  return message;
}

std::string MessageFromBankHeading(BID bank) {
  const std::optional<std::string> name = EBCache::MapBIDToBankName(bank);
  return name ? FillText(TextId::kMessageFromNamedBank, *name) : DODGS(TextId::kMessageFromBank);
}

void AppendPart(std::optional<std::string>& part, std::string_view text) {
  if (!part) part.emplace();
  *part += text;
}

}  // namespace

std::string GetStatusText(EBStatus status) {
  return DODGS(MapStatusToStringID(status));
}

std::string GetFullStatusText(EBStatus status) {
  return GetStatusText(status).empty() ? std::string() : BuildOnlineErrorText(status);
}

std::string BuildOnlineErrorText(EBStatus status, AcctRef account) {
  const TextId text = GetStatusText(status).empty() ? TextId::kGeneralError : MapStatusToStringID(status);
  return FillText(text, std::to_string(static_cast<uint16_t>(status)),
                  account > 0 ? GetAccountDescription(account) : "the specified account",
                  TheAppUI().GetApplicationName(), BankNameForText(account));
}

std::string GetAccountDescription(AcctRef account) {
  const std::unique_ptr<ZEBBank> store = TheAppClass().NewZEBBank();
  const std::optional<AcctSetupInfo> setup = store ? store->GetAcctSetupInfo(account) : std::nullopt;
  if (!setup) return "";
  return FillText(TextId::kAccountDescription,
                  WholeAccountName(setup->account_name, setup->bid, setup->account_type),
                  setup->account_number);
}

std::string ServerErrorParts::ApplyTo(std::string message) const {
  return user ? *user : std::move(message) + info.value_or("");
}

std::optional<ServerErrorParts> SplitServerErrorText(std::string_view text) {
  const size_t first_mark = text.find('~');
  if (first_mark == std::string_view::npos) return std::nullopt;

  ServerErrorParts parts;
  // Piece by piece, since a text of marks alone would have more pieces than characters.
  for (std::string_view rest = text.substr(first_mark + 1);;) {
    const size_t end = rest.find('~');
    const std::string_view part = rest.substr(0, end);
    if (StartsWithIgnoreCase(part, "I")) AppendPart(parts.info, part.substr(1));
    if (StartsWithIgnoreCase(part, "U")) AppendPart(parts.user, part.substr(1));
    if (end == std::string_view::npos) return parts;
    rest.remove_prefix(end + 1);
  }
}

void ShowErrorText(std::string_view text, EBStatus status) {
  if (text.empty()) return;
  const std::string message = WithHelpLine(text, status);
  if (status == EBStatus::kUnsupportedVersion) {
    TheAppUI().ShowInfoMessage(message);
  } else {
    TheAppUI().ShowErrorMessage(message, status);
  }
}

void ShowErrorDialog(EBStatus status) {
  const std::string text = GetFullStatusText(status);
  if (!text.empty()) TheAppUI().ShowErrorMessage(WithHelpLine(text, status), status);
}

void ShowErrorDialog(BID bank, EBStatus status, std::string_view server_text) {
  std::string message = BuildOnlineErrorText(status, BPAccountList(bank).GetAcctRef(0));
  if (!server_text.empty()) {
    if (TheAppUI().ErrorMsg(bank, message, server_text, status)) return;
    message += "\n\n" + MessageFromBankHeading(bank) + "\n\n";
    message += server_text;
  }
  ShowErrorText(message, status);
}

void ShowSummaryErrorDialog(EBStatus status, std::string_view server_text) {
  if (status == EBStatus::kServerTextOnly) return ShowErrorText(server_text, status);

  const std::optional<ServerErrorParts> parts = SplitServerErrorText(server_text);
  if (!parts && GetStatusText(status).empty()) return;
  ShowErrorText(parts.value_or(ServerErrorParts{}).ApplyTo(BuildOnlineErrorText(status)), status);
}

}  // namespace zentor
