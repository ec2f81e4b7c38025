#include "engine/host/app_util.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/core/dates.h"
#include "engine/core/log_file.h"
#include "engine/directory/branding/ol_bid_request_list.h"
#include "engine/directory/branding/ol_brand_list.h"
#include "engine/directory/provider_change/sp_change_info.h"
#include "engine/host/app_file_class.h"
#include "engine/host/app_test.h"
#include "engine/host/app_ui.h"
#include "engine/host/globals.h"
#include "engine/host/host_text.h"
#include "engine/store/cache/account_list.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/zeb.h"
#include "platform/os/message_box.h"
#include "platform/os/system_state.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

constexpr size_t kMaxLogText = 159;
constexpr size_t kFormattedLogTextSize = 200;

LogFile ConnectionLog() {
  AppFileClass& files = TheAppFileClass();
  return {files.GetConnLogFileName(),      files.GetOldConnLogFileName(), files.GetConnLogFileSize(),
          files.OpenConnLogFileInExeDir(), OlFile::Coding::kPlain,        /*marks_cut_entries=*/true};
}

bool UserAgreesToRemove(BID bid, bool has_accounts) {
  const std::string name = EBCache::MapBIDToBankName(bid).value_or("[Name Unavailable]");
  if (!has_accounts) return TheAppUI().AskYesNo(FormatText(TextId::kAskRemoveBank, name));
  TheAppUI().ShowInfoMessage(FormatText(TextId::kBankHasAccounts, name));
  return false;
}

// A bank need not have each of these records, so a delete that finds none is no failure.
void ForgetBank(BID bid) {
  const CachedTransactions together;
  std::ignore = OlBIDRequestList::TheOlBIDRequestList().DeleteBID(bid);
  std::ignore = OlBrandList::TheOlBrandList().DeleteBrand(bid);
  for (ZEB store; store.DeleteRecord({RecordType::kProfile, ToRecordId(bid)});) {
  }
  if (const std::optional<SPChangeInfo> change = SPChangeInfo::FindSPChangeInfo(bid)) {
    std::ignore = change->Delete();
  }
  EBCache::ResetBankFileList();
}

}  // namespace

std::string AppUtil::GetPayeeForDisplay(std::string_view payee, BID /*bid*/) {
  return std::string(payee);
}

void AppUtil::AssertAtFailedLine(std::string_view file, int line, std::string_view text) {
  std::string message = fmt::format("Assertion failed in {} on line {}", file, line);
  if (!text.empty()) message += fmt::format("\n\n{}", text);

  const MessageBoxAnswer answer = ShowMessageBox(
      {message, "Assertion Failure", MessageBoxIcon::kError, MessageBoxButtons::kAbortRetryIgnore});
  if (answer == MessageBoxAnswer::kAbort) std::exit(EXIT_FAILURE);
  if (answer == MessageBoxAnswer::kRetry) BreakIntoDebugger();
}

bool AppUtil::RemoveFI(BID bid, bool ask) {
  const bool has_accounts = OLAccountList(bid).GetCount() > 0;
  if (ask && !UserAgreesToRemove(bid, has_accounts)) return false;
  if (!has_accounts) ForgetBank(bid);
  return true;
}

void AppUtil::AddConnLogMsg(std::string_view text, LogLevel level, std::string_view source) {
  if (!DoConnLog(level, source)) return;
  // The text may be a bank's, and must not be able to pass for further lines.
  ConnectionLog().Append(
      fmt::format("{} {}: {}\r\n", GetDateString(), GetTimeString(), Printable(Cut(text, kMaxLogText))));
  NewConnLogIfBig();
}

void AppUtil::ConnLogPrintf(LogLevel level, std::string_view source, const char* format, ...) {
  std::array<char, kFormattedLogTextSize> text{};
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text.data(), text.size(), format, arguments);
  va_end(arguments);
  AddConnLogMsg(text.data(), level, source);
}

void AppUtil::NewConnLogIfBig() {
  ConnectionLog().RotateIfBig();
}

bool AppUtil::DoConnLog(LogLevel level, std::string_view /*source*/) {
  return level <= TheAppTest().GetLogLevel();
}

void AppUtil::ConnLogCallback(std::string_view text, LogLevel level, std::string_view source) {
  TheAppUtil().AddConnLogMsg(text, level, source);
}

std::vector<AcctNameListItem> AppUtil::GetAcctNameList() {
  return {};
}

CachedTransactions::CachedTransactions() {
  TheAppUtil().BeginCachingTransactions();
}

CachedTransactions::~CachedTransactions() {
  TheAppUtil().EndCachingTransactions();
}

}  // namespace zentor
