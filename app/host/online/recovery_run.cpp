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
#include "engine/session/hub/rpx_error_recovery.h"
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

// The record under the protocol that its request was written in: the bank may have moved from the hub to OFX
// since. Null when it is gone.
std::unique_ptr<ErrorRecovery> RecordOf(const Bank& bank, const RecoveryInfo& info) {
  if (EBCache::IsBidOFX(bank.bid)) {
    auto hub = std::make_unique<RpxErrorRecovery>(bank.name);
    if (hub->GetByKey(info.GetRecordKey()) && hub->CheckTransmission() == TransmissionCheck::kUsable) {
      return hub;
    }
  }
  std::unique_ptr<ErrorRecovery> own = CreateErrorRecovery(bank.name);
  return own->GetByKey(info.GetRecordKey()) ? std::move(own) : nullptr;
}

bool IsHubRequestOfAnOfxBank(const Bank& bank, const RecoveryInfo& info) {
  return EBCache::IsBidOFX(bank.bid) &&
         dynamic_cast<RpxErrorRecovery*>(RecordOf(bank, info).get()) != nullptr;
}

// The requests of the bank's other users may still be sound, so only the record described goes, even one
// whose user cannot be read.
Outcome GiveUp(const Bank& bank, const RecoveryInfo& info) {
  const std::unique_ptr<ErrorRecovery> recovery = RecordOf(bank, info);
  if (recovery && recovery->ClearRecovery()) return kDone;
  return Failure{"The interrupted request could not be given up.", EBStatus::kCannotStore};
}

Outcome OfferToGiveUp(Host& host, const Bank& bank, const RecoveryInfo& info, Failure failure,
                      std::string_view risk) {
  Terminal& terminal = host.GetTerminal();
  failure.message += fmt::format("\n{}", risk);
  if (!terminal.CanAsk()) {
    failure.message +=
        "\nNothing else is sent to this bank until `zentor online`, run on a terminal, settles it.";
    return failure;
  }
  terminal.Report(failure);
  if (!terminal.AskYesNo("Give up the interrupted request and go on?")) {
    return Failure{
        fmt::format("The interrupted request was kept, so nothing else was sent to {}.", bank.name)};
  }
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

// Its server turns the request away each time. Turned away unread the first time too, the request cannot
// have been acted on; otherwise the hub may have made what it held, and the new server knows nothing of that.
Outcome SettleHubRequestAfterMove(Host& host, const Bank& bank, const RecoveryInfo& info) {
  const std::string refused = fmt::format(
      "{} no longer speaks the protocol that the interrupted request of {} was written in, so its server "
      "turns "
      "the request away.",
      bank.name, info.GetUserID());
  if (info.WasTurnedAway()) {
    host.GetTerminal().Tell(refused + " The request is given up, and what it held is sent anew.");
    return GiveUp(bank, info);
  }
  return OfferToGiveUp(
      host, bank, info,
      Failure{refused + " Its first sending may have been acted on, so what it held is not sent again.",
              EBStatus::kHttpRequestRefused},
      "Check with the bank which of its payments and transfers it made, and enter again only those that it "
      "did not.");
}

Outcome Finish(Host& host, const Bank& bank, const RecoveryInfo& info, PinCollector& collector) {
  Outcome resent = Resend(host, bank, info, collector);
  if (!resent && resent.Error().status == EBStatus::kHttpRequestRefused && IsStillInterrupted(bank, info) &&
      HasMovedFromTheHubToOfx(bank.bid)) {
    return SettleHubRequestAfterMove(host, bank, info);
  }
  const bool may_give_up = !resent && host.GetTerminal().CanAsk() && MayLast(resent.Error().status) &&
                           IsStillInterrupted(bank, info);
  return may_give_up ? OfferToGiveUp(host, bank, info, resent.Error(), Risk(bank)) : resent;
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

    Outcome settled = status == RECOVERY_STATUS::kRecoverable ? Finish(host, bank, info, collector)
                      : IsHubRequestOfAnOfxBank(bank, info)
                          ? SettleHubRequestAfterMove(host, bank, info)
                          : OfferToGiveUp(host, bank, info, SavedCopyUnusable(bank, info), Risk(bank));
    if (!settled) return settled;
  }
}

}  // namespace zentor
