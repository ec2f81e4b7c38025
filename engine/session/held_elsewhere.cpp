#include "engine/session/held_elsewhere.h"

#include <memory>
#include <tuple>

#include "engine/host/app_session.h"
#include "engine/host/globals.h"
#include "engine/queue/instructions/bp_payment.h"
#include "engine/queue/instructions/ol_xfer.h"
#include "engine/queue/items/online_q_item_pmt.h"
#include "engine/queue/items/online_q_item_xfer.h"
#include "engine/queue/online_summary.h"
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

}  // namespace

bool IsHeldByAnotherServer(const OnlineQItem& item, std::string_view url) {
  const Queued queued = InstructionOf(item);
  return queued.instruction != nullptr &&
         (IsObsolete(queued) || WentToAnotherAddress(*queued.instruction, url));
}

void GiveUpForAnotherServer(OnlineQItem& item) {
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
  if (!was_obsolete) {
    const BID bank = queued.store->BankOfAccount(instruction.GetAccountFrom());
    std::ignore = queued.store->MarkObsolete(bank, ZEBOnlineInstruction::LeftBehind::kAll, id);
  }
  if (!asks_of_it && was_obsolete) return;  // Its list says already that its server holds it.
  if (OnlineSummary* summary = TheAppSession().GetOnlineSummary()) {
    summary->Errors().AddEntry(BuildOnlineErrorText(EBStatus::kHeldByAnotherServer, item.GetAcctRef()));
  }
}

}  // namespace zentor
