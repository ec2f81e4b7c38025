#include "engine/queue/instructions/stored_payments.h"

#include <memory>
#include <tuple>

#include "engine/host/app_class.h"
#include "engine/host/app_date.h"
#include "engine/host/app_prof_brand.h"
#include "engine/host/globals.h"
#include "engine/queue/instructions/bp_payment.h"
#include "engine/queue/instructions/online_instruction_list.h"
#include "engine/queue/items/online_q_item_pmt.h"
#include "engine/queue/online_q.h"
#include "engine/store/cache/account_list.h"
#include "engine/store/instructions/zeb_bill_pay.h"

namespace zentor {
namespace {

// A payment that cannot be rewritten stays as it was, and the others are still seen to.
void ApplyMark(OnlineInstruction& payment, SPDeleteMark mark) {
  OEPrecisionInteger amount = payment.GetAmount();
  if (mark == SPDeleteMark::kSet) {
    std::ignore = payment.Modify(INSTRUCTION_EVENT_TYPE::kSPChangeDelete, amount);
  } else if (payment.IsSPChangePending()) {
    std::ignore = payment.Modify(INSTRUCTION_EVENT_TYPE::kNone, amount);
  }
}

}  // namespace

void MarkPmtsForSPDelete(BID bank, SPDeleteMark mark) {
  constexpr uint16_t kMask =
      OnlineInstructionList::INSTRUCTION_INCLUDE_SENT | OnlineInstructionList::INSTRUCTION_INCLUDE_SPTRANS;
  const ONLINE_DATE_TYPE cut_off =
      AddDays(TheAppDate().GetTodayOnlineDate(), TheAppProfBrand().SPPendingPmtsInterval());
  for (const AcctRef account : BPAccountList(bank)) {
    const std::unique_ptr<OnlineInstructionList> payments = TheAppClass().NewBillPayList();
    if (!payments || !payments->LoadInstructions(account, kMask, cut_off)) continue;
    for (int i = 0; i < payments->GetNumInstructions(); ++i) ApplyMark(*payments->GetInstruction(i), mark);
  }
}

void UnmarkPmtsForSPDelete(const OnlineQ& queue) {
  for (const auto& item : queue) {
    const auto* payment_item = dynamic_cast<const OnlineQItemPmt*>(item.get());
    if (payment_item == nullptr || payment_item->IsMarked()) continue;
    if (BpPayment* payment = payment_item->GetPayment()) ApplyMark(*payment, SPDeleteMark::kRemove);
  }
}

bool bpDeleteTxExtension(RegisterID id) {
  return id != kNoRegisterID && ZEBBillPay().Delete(id);
}

int32_t GetPayeeIdByRpxTxId(int32_t rpx_id) {
  if (rpx_id < 1) return 0;
  const std::unique_ptr<BpPayment> payment = TheAppClass().NewBpPayment();
  return payment && ZEBBillPay().GetByTxId(static_cast<uint32_t>(rpx_id), *payment) ? payment->GetClientUID()
                                                                                    : 0;
}

}  // namespace zentor
