#include "app/host/online/run_failure.h"

#include <string>

#include <fmt/format.h>

#include "app/host/queue/summary_report.h"
#include "engine/host/host_text.h"
#include "engine/queue/online_summary.h"
#include "engine/session/session_mgr.h"

namespace zentor {

Failure DescribeFailure(const SessionMgr& manager) {
  if (manager.GetLastOnlineError() == EBStatus::kCancelled)
    return {"Cancelled. Go online again to finish.", EBStatus::kCancelled};

  OnlineSummary errors;
  manager.AddSessionErrorsToSummary(errors);
  std::string message = CheckSummary(errors).Error().message;

  // The engine quotes the bank for some statuses only, and has used a text with marked parts already.
  const std::string bank_text = manager.GetLastOnlineErrorString();
  if (bank_text.find('~') == std::string::npos && message.find(bank_text) == std::string::npos)
    message += fmt::format("\n{} {}", DODGS(TextId::kMessageFromBank), bank_text);
  return {message, manager.GetLastOnlineError()};
}

}  // namespace zentor
