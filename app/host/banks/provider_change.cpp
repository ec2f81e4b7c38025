#include "app/host/banks/provider_change.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "app/host/all_or_nothing.h"
#include "app/host/banks/bank_setup.h"
#include "app/host/host.h"
#include "app/host/online/pin_collector.h"
#include "app/host/online/run_failure.h"
#include "app/host/terminal.h"
#include "engine/directory/branding/ol_brand_list.h"
#include "engine/directory/profiles/ol_fi_info_list.h"
#include "engine/directory/provider_change/sp_change_details.h"
#include "engine/directory/provider_change/sp_change_info.h"
#include "engine/directory/provider_change/sp_services.h"
#include "engine/host/app_prof_brand.h"
#include "engine/host/app_session.h"
#include "engine/host/globals.h"
#include "engine/queue/instructions/bp_payment.h"
#include "engine/queue/instructions/stored_payments.h"
#include "engine/queue/items/online_q_item_pmt.h"
#include "engine/queue/online_summary.h"
#include "engine/queue/send_q.h"
#include "engine/session/held_elsewhere.h"
#include "engine/session/session_mgr.h"
#include "engine/store/cache/eb_cache.h"

namespace zentor {
namespace {

const Failure kUnreadablePayments{"The payments could not be read.", EBStatus::kOutOfResources};
const Failure kChangeNotStored{"The state of the change of provider could not be stored.",
                               EBStatus::kOutOfResources};
constexpr std::string_view kCancelAndEnterAgain =
    "Cancel them (`zentor payment cancel`), go online, and then enter them again.";

bool IsInProgress(const SPChangeInfo& record) {
  return record.GetMigrationStatus() == SPChangeStatus::kInProgress;
}

// Branding does not say which services move, and the new provider's profile, which does, may not have come.
bool MayMoveBillPay(const SPChangeInfo& record) {
  const OlBrandDetails* branding = OlBrandList::TheOlBrandList().GetBrandDetails(record.GetBID());
  return record.GetPOLServiceStatus() != SPServiceStatus::kNoChange ||
         (branding != nullptr && branding->GetSpChange() != nullptr);
}

std::string Announcement(const Bank& bank) {
  std::string text = fmt::format("{} is moving to another service provider.", bank.name);
  if (!EBCache::HasAnyAccountsSetForBillPay(bank.bid)) return text;
  text += " After the change, the payments that it has accepted so far can no longer be altered from here.";
  const std::optional<SPChangeInfo> record = SPChangeInfo::FindSPChangeInfo(bank.bid);
  if (!record || !MayMoveBillPay(*record)) return text;
  const int days = TheAppProfBrand().SPPendingPmtsInterval();
  const std::string late =
      AppProfBrand::IsLeavingTheHub(bank.bid)
          ? fmt::format(
                " The hub no longer takes its requests, so those due more than {} days from now cannot "
                "be cancelled from here: ask the bank whether it will make them.",
                days)
          : fmt::format(" Those due more than {} days from now must be cancelled.", days);
  return text + late +
         " The payees that only this bank knows will be deleted, so note them first (`zentor payee list`).";
}

// Calls `each` with each user's queue of that work, which carries nothing else.
template <typename Each>
Outcome ForEachUsersQueue(BID bid, QueueWork work, Each each) {
  for (const std::string& user : SessionMgr::BuildUserIDArray(bid)) {
    SendQ queue(bid);
    if (!queue.Populate(work)) return kUnreadablePayments;
    if (!queue.GetUserItemIndex(user, 0)) continue;
    queue.RestrictToUser(user);
    if (Outcome done = each(queue); !done) return done;
  }
  return kDone;
}

const Failure kNotPrepared{"The cancellations could not be prepared.", EBStatus::kNoProfile};

// Each user's, in a session of their own.
Outcome SendEachUsers(BID bid, QueueWork work, PinCollector& collector) {
  return ForEachUsersQueue(bid, work, [&](SendQ& queue) -> Outcome {
    SessionMgr manager;
    PinList pins;
    SessionParamBlock params;
    if (!manager.BuildPinList(bid, queue, pins)) return kNotPrepared;
    if (Outcome collected = collector.Collect(pins, PinCollector::Change::kNever); !collected) {
      return collected;
    }
    if (!manager.StartSPChangeSession(bid, queue, &pins, params) ||
        manager.GetLastOnlineError() != EBStatus::kOk) {
      return DescribeFailure(manager);
    }
    for (const PinListItem& accepted : pins) collector.Remember(accepted);
    return kDone;
  });
}

constexpr QueueWork kAskedOfTheOldProvider[] = {QueueWork::kStopPaymentsOnly, QueueWork::kPaymentInquiries};

// The sessions of the change go ahead of the run, a user's at a time, and nothing was interrupted: their
// users and the run's are asked, as in any run, in the order of their user IDs.
Outcome AskPinsAhead(BID bid, const RunPins& run_pins, PinCollector& collector) {
  bool any = false;
  PinList pins;
  for (const QueueWork work : kAskedOfTheOldProvider) {
    const Outcome built = ForEachUsersQueue(bid, work, [&](SendQ& queue) -> Outcome {
      any = true;
      return SessionMgr().BuildPinList(bid, queue, pins) ? Outcome(kDone) : kNotPrepared;
    });
    if (!built) return built;
  }
  if (!any) return kDone;
  const Result<PinList> run = run_pins();
  if (!run) return run.Error();
  for (const PinListItem& entry : *run) {
    if (pins.GetMatchingEntry(entry.GetUserID().View(), entry.GetSignonRealm().View()) == nullptr) {
      pins.AddPin(entry);
    }
  }
  if (Outcome collected = collector.Collect(pins, PinCollector::Change::kNever); !collected) return collected;
  for (const PinListItem& asked : pins) collector.Remember(asked);
  return kDone;
}

// A question about a payment holds the change up as a cancellation does, until the old provider answers it.
Outcome SendCancellations(BID bid, const RunPins& run_pins, PinCollector& collector) {
  if (Outcome asked = AskPinsAhead(bid, run_pins, collector); !asked) return asked;
  for (const QueueWork work : kAskedOfTheOldProvider) {
    if (Outcome sent = SendEachUsers(bid, work, collector); !sent) return sent;
  }
  return kDone;
}

// The hub turns the bank's requests away once its branding names OFX, and the new server knows nothing of the
// hub's payments: what was asked of them and not sent is given up, with a word, and stands in no one's way.
Outcome GiveUpWhatWasAskedOfTheHub(const Bank& bank) {
  SendQ queue(bank.bid);
  if (!queue.Populate(QueueWork::kNewPayments | QueueWork::kPaymentInquiries)) return kUnreadablePayments;
  RemoveItemsLeftBehind(queue);
  return kDone;
}

// Nothing when no payment stands in the way.
std::optional<std::string> DescribeBlockingPayments(const Bank& bank) {
  SPChangeDetails details(bank.bid);
  if (AppProfBrand::IsReadyToChangeSP(details, bank.bid)) return std::nullopt;
  std::string text = fmt::format(
      "The provider that {} is leaving will not make the payments with these server ids:", bank.name);
  for (const OEString& id : details.GetPaymentServerIDs()) text += " " + id.Str();
  return text + ".";
}

// The ids of the bank's payments that wait to be sent, and of those that were sent with no answer yet.
struct Unsettled {
  std::vector<RegisterID> queued;
  std::vector<RegisterID> unanswered;
};

Result<Unsettled> FindUnsettled(const Bank& bank) {
  SendQ queue(bank.bid);
  if (!queue.Populate(QueueWork::kNewPayments)) return kUnreadablePayments;
  Unsettled found;
  for (const auto& item : queue) {
    const auto* waiting = dynamic_cast<const OnlineQItemPmt*>(item.get());
    const BpPayment* payment = waiting != nullptr ? waiting->GetPayment() : nullptr;
    if (payment == nullptr) continue;
    (payment->WasNeverSent() ? found.queued : found.unanswered).push_back(payment->GetTxRegisterIDFrom());
  }
  return found;
}

std::string Ids(std::span<const RegisterID> ids) {
  std::string text;
  for (const RegisterID id : ids) text += fmt::format("{}{}", text.empty() ? "" : ", ", id);
  return text;
}

// The change makes every payment obsolete, so one that is still queued would never be sent. One that was sent
// stays with the old provider, which may have made it: it is never to be entered again unasked.
Outcome CheckNothingIsQueued(const Bank& bank, const Unsettled& unsettled) {
  if (unsettled.queued.empty()) return kDone;
  return Failure{
      fmt::format("{} is moving to another service provider, and queued payments cannot move with it. {}",
                  bank.name, kCancelAndEnterAgain),
      EBStatus::kPaymentsBlockSPChange};
}

void TellOfUnanswered(Host& host, const Bank& bank, const Unsettled& unsettled) {
  if (unsettled.unanswered.empty()) return;
  host.GetTerminal().Tell(fmt::format(
      "The provider that {} has left had not answered for payments {}, which it may have made. They are "
      "not sent again: ask the bank whether it made them.",
      bank.name, Ids(unsettled.unanswered)));
}

// Whether the bank answered a request of the run before the run found the change: one that an interrupted
// run left is sent again first, and the summary, shown above the failure, tells of its answer.
bool AnsweredBeforeTheChangeWasFound() {
  const OnlineSummary* summary = TheAppSession().GetOnlineSummary();
  if (summary == nullptr) return false;
  for (auto category = SummaryCategory::kErrors; category <= SummaryCategory::kHostMailSent;
       category = static_cast<SummaryCategory>(static_cast<int>(category) + 1)) {
    if (category != SummaryCategory::kNotices && summary->List(category).GetCount() != 0) return true;
  }
  return false;
}

Failure DescribeAnnouncedChange(const Bank& bank) {
  AppProfBrand& policy = TheAppProfBrand();
  std::string text = Announcement(bank);
  const OEBuffer advice =
      DescribeBlockingPayments(bank) ? policy.SPGetDirtyMsg(bank.bid) : policy.SPGetCleanMsg(bank.bid);
  if (!advice.IsEmpty()) text += fmt::format("\nThe bank says: {}", advice.View());
  const std::string_view sent =
      AnsweredBeforeTheChangeWasFound() ? "Nothing was sent but what is listed above." : "Nothing was sent.";
  return {fmt::format("{}\n{} Go online again to make the change.", text, sent), EBStatus::kSPChangeDetected};
}

Outcome OfferProviderChange(Host& host, const Bank& bank) {
  std::optional<SPChangeInfo> record = SPChangeInfo::FindSPChangeInfo(bank.bid);
  if (!record || IsInProgress(*record)) return kDone;

  Terminal& terminal = host.GetTerminal();
  terminal.Tell(Announcement(bank));
  if (!terminal.AskYesNo("Make the change the next time that you go online?")) {
    terminal.Tell(
        "The old provider is still being used. To accept the change, run `zentor online` on a terminal.");
    return kDone;
  }
  record->SetMigrationType(SPMigrationType::kToOFX);
  record->SetMigrationStatus(SPChangeStatus::kInProgress);
  return record->WriteToZEB() ? Outcome(kDone)
                              : Failure{"Your answer could not be stored.", EBStatus::kOutOfResources};
}

// True when the bank, asked afresh, still tells of the change: its branding announces it, or its profile
// names another provider. Either, heard now, is enough; to call the change off, both must have been heard.
Result<bool> IsStillAnnounced(BID bid, const HostProfBrand::Visit& visit) {
  SessionMgr manager;
  const Refetched heard = RefetchBrandAndProfile(bid, manager);
  const OlBrandDetails* branding = OlBrandList::TheOlBrandList().GetBrandDetails(bid);
  const bool announced =
      (branding != nullptr && branding->GetSpChange() != nullptr) || AppProfBrand::IsLeavingTheHub(bid);
  // A move to another server is made only once that server has answered: until then every request would
  // still go to the old one.
  const OlFIInfo* profile = OlFIInfoList::TheOlFIInfoList().GetFIInfo(bid);
  const OlBrandInfo* brand = OlBrandList::TheOlBrandList().GetBrandInfo(bid);
  const bool moves_address =
      profile != nullptr && brand != nullptr && !profile->IsProfileOf(brand->ProfileURL().View());
  const bool new_server_heard = !moves_address || heard.profile_came || visit.FoundNewProvider();
  if (!new_server_heard) {
    return Failure{"The bank's new server did not answer, so nothing was moved to it. Go online again later.",
                   heard.status != EBStatus::kOk ? heard.status : EBStatus::kNoProfile};
  }
  // The profile was asked for at the address that the announcement gives, and came from there. It may name
  // the same provider and its old address, as one server under a new name does, and its coming has the
  // branding asked for afresh, so the branding cannot be taken to have been heard.
  const bool heard_at_new_address = moves_address && heard.profile_came && heard.status == EBStatus::kOk;
  if (visit.FoundNewProvider() || (announced && (heard.branding_came || heard_at_new_address))) return true;
  if (!heard.branding_came || !heard.profile_came) {
    return Failure{
        "The bank could not be asked whether its change of service provider still stands, so nothing was "
        "moved. Go online again later.",
        heard.status != EBStatus::kOk ? heard.status : EBStatus::kNoBranding};
  }
  return false;
}

// Every service keeps its provider. The record reads as after a change that is done, since one that reads as
// never changed would be started again where branding decides by the protocol alone.
Outcome CallOff(Host& host, const Bank& bank, SPChangeInfo record) {
  for (const SPServiceMessageSet& offer : kSPServices) {
    record.SetNewSP(offer.service, record.GetSP(offer.service).View());
    record.SetServiceStatus(offer.service, SPServiceStatus::kNoChange);
  }
  record.SetMigrationStatus(SPChangeStatus::kFinished);
  if (!record.WriteToZEB()) return kChangeNotStored;
  host.GetTerminal().Tell(fmt::format(
      "{} no longer announces its change of service provider, so the change is called off and nothing was "
      "moved.",
      bank.name));
  return kDone;
}

// Before the queue is filled, and not in the middle of the run, where the engine would otherwise do it.
EBStatus CarryOut(BID bid) {
  AppProfBrand& policy = TheAppProfBrand();
  if (const EBStatus status = policy.HandlePendingSPChange(bid, SPNag::kEveryTime); status != EBStatus::kOk) {
    return status;
  }

  // That has finished the change only if branding announced it.
  std::optional<SPChangeInfo> record = SPChangeInfo::FindSPChangeInfo(bid);
  if (!record || !IsInProgress(*record) || record->GetMigrationType() != SPMigrationType::kToOFX) {
    return EBStatus::kOk;
  }
  if (const EBStatus status = policy.HandlePendingOFXChange(bid); status != EBStatus::kOk) return status;
  record->MigrateNewSPToOldSP();
  return record->WriteToZEB() ? EBStatus::kOk : EBStatus::kOutOfResources;
}

}  // namespace

Outcome PrepareProviderChange(Host& host, const Bank& bank, const HostProfBrand::Visit& visit,
                              const RunPins& run_pins, PinCollector& collector) {
  std::optional<SPChangeInfo> record = SPChangeInfo::FindSPChangeInfo(bank.bid);
  if (!record || !IsInProgress(*record)) return kDone;

  const Result<bool> announced = IsStillAnnounced(bank.bid, visit);
  if (!announced) return announced.Error();
  // The answers have remade the stored records.
  record = SPChangeInfo::FindSPChangeInfo(bank.bid);
  if (!record || !IsInProgress(*record)) return kDone;
  if (!*announced) return CallOff(host, bank, *record);

  if (AppProfBrand::IsLeavingTheHub(bank.bid)) {
    if (Outcome given_up = GiveUpWhatWasAskedOfTheHub(bank); !given_up) return given_up;
  }
  const Result<Unsettled> unsettled = FindUnsettled(bank);
  if (!unsettled) return unsettled.Error();
  if (record->GetMigrationType() == SPMigrationType::kToOFX) {
    if (Outcome clear = CheckNothingIsQueued(bank, *unsettled); !clear) return clear;
    const std::optional<std::string> blocking =
        MayMoveBillPay(*record) ? DescribeBlockingPayments(bank) : std::nullopt;
    if (blocking && host.GetTerminal().AskYesNo(*blocking + " Cancel them now?")) {
      MarkPmtsForSPDelete(bank.bid, SPDeleteMark::kSet);
    }
    // With those that the user has cancelled, of which the new provider would know nothing.
    if (Outcome sent = SendCancellations(bank.bid, run_pins, collector); !sent) return sent;
    if (const auto left = blocking ? DescribeBlockingPayments(bank) : std::nullopt) {
      return Failure{fmt::format("{} {}", *left, kCancelAndEnterAgain), EBStatus::kPaymentsBlockSPChange};
    }
  }

  const Outcome carried_out = AllOrNothing(host, [&]() -> Outcome {
    const EBStatus status = CarryOut(bank.bid);
    return status == EBStatus::kOk ? Outcome(kDone)
                                   : Failure{"The change of provider could not be made.", status};
  });
  if (carried_out && record->GetMigrationType() == SPMigrationType::kToOFX) {
    TellOfUnanswered(host, bank, *unsettled);
  }
  return carried_out;
}

Outcome FollowBankChanges(Host& host, const Bank& bank, const HostProfBrand::Visit& visit,
                          const Outcome& run) {
  if (!RenameNamesakes(bank.bid)) {
    return Failure{"The bank has taken the name of another, which could not be renamed.",
                   EBStatus::kOutOfResources};
  }
  if (!run && run.Error().status == EBStatus::kSPChangeDetected) return DescribeAnnouncedChange(bank);
  // The hub's protocol is turned away once the bank has left the hub, and branding may not have been due.
  if (!run && run.Error().status == EBStatus::kHttpRequestRefused && HasMovedFromTheHubToOfx(bank.bid)) {
    return DescribeAnnouncedChange(bank);
  }
  if (!visit.FoundNewProvider()) return run;
  const Outcome offered = OfferProviderChange(host, bank);
  return run ? offered : run;
}

}  // namespace zentor
