/*
 * Turns what a session manager and the process-wide session objects hold after an operation into a
 * Failure: a status with lines of text. DescribeFailure builds the basic message, and the variants
 * for a fetch and for a run call it first, then replace or extend what it gave. CheckAllAnswered
 * serves runs without an error and looks through the receive queue instead. The remaining
 * functions rework a Failure that a caller already has. Much of the text comes from singletons
 * such as SessionError and OEParseLogger, so it must be gathered while they still describe that
 * operation.
 */
#include "app/host/online/run_failure.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "app/host/queue/summary_report.h"
#include "engine/host/app_session.h"
#include "engine/host/globals.h"
#include "engine/host/host_text.h"
#include "engine/queue/online_q_item.h"
#include "engine/queue/online_summary.h"
#include "engine/queue/recv_q.h"
#include "engine/session/error_text.h"
#include "engine/session/recovery/error_recovery.h"
#include "engine/session/session_error.h"
#include "engine/session/session_mgr.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/ofx/text/oe_parse_logger.h"

namespace zentor {
namespace {

// The separator goes in only once there is text, so a message built up from nothing has no blank
// first line.
void AddLine(Failure& failure, std::string_view line) {
  if (!failure.message.empty()) failure.message += '\n';
  failure.message += line;
}

// The engine has one text for all of these, and what to do differs.
std::string_view CauseOfFailedConnection(EBStatus status) {
  // The empty text of the default case tells DescribeFailure that there is no advice to add.
  switch (status) {
    case EBStatus::kBrandingServerUnreachable:
    case EBStatus::kServerUnreachable:
      return "The server could not be reached: it may be down, or the address wrong. Check your connection "
             "and "
             "the address, then try again.";
    case EBStatus::kBrandingCertificateUntrusted:
    case EBStatus::kCertificateUntrusted:
      return "The server's certificate is not trusted. For a test server, name its authority with --ca-file.";
    case EBStatus::kBrandingCertificateExpired:
    case EBStatus::kCertificateExpired:
      return "The server's certificate has expired, or is not yet valid. Check your computer's date.";
    case EBStatus::kBrandingCertificateWrongHost:
    case EBStatus::kCertificateWrongHost: return "The server's certificate is for another host.";
    case EBStatus::kSecureConnectionFailed:
      return "No secure connection could be agreed with the server. Check your computer's date, then try "
             "again.";
    case EBStatus::kBadServerAddress: return "The server's address cannot be used. Check it with the bank.";
    default: return {};
  }
}

// Both tests must hold: an item that was processed, or that carries any result, even an error,
// counts as answered.
bool IsUnanswered(const OnlineQItem& item) {
  return !item.IsProcessed() && item.GetDownloadStatus() == EBStatus::kNoResultYet;
}

// A statement may come under another transaction id than its request's, and then has an item of its own.
bool HasStatementFor(const OnlineQ& queue, AcctRef account) {
  // The request's own item is in this queue too, with the same type and account. Leaving out
  // unanswered items keeps it from passing for its own statement.
  return std::ranges::any_of(queue, [account](const auto& item) {
    return item->IsA(OLQUEUE_ITEM_TYPE::kAccountStatement) && item->GetAcctRef() == account &&
           !IsUnanswered(*item);
  });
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

// Lines are compared as substrings, with the error number of `failure` taken out of both sides.
// With status number 12, "No answer (error 12)." in `failure` becomes "No answer.", so of "No
// answer.\nTry later." only "Try later." is kept. Empty lines are dropped, since an empty text is
// found in any other. The result keeps the status of `told`, and its message is empty when every
// line was a repeat.
Failure WithoutRepeatsOf(const Failure& failure, const Failure& told) {
  const std::string number = fmt::format(" (error {})", ToNumber(failure.status));
  const auto without_number = [&](std::string_view text) {
    std::string plain(text);
    if (const size_t at = plain.find(number); at != std::string::npos) plain.erase(at, number.size());
    return plain;
  };
  const std::string said = without_number(failure.message);
  Failure rest{.status = told.status};
  for (const std::string_view line : Split(told.message, '\n')) {
    if (said.find(without_number(line)) == std::string::npos) AddLine(rest, line);
  }
  return rest;
}

Failure CancelledRun() {
  return {"Cancelled. Go online again to finish.", EBStatus::kCancelled};
}

// A cancelled run returns at once, because the engine's error text and the advice below would
// describe the user's own choice as a fault.
Failure DescribeFailure(const SessionMgr& manager) {
  if (manager.GetLastOnlineError() == EBStatus::kCancelled) return CancelledRun();

  // A summary of its own serves only to turn the session errors into text, so the application's
  // summary is left alone. Error() is taken without a test, which is why a status must have been
  // recorded.
  OnlineSummary errors;
  manager.AddSessionErrorsToSummary(errors);
  std::string message = CheckSummary(errors).Error().message;
  if (const std::string_view cause = CauseOfFailedConnection(manager.GetLastOnlineError()); !cause.empty()) {
    message += fmt::format("\n{}", cause);
  }

  // The engine's text for an answer that cannot be read does not say what in it could not.
  const EBStatus status = manager.GetLastOnlineError();
  const bool unreadable = status == EBStatus::kParseBadHeader || status == EBStatus::kParseSyntaxError ||
                          status == EBStatus::kParseBadValue;
  // The logger's text is used for the three parse statuses alone; with any other status it is
  // ignored, even if there is one.
  if (const std::optional<std::string> reason = OEParseLogger::TheOEParseLogger().FailureText();
      unreadable && reason) {
    message += fmt::format("\nWhat could not be read: {}.", *reason);
  }

  // The engine quotes the bank for some statuses only, and has used a text with marked parts already.
  const std::string bank_text = manager.GetLastOnlineErrorString();
  // An empty bank text adds nothing either: find() gives 0 for it, not npos, so the second test
  // fails.
  if (bank_text.find('~') == std::string::npos && message.find(bank_text) == std::string::npos) {
    message += fmt::format("\nThe bank says ({}): {}", SessionError::TheSessionError().GetOnlineErrorCode(),
                           bank_text);
  }
  const std::vector<RefusedSignOn>& refusals = SessionError::TheSessionError().GetRefusedSignOns();
  // With several users in one run some sign-ons may fail and others not, so each refusal gets its
  // own line. The code is shown only together with a text, as in " (5: Bad PIN)".
  for (const RefusedSignOn& refused : refusals) {
    const std::string said =
        refused.text.empty() ? std::string() : fmt::format(" ({}: {})", refused.code, refused.text);
    message +=
        fmt::format("\n{} refused the sign-on of {}{}, so nothing of theirs was sent.",
                    EBCache::MapBIDToBankName(refused.bank).value_or("The bank"), refused.user_id, said);
  }
  // This follows on the last refusal's line, without a line break, and needs both a refusal and a
  // session that succeeded.
  if (!refusals.empty() && SessionError::TheSessionError().AnySessionsSucceeded()) {
    message += " The other users' work was done.";
  }
  return {message, manager.GetLastOnlineError()};
}

// For a lost or late answer the whole message is replaced, not extended, while the status stays as
// it was for callers that test it. Other statuses keep the text of DescribeFailure.
Failure DescribeFailedFetch(const SessionMgr& manager) {
  Failure failure = DescribeFailure(manager);
  const EBStatus status = manager.GetLastOnlineError();
  const char* what = status == EBStatus::kTimedOut ? "The server did not answer in time"
                     : status == EBStatus::kPostFailed || status == EBStatus::kAnswerIncomplete
                         ? "The connection was lost before the server had answered"
                         : nullptr;
  if (what != nullptr) {
    failure.message = fmt::format(
        "{}. Only the bank's details were asked for, so nothing was done there: try again later.", what);
  }
  return failure;
}

// Items that no summary holds yet are sorted three ways. Those without a result are counted if
// they are instructions; those with a result of their own, and instructions in any case, go to the
// summary; the rest share the failure's status and only lend it their account's name. So two
// payments without a result give "2 more", and a statement that failed with the run's own status
// gives "The error concerns ...".
Failure DescribeFailedRun(const SessionMgr& manager) {
  Failure failure = DescribeFailure(manager);
  OnlineSummary& summary = *TheAppSession().GetOnlineSummary();
  int unanswered = 0;
  for (OnlineQItem* item : manager.GetUnsummarizedItems()) {
    const EBStatus status = item->GetDownloadStatus();
    if (status == EBStatus::kNoResultYet || status == EBStatus::kRecordedNotSent) {
      // Only instructions count, since the warning below is about work that the bank may have
      // carried out. An unanswered statement request is passed over.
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

// Unanswered payments and transfers are passed over here without a line. A statement request
// passes when another item brought the statement for its account.
Outcome CheckAllAnswered(const SessionMgr& manager) {
  using enum OLQUEUE_ITEM_TYPE;
  const RecvQ& sent = manager.GetRecvQ();
  Failure failure;
  for (const auto& item : sent) {
    if (!IsUnanswered(*item)) continue;
    if (item->IsA(kAccountStatement) && !HasStatementFor(sent, item->GetAcctRef())) {
      AddLine(failure, fmt::format("The bank sent no statement for {}. Go online again to fetch it.",
                                   GetAccountDescription(item->GetAcctRef())));
    } else if (item->IsA(kBankEmail) || item->IsA(kPaymentEmail)) {
      AddLine(failure, fmt::format("The bank has not confirmed message {}. Going online sends it again.",
                                   item->GetID()));
    }
  }
  return failure.message.empty() ? Outcome(kDone) : failure;
}

// The two statuses named first count as proof that the old PIN holds, whatever NeedsErrorRecovery
// says of them. Any other status does so only if it calls for no recovery; otherwise the bank may
// have made the change before the answer was lost.
Failure WithUnconfirmedPinChange(Failure failure) {
  const bool old_pin_holds = failure.status == EBStatus::kCannotChangePin ||
                             failure.status == EBStatus::kSignonInvalid ||
                             !ErrorRecovery::NeedsErrorRecovery(failure.status);
  if (!old_pin_holds) {
    AddLine(failure, "The bank has not confirmed the new PIN. If it refuses the old one, use the new one.");
  }
  return failure;
}

}  // namespace zentor
