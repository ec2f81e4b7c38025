#include "engine/session/held_elsewhere.h"

#include <memory>
#include <optional>
#include <tuple>

#include "engine/host/app_prof_brand.h"
#include "engine/host/app_session.h"
#include "engine/host/globals.h"
#include "engine/queue/instructions/bp_payment.h"
#include "engine/queue/instructions/ol_xfer.h"
#include "engine/queue/items/online_q_item_email.h"
#include "engine/queue/items/online_q_item_pmt.h"
#include "engine/queue/items/online_q_item_xfer.h"
#include "engine/queue/online_summary.h"
#include "engine/queue/send_q.h"
#include "engine/session/error_text.h"
#include "engine/store/instructions/zeb_bill_pay.h"
#include "engine/store/instructions/zeb_xfer.h"

namespace zentor {
namespace {

struct Queued {
  const OnlineInstruction* instruction = nullptr;
  std::unique_ptr<ZEBOnlineInstruction> store;
};

Queued InstructionOf(const OnlineQItem& item) {
  if (const auto* payment = dynamic_cast<const OnlineQItemPmtBase*>(&item);
      payment != nullptr && payment->GetPayment() != nullptr) {
    return {payment->GetPayment(), std::make_unique<ZEBBillPay>()};
  }
  if (const auto* transfer = dynamic_cast<const OnlineQItemXfer*>(&item);
      transfer != nullptr && transfer->GetTransfer() != nullptr) {
    return {transfer->GetTransfer(), std::make_unique<ZEBXfer>()};
  }
  return {};
}

bool IsObsolete(const Queued& queued) {
  return (queued.store->GetTxType(queued.instruction->GetTxRegisterIDFrom()) & local_state::kObsolete) != 0;
}

// One that never went out has no server yet, and goes where the bank is now.
bool WentToAnotherAddress(const OnlineInstruction& instruction, std::string_view url) {
  const OEString& address = instruction.GetServerAddress();
  return !url.empty() && !address.IsEmpty() && address != url && !instruction.WasNeverSent();
}

// A bank that its branding has moved from the hub to OFX has the hub turn its requests away; the hub keeps
// what it was sent, and the new server knows nothing of it.
bool AsksOfTheHubThatWasLeft(const Queued& queued) {
  const OnlineInstruction& instruction = *queued.instruction;
  return instruction.GetTxAction() != INSTRUCTION_ACTION::kAdd &&
         AppProfBrand::IsLeavingTheHub(queued.store->BankOfAccount(instruction.GetAccountFrom()));
}

bool MessageWentToAnotherAddress(const OnlineQItem& item, std::string_view url) {
  if (const auto* mail = dynamic_cast<const OnlineQItemEmail<EbHBMessage>*>(&item)) {
    return mail->WentToAnotherAddress(url);
  }
  const auto* mail = dynamic_cast<const OnlineQItemEmail<EbPIMessage>*>(&item);
  return mail != nullptr && mail->WentToAnotherAddress(url);
}

// Null for an item that is no message.
std::optional<bool> LeaveMessageWithItsServer(OnlineQItem& item) {
  if (auto* mail = dynamic_cast<OnlineQItemEmail<EbHBMessage>*>(&item)) return mail->LeaveWithItsServer();
  if (auto* mail = dynamic_cast<OnlineQItemEmail<EbPIMessage>*>(&item)) return mail->LeaveWithItsServer();
  return std::nullopt;
}

}  // namespace

bool IsHeldByAnotherServer(const OnlineQItem& item, std::string_view url) {
  if (MessageWentToAnotherAddress(item, url)) return true;
  const Queued queued = InstructionOf(item);
  return queued.instruction != nullptr && (IsObsolete(queued) || AsksOfTheHubThatWasLeft(queued) ||
                                           WentToAnotherAddress(*queued.instruction, url));
}

void GiveUpForAnotherServer(OnlineQItem& item) {
  OnlineSummary* summary = TheAppSession().GetOnlineSummary();
  // The run says so once: the message is not queued again.
  if (const std::optional<bool> left = LeaveMessageWithItsServer(item)) {
    if (summary != nullptr) {
      summary->Errors().AddEntry(BuildOnlineErrorText(
          *left ? EBStatus::kMailHeldByAnotherServer : EBStatus::kCannotStore, item.GetAcctRef()));
    }
    return;
  }
  const Queued queued = InstructionOf(item);
  if (queued.instruction == nullptr) return;
  const OnlineInstruction& instruction = *queued.instruction;
  const RegisterID id = instruction.GetTxRegisterIDFrom();
  const bool asks_of_it = instruction.GetTxAction() != INSTRUCTION_ACTION::kAdd;
  const bool was_obsolete = IsObsolete(queued);
  // Each write is made again by the next run, which finds the same.
  if (asks_of_it) {
    OEPrecisionInteger amount = instruction.GetAmount();
    std::ignore = queued.store->Modify(id, INSTRUCTION_EVENT_TYPE::kNone, amount);
  }
  if (!was_obsolete && !AsksOfTheHubThatWasLeft(queued)) {
    const BID bank = queued.store->BankOfAccount(instruction.GetAccountFrom());
    std::ignore = queued.store->MarkObsolete(bank, ZEBOnlineInstruction::LeftBehind::kAll, id);
  }
  if (!asks_of_it && was_obsolete) return;  // Its list says already that its server holds it.
  if (summary != nullptr) {
    summary->Errors().AddEntry(BuildOnlineErrorText(EBStatus::kHeldByAnotherServer, item.GetAcctRef()));
  }
}

void RemoveItemsLeftBehind(SendQ& queue) {
  for (int i = 0; i < queue.NumItems();) {
    if (IsHeldByAnotherServer(*queue.GetItem(i))) {
      GiveUpForAnotherServer(*queue.GetItem(i));
      queue.DeleteItem(i);
    } else {
      ++i;
    }
  }
}

}  // namespace zentor
