#include "app/host/online/recovery_run.h"

#include <memory>
#include <optional>
#include <set>
#include <string>

#include <fmt/format.h>

#include "app/host/banks/bank_setup.h"
#include "app/host/banks/banks.h"
#include "app/host/host.h"
#include "app/host/online/interrupt_guard.h"
#include "app/host/online/pin_collector.h"
#include "app/host/online/run_failure.h"
#include "app/host/store/database.h"
#include "app/host/terminal.h"
#include "engine/session/recovery/error_recovery.h"
#include "engine/session/session_mgr.h"
#include "engine/store/cache/eb_cache.h"

namespace zentor {
namespace {

// A record's user may be missing, or may not decrypt.
std::string UserOf(const RecoveryInfo& info) {
  return info.GetUserID().empty() ? std::string("an unknown user") : info.GetUserID();
}

// What going on without the saved request would mean.
std::string_view Risk(const Bank& bank) {
  if (EBCache::IsBidOFX(bank.bid)) {
    return "Without it, the bank is asked which payments and transfers it has, and the others are sent again "
           "under the same identifiers.";
  }
  return "This bank cannot be asked what it has received. Check with it which payments and transfers it has "
         "before anything is sent again, or they may be made twice.";
}

// The requests of the bank's other users may still be sound, so only the record described goes, even one
// whose user cannot be read.
Outcome GiveUp(const Bank& bank, const RecoveryInfo& info) {
  const std::unique_ptr<ErrorRecovery> recovery = CreateErrorRecovery(bank.name);
  if (recovery->GetByKey(info.GetRecordKey()) && recovery->ClearRecovery()) return kDone;
  return Failure{"The interrupted request could not be given up.", EBStatus::kCannotStore};
}

Outcome OfferToGiveUp(Host& host, const Bank& bank, const RecoveryInfo& info, Failure failure) {
  Terminal& terminal = host.GetTerminal();
  failure.message += fmt::format("\n{}", Risk(bank));
  if (!terminal.CanAsk()) {
    failure.message +=
        "\nNothing else is sent to this bank until `zentor online`, run on a terminal, settles it.";
    return failure;
  }
  terminal.Report(failure);
  if (!terminal.AskYesNo("Give up the interrupted request and go on?")) return Failure{};
  return GiveUp(bank, info);
}

// These can last for good, so the user needs a way out: the bank has moved, or chokes on the request, or
// gives the same unreadable answer each time that it is sent.
bool MayLast(EBStatus status) {
  switch (status) {
    case EBStatus::kNoSession:
    case EBStatus::kHttpRequestRefused:
    case EBStatus::kUnexpectedHttpStatus:
    case EBStatus::kServerUnavailable:
    case EBStatus::kServerUnreachable:
    case EBStatus::kCertificateWrongHost:
    case EBStatus::kAnswerTooLarge:
    case EBStatus::kParseSyntaxError:
    case EBStatus::kParseBadHeader:
    case EBStatus::kParseBadValue:
    case EBStatus::kUnexpectedResponse:
    case EBStatus::kMissingElements:
    case EBStatus::kUnsupportedVersion:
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
  if (info.IsPinChangeInProgress()) {
    host.GetTerminal().Tell("It was changing the PIN. Give the same two PINs as then.");
  }

  PinListItem pin(bank.bid, info.GetUserID(), info.GetSignonRealm(), /*init=*/true);
  const auto change =
      info.IsPinChangeInProgress() ? PinCollector::Change::kAlways : PinCollector::Change::kNever;
  if (Outcome collected = collector.Collect(pin, change); !collected) return collected;

  SessionMgr manager;
  SessionParamBlock params;
  const InterruptGuard interrupts(manager);
  if (manager.StartRecoverySession(bank.bid, nullptr, pin, params) != 0) {
    Failure failure = DescribeFailedRun(manager);
    if (pin.IsPinChanging() && failure.status == EBStatus::kSignonInvalid) {
      failure.message += "\nIf the bank has made the change already, give the new PIN both times.";
    }
    return failure;
  }
  if (Outcome stored = host.GetDatabase().Health(); !stored) return stored;
  if (IsStillInterrupted(bank, info)) {
    return Failure{"The bank's answer did not accept the sign-on. Go online again later.",
                   EBStatus::kUnexpectedResponse};
  }
  if (InterruptGuard::WasInterrupted()) return CancelledRun();
  collector.Remember(pin);
  return kDone;
}

// Whether the request went, in the hub's protocol, to the server that the bank's branding, asked afresh,
// names as its OFX server. That server turns such a request away each time, and cannot have acted on it.
bool WentToTheOfxServerAsAHubRequest(const Bank& bank, const RecoveryInfo& info) {
  if (EBCache::IsBidOFX(bank.bid)) return false;
  SessionMgr manager;
  if (!RefetchBrandAndProfile(bank.bid, manager).branding_came) return false;
  const std::optional<Bank> now = FindBank(bank.bid);
  return EBCache::IsBidOFX(bank.bid) && now && now->url == info.GetURL();
}

Outcome Finish(Host& host, const Bank& bank, const RecoveryInfo& info, PinCollector& collector) {
  Outcome resent = Resend(host, bank, info, collector);
  if (!resent && resent.Error().status == EBStatus::kHttpRequestRefused && IsStillInterrupted(bank, info) &&
      WentToTheOfxServerAsAHubRequest(bank, info)) {
    host.GetTerminal().Tell(fmt::format(
        "The server turned the interrupted request of {} away, since {} no longer speaks the "
        "protocol that it was written in. The request is given up, and what it held is sent anew.",
        info.GetUserID(), bank.name));
    return GiveUp(bank, info);
  }
  const bool may_give_up = !resent && host.GetTerminal().CanAsk() && MayLast(resent.Error().status) &&
                           IsStillInterrupted(bank, info);
  return may_give_up ? OfferToGiveUp(host, bank, info, resent.Error()) : resent;
}

Failure SavedCopyUnusable(const Bank& bank, const RecoveryInfo& info) {
  return {
      fmt::format("The last request of {} to {} was interrupted, and its saved copy is missing or damaged, "
                  "so it cannot be sent again.",
                  UserOf(info), bank.name),
      EBStatus::kCannotWriteRequest};
}

}  // namespace

Outcome FinishInterruptedTransmissions(Host& host, const Bank& bank, PinCollector& collector) {
  std::set<std::string> settled_records;
  while (true) {
    RecoveryInfo info;
    const RECOVERY_STATUS status = GetRecoveryInfoForBID(bank.bid, info);
    if (status != RECOVERY_STATUS::kRecoverable && status != RECOVERY_STATUS::kUnrecoverable) return kDone;
    // Each record is dealt with once: one that stays after it was settled would come back for ever.
    if (!settled_records.insert(info.GetRecordKey()).second) {
      return Failure{
          fmt::format("The interrupted request of {} to {} could not be settled.", UserOf(info), bank.name),
          EBStatus::kCannotStore};
    }

    Outcome settled = status == RECOVERY_STATUS::kRecoverable
                          ? Finish(host, bank, info, collector)
                          : OfferToGiveUp(host, bank, info, SavedCopyUnusable(bank, info));
    if (!settled) return settled;
  }
}

}  // namespace zentor
