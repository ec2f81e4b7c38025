/*
 * Takes one bank through a whole online run, from recovery to the printed summary. GoOnline
 * prepares the shared state and calls RecoverAndSend, which finishes interrupted transmissions,
 * prepares a change of provider, fills the queue, collects the PINs and sends. Each step gives an
 * Outcome, and a failure before sending keeps the later steps from starting. The host session
 * holds a pointer to the run's summary meanwhile, and that summary is reported whether the run
 * worked or not.
 */
#include "app/host/online/online_run.h"

#include <algorithm>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "app/host/banks/bank_setup.h"
#include "app/host/banks/provider_change.h"
#include "app/host/host.h"
#include "app/host/interfaces/host_session.h"
#include "app/host/online/card_files.h"
#include "app/host/online/interrupt_guard.h"
#include "app/host/online/pin_collector.h"
#include "app/host/online/recovery_run.h"
#include "app/host/online/run_failure.h"
#include "app/host/payments/mail.h"
#include "app/host/queue/host_statement_items.h"
#include "app/host/queue/summary_report.h"
#include "app/host/store/database.h"
#include "app/host/terminal.h"
#include "engine/host/app_session.h"
#include "engine/host/globals.h"
#include "engine/host/host_text.h"
#include "engine/queue/items/online_q_item_update_req.h"
#include "engine/queue/online_summary.h"
#include "engine/queue/send_q.h"
#include "engine/session/error_text.h"
#include "engine/session/session_mgr.h"
#include "engine/store/cache/account_list.h"
#include "engine/store/cache/eb_cache.h"

