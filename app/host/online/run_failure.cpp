#include "app/host/online/run_failure.h"

#include <string>
#include <string_view>

#include <fmt/format.h>

#include "app/host/queue/summary_report.h"
#include "engine/host/app_session.h"
#include "engine/host/globals.h"
#include "engine/host/host_text.h"
#include "engine/queue/online_q_item.h"
#include "engine/queue/online_summary.h"
#include "engine/session/error_text.h"
#include "engine/session/recovery/error_recovery.h"
#include "engine/session/session_mgr.h"

namespace zentor {
namespace {

void AddLine(Failure& failure, std::string_view line) {
  if (!failure.message.empty()) failure.message += '\n';
  failure.message += line;
}

}  // namespace

bool IsInstruction(const OnlineQItem& item) {
  switch (item.GetItemType()) {
    case OLQUEUE_ITEM_TYPE::kPayment:
    case OLQUEUE_ITEM_TYPE::kPaymentInquiry:
    case OLQUEUE_ITEM_TYPE::kPaymentEmail:
    case OLQUEUE_ITEM_TYPE::kBankEmail:
    case OLQUEUE_ITEM_TYPE::kTransfer:
    case OLQUEUE_ITEM_TYPE::kIntraTransfer: return true;
    default: return false;
  }
}

Failure CancelledRun() {
  return {"Cancelled. Go online again to finish.", EBStatus::kCancelled};
}

Failure DescribeFailure(const SessionMgr& manager) {
  if (manager.GetLastOnlineError() == EBStatus::kCancelled) return CancelledRun();

  OnlineSummary errors;
  manager.AddSessionErrorsToSummary(errors);
  std::string message = CheckSummary(errors).Error().message;

  // The engine quotes the bank for some statuses only, and has used a text with marked parts already.
  const std::string bank_text = manager.GetLastOnlineErrorString();
  if (bank_text.find('~') == std::string::npos && message.find(bank_text) == std::string::npos)
    message += fmt::format("\n{} {}", DODGS(TextId::kMessageFromBank), bank_text);
  return {message, manager.GetLastOnlineError()};
}

Failure DescribeFailedRun(const SessionMgr& manager) {
  Failure failure = DescribeFailure(manager);
  OnlineSummary& summary = *TheAppSession().GetOnlineSummary();
  int unanswered = 0;
  for (OnlineQItem* item : manager.GetUnsummarizedItems()) {
    const EBStatus status = item->GetDownloadStatus();
    if (status == EBStatus::kNoResultYet || status == EBStatus::kRecordedNotSent) {
      unanswered += IsInstruction(*item) ? 1 : 0;
    } else if (status != failure.status || IsInstruction(*item)) {
      item->AddToSummary(summary);
    } else if (const std::string account = GetAccountDescription(item->GetAcctRef()); !account.empty()) {
      AddLine(failure, fmt::format("The error concerns {}.", account));
    }
  }
  if (unanswered != 0) {
    AddLine(failure,
            fmt::format("The bank may have carried out {} more of your payments, transfers and messages. "
                        "Do not enter them again: going online settles them.",
                        unanswered));
  }
  return failure;
}

Failure WithUnconfirmedPinChange(Failure failure) {
  const bool old_pin_holds = failure.status == EBStatus::kCannotChangePin ||
                             failure.status == EBStatus::kSignonInvalid ||
                             !ErrorRecovery::NeedsErrorRecovery(failure.status);
  if (!old_pin_holds)
    AddLine(failure, "The bank has not confirmed the new PIN. If it refuses the old one, use the new one.");
  return failure;
}

}  // namespace zentor
