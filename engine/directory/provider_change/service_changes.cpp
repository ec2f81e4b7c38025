// The default policy for carrying a change of provider out on a user's accounts, payees and payments.
#include "engine/directory/provider_change/service_changes.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "engine/core/first_failure.h"
#include "engine/directory/profiles/ol_fi_info_list.h"
#include "engine/directory/provider_change/sp_change_info.h"
#include "engine/directory/today.h"
#include "engine/host/app_class.h"
#include "engine/queue/instructions/bp_payment.h"
#include "engine/queue/instructions/online_instruction_list.h"
#include "engine/queue/payees/payee_file.h"
#include "engine/store/accounts/eb_user_id_array.h"
#include "engine/store/accounts/zeb_bank.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/instructions/zeb_bill_pay.h"
#include "engine/store/instructions/zeb_xfer.h"

namespace zentor {
namespace {

// Nothing sets this bit of a local state any more, but stored payments may have it.
constexpr LocalState kIgnoredStateBit = 0x002;

// Whether the bank has accepted the payment, and just that one thing has happened to it since.
bool IsAcceptedAnd(LocalState state, LocalState since) {
  return (state & ~kIgnoredStateBit) == (local_state::kAddAcknowledged | since);
}

bool StandsInTheWay(const BpPayment& payment, const OEDateTime& old_providers_last_day) {
  const LocalState state = ZEBBillPay::GetTxElectronicType(payment.GetTxRegisterIDFrom());
  if (IsAcceptedAnd(state, local_state::kDeleteAcknowledged) || payment.IsTooLateToStop()) return false;
  if (IsAcceptedAnd(state, local_state::kDeletePending) ||
      IsAcceptedAnd(state, local_state::kInquiryPending)) {
    return true;
  }
  return TheAppDate().CompareDates(old_providers_last_day, payment.GetDueDate()) < 0;
}

std::optional<BpPayee> FirstPayeeKnownTo(BID bid, std::string_view user_id) {
  const ScopedPayeeFile file;
  std::optional<BpPayee> payee = GetNextPayee();
  while (payee && !payee->HasOfxPayee(bid, user_id)) payee = GetNextPayee();
  return payee;
}

std::vector<int32_t> PayeesKnownTo(BID bid, std::string_view user_id) {
  std::vector<int32_t> ids;
  const ScopedPayeeFile file;
  while (const std::optional<BpPayee> payee = GetNextPayee()) {
    if (payee->HasOfxPayee(bid, user_id)) ids.push_back(payee->GetClientUID());
  }
  return ids;
}

// A move in which no service changes its provider is one to another server, whose FITIDs are its own: it may
// give one that the old server gave to another transaction. So its first statement of each account is met
// with what is stored as a new provider's is, by day, amount and check number.
bool MarkStatementsMoved(BID bid) {
  const std::optional<SPChangeInfo> record = SPChangeInfo::FindSPChangeInfo(bid);
  if (!record || std::ranges::any_of(kSPServices, [&](const SPServiceMessageSet& offer) {
        return record->GetServiceStatus(offer.service) != SPServiceStatus::kNoChange;
      })) {
    return true;
  }
  ZEBBank store;
  for (const SPService service : {SPService::kBanking, SPService::kCreditCard}) {
    for (const AcctRef account : AccountsUsing(service, bid, {})) {
      if (!store.SetStatementSPChanged(account, true)) return false;
    }
  }
  return true;
}

}  // namespace

void AppProfBrand::ServiceChanges::Add(const SPServiceMessageSet& offer, SPServiceStatus status) {
  if (status != SPServiceStatus::kRemoved && status != SPServiceStatus::kChanged) return;
  std::vector<AcctRef> accounts = AccountsUsing(offer.service, m_bid, m_user_id);
  if (!accounts.empty()) {
    m_changes.push_back({offer, status == SPServiceStatus::kRemoved, std::move(accounts)});
  }
}

bool AppProfBrand::ServiceChanges::AddRecordedChanges() {
  const std::optional<SPChangeInfo> record = SPChangeInfo::FindSPChangeInfo(m_bid);
  if (!record) return false;
  for (const SPServiceMessageSet& offer : kSPServices) Add(offer, record->GetServiceStatus(offer.service));
  return true;
}

EBStatus AppProfBrand::ServiceChanges::Check() {
  EBStatus result = EBStatus::kOk;
  for (const auto& [offer, removed, accounts] : m_changes) {
    const auto check = offer.service == SPService::kBillPay
                           ? (removed ? &AppProfBrand::BillPaySPRemoveOK : &AppProfBrand::BillPaySPChangeOK)
                           : (removed ? &AppProfBrand::StmtSPRemoveOK : &AppProfBrand::StmtSPChangeOK);
    KeepFirstFailure(result, (m_policy.*check)(offer.set, m_bid, m_user_id, accounts, m_details));
  }
  return result;
}

EBStatus AppProfBrand::ServiceChanges::CarryOut() {
  EBStatus result = EBStatus::kOk;
  for (const auto& [offer, removed, accounts] : m_changes) {
    const auto act = offer.service == SPService::kBillPay
                         ? (removed ? &AppProfBrand::BillPaySPRemoved : &AppProfBrand::BillPaySPChanged)
                         : (removed ? &AppProfBrand::StmtSPRemoved : &AppProfBrand::StmtSPChanged);
    KeepFirstFailure(result, (m_policy.*act)(offer.set, m_bid, m_user_id, accounts));
  }
  return result;
}

EBStatus AppProfBrand::SwitchToRPXOFX(BID bid) {
  return MoveUsersAndPayees(bid);
}

EBStatus AppProfBrand::SwitchToOFX(BID bid) {
  if (const EBStatus status = MoveUsersAndPayees(bid); status != EBStatus::kOk) return status;
  // Each kind is numbered afresh by the new provider. A transfer that never went out has nothing at the old
  // one, and goes to the new; a queued payment has stopped the change before this.
  const bool marked =
      (!EBCache::IdentifyServices(bid).bill_pay || ZEBBillPay().MarkExistingPmtsObsolete(bid)) &&
      ZEBXfer().MarkObsolete(bid, ZEBOnlineInstruction::LeftBehind::kSent) && MarkStatementsMoved(bid);
  return marked ? EBStatus::kOk : EBStatus::kOutOfResources;
}

EBStatus AppProfBrand::SwitchToHub(BID bid) {
  // The OFX server may have made what it was sent and never answered for, and the hub cannot know of it:
  // given a hub id, it would be made twice. Only what never went out takes one.
  using enum ZEBOnlineInstruction::LeftBehind;
  const bool marked = ZEBBillPay().MarkObsolete(bid, kSent) && ZEBXfer().MarkObsolete(bid, kSent);
  return marked ? EBStatus::kOk : EBStatus::kOutOfResources;
}

EBStatus AppProfBrand::MoveUsersAndPayees(BID bid) {
  const EBUserIDArray users(bid);
  if (users.GetNumUsers() == 0) return EBStatus::kMissingObject;
  // The bank's users move together or not at all: one user's objection leaves every user's accounts and
  // payees as they are.
  for (const std::string& user_id : users) {
    ServiceChanges changes(*this, bid, user_id);
    if (!changes.AddRecordedChanges()) break;
    if (const EBStatus objection = changes.Check(); objection != EBStatus::kOk) return objection;
  }

  EBStatus result = EBStatus::kOk;
  for (const std::string& user_id : users) KeepFirstFailure(result, HandleServiceChanges(bid, user_id));
  if (result != EBStatus::kOk) return result;

  // Only now that every user has moved: a change that is refused must leave the payees as they are.
  const bool converted = !EBCache::IdentifyServices(bid).bill_pay || ConvertStdMerchantPayees();
  return converted ? EBStatus::kOk : EBStatus::kOutOfResources;
}

EBStatus AppProfBrand::HandleServiceChanges(BID bid, std::string_view user_id) {
  ServiceChanges changes(*this, bid, user_id);
  if (!changes.AddRecordedChanges()) return EBStatus::kOk;
  const EBStatus objection = changes.Check();
  return objection != EBStatus::kOk ? objection : changes.CarryOut();
}

EBStatus AppProfBrand::StmtSPChangeOK(OETagID /*set*/, BID /*bid*/, std::string_view /*user_id*/,
                                      std::span<const AcctRef> /*accounts*/, SPChangeDetails& /*details*/) {
  return EBStatus::kOk;
}

EBStatus AppProfBrand::StmtSPRemoveOK(OETagID /*set*/, BID /*bid*/, std::string_view /*user_id*/,
                                      std::span<const AcctRef> /*accounts*/, SPChangeDetails& /*details*/) {
  return EBStatus::kOk;
}

EBStatus AppProfBrand::BillPaySPChangeOK(OETagID /*set*/, BID bid, std::string_view /*user_id*/,
                                         std::span<const AcctRef> accounts, SPChangeDetails& details) {
  // The hub that the bank leaves turns every request away, so none of its payments can be cancelled from here
  // any more: waiting for that would hold the move up for good.
  if (IsLeavingTheHub(bid)) return EBStatus::kOk;
  const OEDateTime old_providers_last_day = DaysFromToday(SPPendingPmtsInterval());
  bool any_in_the_way = false;
  for (const AcctRef account : accounts) {
    const std::unique_ptr<OnlineInstructionList> payments = TheAppClass().NewBillPayList();
    if (!payments ||
        !payments->LoadInstructions(account, OnlineInstructionList::INSTRUCTION_ELEMENT_SENTONLY)) {
      return EBStatus::kMissingObject;
    }
    for (int i = 0; i < payments->GetNumInstructions(); ++i) {
      const auto* payment = dynamic_cast<const BpPayment*>(payments->GetInstruction(i));
      if (payment == nullptr || !StandsInTheWay(*payment, old_providers_last_day)) continue;
      details.AddPaymentServerID(payment->GetServerID());
      any_in_the_way = true;
    }
  }
  return any_in_the_way && SPRequiresClearedPmts() ? EBStatus::kPaymentsBlockSPChange : EBStatus::kOk;
}

EBStatus AppProfBrand::BillPaySPRemoveOK(OETagID set, BID bid, std::string_view user_id,
                                         std::span<const AcctRef> accounts, SPChangeDetails& details) {
  return BillPaySPChangeOK(set, bid, user_id, accounts, details);
}

EBStatus AppProfBrand::StmtSPChanged(OETagID /*set*/, BID /*bid*/, std::string_view /*user_id*/,
                                     std::span<const AcctRef> accounts) {
  const std::unique_ptr<ZEBBank> store = TheAppClass().NewZEBBank();
  if (!store) return EBStatus::kOk;
  for (const AcctRef account : accounts) {
    if (!store->SetStatementSPChanged(account, true)) return EBStatus::kOutOfResources;
  }
  return EBStatus::kOk;
}

EBStatus AppProfBrand::StmtSPRemoved(OETagID /*set*/, BID /*bid*/, std::string_view /*user_id*/,
                                     std::span<const AcctRef> /*accounts*/) {
  return EBStatus::kOk;
}

EBStatus AppProfBrand::BillPaySPChanged(OETagID /*set*/, BID bid, std::string_view user_id,
                                        std::span<const AcctRef> /*accounts*/) {
  if (user_id.empty()) return EBStatus::kOk;
  // Each removal rewrites the payee file, so the search starts again.
  while (std::optional<BpPayee> payee = FirstPayeeKnownTo(bid, user_id)) {
    const size_t entries = payee->GetOfxPayees().size();
    if (!payee->DeleteOfxPayee(bid, user_id) || payee->GetOfxPayees().size() == entries) {
      return EBStatus::kOutOfResources;
    }
  }
  return EBStatus::kOk;
}

EBStatus AppProfBrand::TakeBillPayAddress(BID bid, std::string_view address, bool& moved) {
  moved = false;
  SPChangeInfo record =
      SPChangeInfo::FindOrInitFromProf(OlFIInfoList::TheOlFIInfoList().GetProfileRs(bid), bid);
  if (address.empty() || record.GetPayeesAddress() == address) return EBStatus::kOk;
  if (!record.GetPayeesAddress().IsEmpty()) {
    for (const std::string& user_id : EBUserIDArray(bid)) {
      for (const int32_t id : PayeesKnownTo(bid, user_id)) {
        std::optional<BpPayee> payee = GetPayeeById(id);
        if (payee && !payee->ForgetServerOf(bid, user_id)) return EBStatus::kOutOfResources;
      }
    }
    moved = true;
  }
  record.SetPayeesAddress(address);
  return record.WriteToZEB() ? EBStatus::kOk : EBStatus::kOutOfResources;
}

EBStatus AppProfBrand::BillPaySPRemoved(OETagID set, BID bid, std::string_view user_id,
                                        std::span<const AcctRef> accounts) {
  return BillPaySPChanged(set, bid, user_id, accounts);
}

}  // namespace zentor