namespace zentor {
namespace {

// Gets its user a bill-pay session even when no payment is queued. Without one, changes of payees would wait,
// and so would the bank's news of earlier payments.
class BillPayUpdateItem final : public Unlisted<OnlineQItemUpdateReq> {
 public:
  explicit BillPayUpdateItem(std::string_view user_id) : Unlisted(user_id, OETagID::kPmtRq) {}
};

void AddBillPayUpdates(SendQ& queue) {
  if (!EBCache::IsBidOFX(queue.GetBID())) return;
  for (const std::string& user : SessionMgr::BuildUserIDArray(queue.GetBID())) {
    if (BPAccountList(queue.GetBID(), user).GetCount() != 0) {
      queue.Add(std::make_unique<BillPayUpdateItem>(user));
    }
  }
}

// The bill-pay updates go in after the stored work and before the validation, so that one check
// covers the whole queue.
Outcome FillQueue(SendQ& queue) {
  if (!queue.Populate(QueueWork::kEverything)) {
    return Failure{"What waits to be sent could not be read, so nothing was sent.",
                   EBStatus::kOutOfResources};
  }
  AddBillPayUpdates(queue);
  const EBStatus valid = queue.Validate(SendQ::Check::kBeforeRun, /*multi_fi=*/false);
  return valid == EBStatus::kOk ? Outcome(kDone) : Failure{"Nothing was sent.", valid};
}

Outcome BuildPinList(SendQ& queue, PinList& pins) {
  if (TheAppSession().BuildPinList(queue.GetBID(), queue, pins)) return kDone;
  return Failure{BuildOnlineErrorText(EBStatus::kNoProfile), EBStatus::kNoProfile};
}

// Those that the run would need if it started now.
Result<PinList> PinsOfTheRun(BID bid) {
  SendQ queue(bid);
  PinList pins;
  if (Outcome filled = FillQueue(queue); !filled) return filled.Error();
  if (Outcome built = BuildPinList(queue, pins); !built) return built.Error();
  return pins;
}

Outcome CollectPins(SendQ& queue, PinList& pins, PinCollector& collector, const OnlineOptions& options) {
  if (Outcome built = BuildPinList(queue, pins); !built) return built;
  if (!options.change_pin) return collector.Collect(pins, PinCollector::Change::kIfRequired);

  const auto may_change = [](const PinListItem& entry) {
    return entry.IsChangePinAllowed() || entry.IsChangePinRequired();
  };
  // The count is tested as well because all_of is true for an empty list. One entry that allows no
  // change stops the run before any PIN is asked for.
  if (pins.GetNumPins() == 0 || !std::ranges::all_of(pins, may_change)) {
    return Failure{"This bank does not let a PIN be changed from here. Nothing was sent."};
  }
  return collector.Collect(pins, PinCollector::Change::kAlways);
}

// The engine says nothing of an item that no session took, or that the bank's answer passed over. Where the
// store failed, the bank may well have answered, and it is the storing that failed.
Outcome CheckAllSettled(const SendQ& sent_from, const Database& store) {
  if (Outcome stored = store.Health(); !stored) {
    return Failure{stored.Error().message +
                   " Not all that the bank answered could be stored: go online again once it can be, and the "
                   "bank is asked again."};
  }
  const auto left = std::ranges::count_if(sent_from, [](const auto& item) { return IsInstruction(*item); });
  if (left != 0) {
    return Failure{fmt::format("{} of the queued payments, transfers and messages could not be sent.", left)};
  }

  // A fresh queue shows what the store still holds as waiting after the run. Only a successful
  // read that finds nothing counts as settled; a failed read is treated like an open payment.
  SendQ pending(sent_from.GetBID());
  if (pending.Populate(QueueWork::kNewPayments | QueueWork::kPaymentInquiries | QueueWork::kTransfers) &&
      pending.IsEmpty()) {
    return kDone;
  }
  return Failure{"The bank has not answered for every payment and transfer. Go online again to settle them."};
}

// Goes from the most specific cause to the least: a recorded error, then the abort flag, and only
// without either the change of services or payment dates.
Failure DescribeStop(const SessionMgr& manager) {
  if (manager.GetLastOnlineError() != EBStatus::kOk) return DescribeFailedRun(manager);
  if (SessionError::TheSessionError().GetAbortFlag()) {
    return {
        "The bank refused a change of payee, so nothing else was sent. "
        "Correct the payee and go online again."};
  }
  return {
      "The bank has changed its services or how it dates payments, so nothing was sent. Check the due dates "
      "of the queued payments and go online again."};
}

Outcome Send(SendQ& queue, const PinList& pins, const Database& store) {
  SessionMgr manager;
  SessionParamBlock params;
  // Declared after the manager and so destroyed before it, which clears the guard's global pointer
  // while the manager still exists.
  const InterruptGuard interrupts(manager);
  SessionError::TheSessionError().ClearLastOnlineErrorString();
  const bool sent = manager.StartSessions(queue.GetBID(), queue, pins, params);
  // Both tests are needed: the sessions can stop without a recorded error, and an error can be
  // recorded although they ran to their end.
  if (!sent || manager.GetLastOnlineError() != EBStatus::kOk) return DescribeStop(manager);
  if (Outcome settled = CheckAllSettled(queue, store); !settled) return settled;
  return CheckAllAnswered(manager);
}

// Compares the number of confirmations among the notices with the number of PINs being changed.
// With two changes and one notice, 1 >= 2 fails and the warning is added to the failure of the
// run, or to an empty one if the run worked. Without changes, 0 >= 0 passes the run's outcome
// through.
Outcome CheckPinChanges(const PinList& pins, const OnlineSummary& summary, const Outcome& sent) {
  const auto& notices = summary.List(SummaryCategory::kNotices).GetLines();
  const auto confirmed = std::ranges::count(notices, DODGS(TextId::kPinChanged));
  if (confirmed >= std::ranges::count_if(pins, &PinListItem::IsPinChanging)) return sent;
  return WithUnconfirmedPinChange(sent ? Failure{} : sent.Error());
}

Outcome RecoverAndSend(Host& host, const Bank& bank, const HostProfBrand::Visit& visit,
                       const OnlineOptions& options, OnlineSummary& summary) {
  // One collector serves the recovery, the change of provider and the run, so that a PIN
  // remembered in one is not asked for again in the next.
  PinCollector collector(host.GetTerminal());
  if (Outcome recovered = FinishInterruptedTransmissions(host, bank, collector); !recovered) return recovered;
  const RunPins run_pins = [&bank] { return PinsOfTheRun(bank.bid); };
  if (Outcome moved = PrepareProviderChange(host, bank, visit, run_pins, collector); !moved) return moved;
  RefreshProfileDespiteImports(host, bank.bid);

  // Only now, so that the queue leaves out what the recovery has settled.
  SendQ queue(bank.bid);
  PinList pins;
  if (Outcome filled = FillQueue(queue); !filled) return filled;
  // Comes before the PINs are collected, so that cards already served by a file are out of the
  // queue from which the PIN list is built.
  ReadCardStatementFiles(host, queue, summary);
  // With nothing marked in the queue, such a bank's run ends here as a success, without asking for
  // a PIN.
  if (EBCache::IsBankZAC(bank.name) && queue.NumMarkedItems() == 0) return kDone;
  if (Outcome collected = CollectPins(queue, pins, collector, options); !collected) return collected;

  // Send is an argument, so it has finished by the time CheckPinChanges reads the summary for the
  // bank's confirmations.
  return CheckPinChanges(pins, summary, Send(queue, pins, host.GetDatabase()));
}

}  // namespace

std::vector<Bank> ListOnlineBanks() {
  std::vector<Bank> banks = ListBanks();
  std::erase_if(banks, [](const Bank& bank) {
    return EBCache::NumAcctsDirectPreferred(bank.bid) == 0 && BPAccountList(bank.bid).GetCount() == 0;
  });
  return banks;
}

Outcome GoOnline(Host& host, const Bank& bank, const OnlineOptions& options) {
  if (const Outcome trusted = host.CheckCaFile(); !trusted) return trusted;
  OnlineSummary summary;
  host.GetSession().SetOnlineSummary(&summary);
  // The engine keeps a bank's last message, which would be quoted as this bank's.
  SessionError::TheSessionError().ClearLastOnlineErrorString();
  ForgetStoredMail();
  const HostProfBrand::Visit visit(host.GetProfBrand(), bank.bid);
  const Outcome outcome =
      FollowBankChanges(host, bank, visit, RecoverAndSend(host, bank, visit, options, summary));
  // The summary is a local variable, so the session must let go of it before this function
  // returns.
  host.GetSession().SetOnlineSummary(nullptr);

  const Outcome items = ReportSummary(host.GetTerminal(), summary);
  // If the run worked, the verdict on its items becomes the result. If both failed, the items'
  // failure is printed here without what the run's failure already says, and the run's failure is
  // returned.
  if (outcome) return items;
  if (!items) host.GetTerminal().Report(WithoutRepeatsOf(outcome.Error(), items.Error()));
  return outcome;
}

}  // namespace zentor
