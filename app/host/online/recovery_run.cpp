#include "app/host/online/recovery_run.h"

#include <string>
#include <utility>

#include <fmt/format.h>

#include "app/host/banks/banks.h"
#include "app/host/host.h"
#include "app/host/online/interrupt_guard.h"
#include "app/host/online/pin_collector.h"
#include "app/host/online/run_failure.h"
#include "app/host/store/database.h"
#include "app/host/terminal.h"
#include "engine/session/recovery/recovery_info.h"
#include "engine/session/session_mgr.h"
#include "engine/store/cache/eb_cache.h"

namespace zentor {
namespace {

// What going on without the saved request would mean.
std::string_view Risk(const Bank& bank) {
  if (EBCache::IsBidOFX(bank.bid)) {
    return "Without it, the bank is asked which payments and transfers it has, and the others are sent again "
           "under the same identifiers.";
  }
  return "This bank cannot be asked what it has received. Check with it which payments and transfers it has "
         "before anything is sent again, or they may be made twice.";
}

Outcome OfferToGiveUp(Host& host, const Bank& bank, Failure failure) {
  Terminal& terminal = host.GetTerminal();
  failure.message += fmt::format("\n{}", Risk(bank));
  if (!terminal.CanAsk()) {
    failure.message +=
        "\nNothing else is sent to this bank until `zentor online`, run on a terminal, settles it.";
    return failure;
  }
  terminal.Report(failure);
  if (!terminal.AskYesNo("Give up the interrupted request and go on?")) return Failure{};
  ClearErrorRecovery(bank.name);
  return host.GetDatabase().Health();
}

// These can last for good, as when the bank has moved, so the user needs a way out.
bool MayLast(EBStatus status) {
  switch (status) {
    case EBStatus::kNoSession:
    case EBStatus::kHttpRequestRefused:
    case EBStatus::kUnexpectedHttpStatus:
    case EBStatus::kServerUnreachable:
    case EBStatus::kBankGeneralError:
    case EBStatus::kMustChangePin:
    case EBStatus::kRpxSignonMustChangePin: return true;
    default: return false;
  }
}

bool IsStillInterrupted(const Bank& bank, const RecoveryInfo& before) {
  RecoveryInfo now;
  return GetRecoveryInfoForBID(bank.bid, now) != RECOVERY_STATUS::kNothingToRecover &&
         now.GetUserID() == before.GetUserID();
}

Outcome Resend(Host& host, const Bank& bank, const RecoveryInfo& info, PinCollector& collector) {
  host.GetTerminal().Tell(fmt::format(
      "The last request of {} to {} was interrupted. It is sent again; the bank will not act on it twice.",
      info.GetUserID(), bank.name));
  if (info.IsPinChangeInProgress())
    host.GetTerminal().Tell("It was changing the PIN. Give the same two PINs as then.");

  PinListItem pin(bank.bid, info.GetUserID(), info.GetSignonRealm(), /*init=*/true);
  const auto change =
      info.IsPinChangeInProgress() ? PinCollector::Change::kAlways : PinCollector::Change::kNever;
  if (Outcome collected = collector.Collect(pin, change); !collected) return collected;

  SessionMgr manager;
  SessionParamBlock params;
  const InterruptGuard interrupts(manager);
  if (manager.StartRecoverySession(bank.bid, nullptr, pin, params) != 0) return DescribeFailure(manager);
  if (Outcome stored = host.GetDatabase().Health(); !stored) return stored;
  if (IsStillInterrupted(bank, info)) {
    return Failure{"The bank's answer did not accept the sign-on. Go online again later.",
                   EBStatus::kUnexpectedResponse};
  }
  collector.Remember(pin);
  return kDone;
}

}  // namespace

Outcome FinishInterruptedTransmissions(Host& host, const Bank& bank, PinCollector& collector) {
  RecoveryInfo info;
  RECOVERY_STATUS status = GetRecoveryInfoForBID(bank.bid, info);
  for (; status == RECOVERY_STATUS::kRecoverable; status = GetRecoveryInfoForBID(bank.bid, info)) {
    const Outcome resent = Resend(host, bank, info, collector);
    if (resent) continue;
    const bool may_give_up = host.GetTerminal().CanAsk() && MayLast(resent.Error().status);
    return may_give_up ? OfferToGiveUp(host, bank, resent.Error()) : resent;
  }
  if (status != RECOVERY_STATUS::kUnrecoverable) return kDone;

  return OfferToGiveUp(
      host, bank,
      {fmt::format(
           "The last request of {} to {} was interrupted, and its saved copy is missing or damaged, so it "
           "cannot be sent again.",
           info.GetUserID(), bank.name),
       EBStatus::kCannotWriteRequest});
}

}  // namespace zentor
