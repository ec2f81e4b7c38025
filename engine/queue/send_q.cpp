/*
 * Turns one bank's stored payments, transfers, mail and statement needs into queue items, then
 * checks, narrows and records those items before a run. Populate chooses the steps from its work
 * flags; the payment and transfer steps first load lists that the queue owns, then add items that
 * point into them. Because of those borrowed pointers, a list that is replaced is kept for as long
 * as the queue lives. Later methods act through the items' marks: Validate and RestrictToUser take
 * marks off, and RecordBeforeSend passes over unmarked items. Rebuild fills a second queue and
 * takes over its items together with its lists.
 */
#include "engine/queue/send_q.h"

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include "engine/directory/provider_change/sp_change_info.h"
#include "engine/host/app_class.h"
#include "engine/host/app_date.h"
#include "engine/host/app_file_class.h"
#include "engine/host/app_prof_brand.h"
#include "engine/host/app_ui.h"
#include "engine/host/globals.h"
#include "engine/host/text_id.h"
#include "engine/queue/instructions/bp_payment.h"
#include "engine/queue/instructions/ol_xfer.h"
#include "engine/queue/instructions/rpx_bill_pay.h"
#include "engine/queue/items/online_q_item_hb_email.h"
#include "engine/queue/items/online_q_item_payee.h"
#include "engine/queue/items/online_q_item_pi_email.h"
#include "engine/queue/items/online_q_item_pmt.h"
#include "engine/queue/items/online_q_item_update_req.h"
#include "engine/queue/items/summary_text.h"
#include "engine/store/accounts/eb_user_id_array.h"
#include "engine/store/cache/account_list.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/messages/zeb_message.h"
#include "engine/store/payees/zeb_epay.h"

namespace zentor {
namespace {

using List = OnlineInstructionList;

// The flags that load payment lists by themselves. kProviderChangePayments is not among them,
// because Populate ties it to a further condition.
constexpr QueueWork kPaymentWork =
    QueueWork::kNewPayments | QueueWork::kPaymentInquiries | QueueWork::kStopPaymentsOnly;

bool HasAny(QueueWork work, QueueWork kinds) {
  return (work & kinds) != QueueWork::kNone;
}

// The order of the tests decides what combined flags mean. Stop payments win over everything else.
// New payments and inquiries narrow the load only when one is asked for without the other: 0x0001
// gives new items and 0x0004 inquiries, but 0x0005 equals neither and ends in ALL. The provider
// change flag is reached only after that, so 0x4001 still gives new items only, while 0x4005 gives
// the provider change mask.
uint16_t InstructionMaskFor(QueueWork work) {
  if (HasAny(work, QueueWork::kStopPaymentsOnly)) return List::INSTRUCTION_ELEMENT_STOPITEMONLY;
  if ((work & kPaymentWork) == QueueWork::kPaymentInquiries) return List::INSTRUCTION_ELEMENT_INQUIRIESONLY;
  if ((work & kPaymentWork) == QueueWork::kNewPayments) return List::INSTRUCTION_ELEMENT_NEW_ITEMSONLY;
  if (HasAny(work, QueueWork::kProviderChangePayments)) {
    return List::INSTRUCTION_INCLUDE_SENT | List::INSTRUCTION_INCLUDE_SPTRANS;
  }
  return List::INSTRUCTION_ELEMENT_ALL;
}

// With an interval of 10 days, a provider change load gets today plus 10 as its cut-off. Other
// masks carry no date at all.
std::optional<ONLINE_DATE_TYPE> CutOffDateFor(uint16_t mask) {
  if ((mask & List::INSTRUCTION_INCLUDE_SPTRANS) == 0) return std::nullopt;
  return AddDays(TheAppDate().GetTodayOnlineDate(), TheAppProfBrand().SPPendingPmtsInterval());
}

// A payment from a linked cash account goes out from its investment account, if that one's own bank pays it.
void PayFromInvestmentAccount(BpPayment& payment) {
  // CreateBillPayLists reads an investment account's instructions through its linked cash account,
  // so this leads the payment back. Without a linked account, or when the two ids below differ,
  // the payment keeps its account.
  const AcctRef investment = EBCache::GetLinkedInvestAcctRef(payment.GetAccountFrom());
  if (investment == kAccountNotFound) return;
  if (EBCache::AcctRefToBPBID(investment) == EBCache::AcctRefToBID(investment)) {
    payment.SetAccountFrom(investment);
  }
}

// The ids are gathered before any caller acts on them, so no item is created while the walk
// through the store is under way. A bank without unsent mail gives an empty vector.
template <typename Message>
std::vector<uint32_t> UnsentAccountMail(BID bid) {
  const std::string bank_name = NameOfBank(bid);
  ZEBMessage store;
  Message message;
  std::vector<uint32_t> ids;
  for (Position at = Position::kFirst; store.GetSequential(at, bank_name, message); at = Position::kNext) {
    if (message.status == MessageStatus::kUnsent) ids.push_back(message.message_id);
  }
  return ids;
}

bool IsProviderChangeInProgress(BID bid) {
  const std::optional<SPChangeInfo> change = SPChangeInfo::FindSPChangeInfo(bid);
  return change && change->GetMigrationStatus() == SPChangeStatus::kInProgress;
}

// The flag is set only for the length of the question, so an answer for a run over several
// institutions leaves no trace on the item.
UserSkipItemRetCode AskAbout(OnlineQItem& item, bool multi_fi) {
  item.SetMultiFISessionValidate(multi_fi);
  const UserSkipItemRetCode answer = item.UserSkipItem();
  item.SetMultiFISessionValidate(false);
  return answer;
}

bool IsAmong(const OnlineQItem& item, SendQ::Among among) {
  return among == SendQ::Among::kAllItems || item.IsMarked();
}

}  // namespace

SendQ::SendQ(BID bid) : OnlineQ(bid) {}

SendQ::SendQ(std::string_view bank_name) : OnlineQ(EBCache::MapBankNameToBID(bank_name)) {}

// The items point into the lists, so they go first.
SendQ::~SendQ() {
  // The member lists are destroyed after this body but before the base class. Items left for the
  // base to delete would outlive the lists they point into.
  DeleteAllItems();
}

RPXBillPay& SendQ::CreateRPXBpObject() {
  // Only the owning pointer moves, not the object, so pointers held by queued items keep their
  // target.
  if (m_bill_pay) m_replaced_bill_pay.push_back(std::move(m_bill_pay));
  m_bill_pay = std::make_unique<RPXBillPay>();
  return *m_bill_pay;
}

// The first failing step after the payments ends the filling. Statements and update requests go in
// separate calls because AddStmtItems rejects a combination. kInvestmentEmail has no step here and
// is ignored. Nothing is cleared first, so a second call adds to what is already queued.
bool SendQ::Populate(QueueWork work) {
  using enum QueueWork;
  if (HasAny(work, kPaymentWork) ||
      (HasAny(work, kProviderChangePayments) && TheAppProfBrand().SPRequiresClearedPmts())) {
    std::ignore = AddPmtItems(InstructionMaskFor(work));  // It also fails for a bank without bill pay.
  }
  if (HasAny(work, kPaymentEmail) && !AddEmailItems(kPaymentEmail)) return false;
  if (HasAny(work, kTransfers) && !AddXferItems()) return false;
  if (HasAny(work, kBankEmail) && !AddEmailItems(kBankEmail)) return false;
  if (HasAny(work, kStatements) && !AddStmtItems(kStatements)) return false;
  if (HasAny(work, kUpdateRequest) && !AddStmtItems(kUpdateRequest)) return false;
  if (HasAny(work, kBillPayUpdateRequests)) AddBillPayUpdateReqItems();
  return true;
}

bool SendQ::AddInquiries(std::span<const RegisterID> payments) {
  // The set drops repeated ids, and the loop then drops those with a queued inquiry. For payments
  // 7, 9 and 9 with an inquiry about 7 in the queue, only 9 is left to look for.
  std::set<RegisterID> wanted(payments.begin(), payments.end());
  for (const auto& item : *this) {
    // This test is what makes the static_cast below valid.
    if (!item->IsA(OLQUEUE_ITEM_TYPE::kPaymentInquiry)) continue;
    if (const BpPayment* payment = static_cast<const OnlineQItemPmtBase&>(*item).GetPayment()) {
      wanted.erase(payment->GetTxRegisterIDFrom());
    }
  }
  // The items already queued point into the lists that they were made from, which are kept.
  if (wanted.empty()) return true;
  // From here on m_bill_pay holds the new inquiry load, so the indexes below belong to it and not
  // to the lists behind older items.
  if (!CreateBillPayLists(List::INSTRUCTION_ELEMENT_INQUIRIESONLY)) return false;
  for (int i = 0; i < m_bill_pay->NumBillPayLists(); ++i) {
    List& list = m_bill_pay->GetBillPayList(i);
    for (int index = 0, count = list.GetNumVisibleItems(); index < count; ++index) {
      const BpPayment* payment = VisiblePayment(&list, index);
      if (payment == nullptr) return false;
      // A match is not erased from the set, so several inquiries about one payment are all queued.
      // A wanted payment without a stored inquiry is no failure.
      if (payment->IsInquiry() && wanted.contains(payment->GetTxRegisterIDFrom()) &&
          !AddBillPayItem(list, index)) {
        return false;
      }
    }
  }
  return true;
}

bool SendQ::Rebuild(QueueWork work, bool replace) {
  // Filling a separate queue keeps this one untouched on failure. Its place before old_items
  // matters: locals die in reverse order, so the old items go before this object, which holds
  // their lists after the swap.
  SendQ fresh(GetBID());
  if (!fresh.Populate(work)) return false;
  // Without replacement the call is a trial that only tells whether filling succeeds.
  if (!replace) return true;

  const Items old_items = RemoveAllItems();
  for (std::unique_ptr<OnlineQItem>& item : fresh.RemoveAllItems()) {
    const auto old = std::ranges::find_if(old_items, [&](const auto& other) { return *other == *item; });
    // If the old queue held A unmarked and the new one holds A and B, A stays unmarked and B,
    // having no old equal, starts marked.
    const bool marked = old == old_items.end() || (*old)->IsMarked();
    Add(std::move(item))->Mark(marked);
  }
  // The lists must follow their items, or they would be freed with the temporary queue. Swapping
  // the current ones is enough, since a single Populate creates each kind at most once and so
  // replaces none.
  m_bill_pay.swap(fresh.m_bill_pay);
  m_transfers.swap(fresh.m_transfers);
  return true;
}

EBStatus SendQ::Validate(Check check, bool multi_fi) {
  // During a provider change the check before a run is passed over entirely, so kOk then says
  // nothing about the items.
  if (check == Check::kBeforeRun && IsProviderChangeInProgress(GetBID())) return EBStatus::kOk;

  for (const auto& item : *this) {
    if (!item->IsMarked()) continue;
    if (check == Check::kStillValid ? item->IsStillValidItem() : item->IsValidItem()) continue;

    switch (AskAbout(*item, multi_fi)) {
      // This leaves the switch, not the loop; the item stays marked and the next one is checked.
      case UserSkipItemRetCode::kSendAnyway: break;
      case UserSkipItemRetCode::kCancel: return EBStatus::kCancelled;
      case UserSkipItemRetCode::kCancelToEdit: return EBStatus::kValidationStopped;
      case UserSkipItemRetCode::kSkipItem:
        item->Mark(false);
        // Once the last mark is gone there is nothing to send. With other institutions to follow,
        // kOk lets the run reach them; otherwise the run counts as cancelled.
        if (AnyMarkedItems(ServiceLetter::kAny)) break;
        TheAppUI().ShowMessageByID(TextId::kNothingLeftToSend);
        return multi_fi ? EBStatus::kOk : EBStatus::kCancelled;
    }
  }
  return EBStatus::kOk;
}

bool SendQ::RecordBeforeSend(std::time_t time, Recording recording) {
  for (const auto& item : *this) {
    if (!item->IsMarked() || !item->IsFileAdded()) continue;
    // Recovery covers written items of any session. Sending is limited to the session in
    // m_session_handle, which must therefore be set first.
    if (recording == Recording::kRecovering) {
      item->SetDownloadStatus(EBStatus::kRecordedNotSent);
    } else if (item->MatchesSession(m_session_handle) && !item->RecordBeforeSend(time)) {
      // Items recorded before the failing one stay recorded.
      return false;
    }
  }
  return true;
}

// Marks are only removed here, so a later call for another user does not bring back what an
// earlier one unmarked.
void SendQ::RestrictToUser(std::string_view user_id) {
  for (const auto& item : *this) {
    item->SetCurrentUser(user_id);
    if (!item->MatchesUser(user_id)) item->Mark(false);
  }
}

// Makes one list per bill pay account. The new set becomes m_bill_pay before anything is loaded,
// so after a failed load it may be partly filled. Having no account to load also gives false.
bool SendQ::CreateBillPayLists(uint16_t mask) {
  RPXBillPay& lists = CreateRPXBpObject();
  for (const AcctRef account : BPAccountList(GetBID())) {
    std::unique_ptr<List> list = TheAppClass().NewBillPayList();
    if (!list) return false;
    const AcctRef paying = EBCache::IsAcctInvest(account) ? EBCache::GetLinkedCMAAcctRef(account) : account;
    if (!lists.AddBillPayList(std::move(list)).LoadInstructions(paying, mask, CutOffDateFor(mask))) {
      return false;
    }
  }
  return lists.NumBillPayLists() > 0;
}

bool SendQ::AddPmtItems(uint16_t mask) {
  if (!CreateBillPayLists(mask)) return false;
  for (int i = 0; i < m_bill_pay->NumBillPayLists(); ++i) {
    if (!AddPaymentsThenInquiries(m_bill_pay->GetBillPayList(i))) return false;
  }
  return true;
}

// Inquiries are held back until the list's payments are queued. Positions 0 payment, 1 inquiry, 2
// payment are added as 0, 2, 1. The order holds within one list, not across the lists of several
// accounts.
bool SendQ::AddPaymentsThenInquiries(List& list) {
  std::vector<int> inquiries;
  for (int index = 0, count = list.GetNumVisibleItems(); index < count; ++index) {
    BpPayment* payment = VisiblePayment(&list, index);
    if (payment == nullptr) return false;
    if (payment->IsInquiry()) {
      inquiries.push_back(index);
      continue;
    }
    // Changes the payment inside the list, before an item is made from that position.
    PayFromInvestmentAccount(*payment);
    if (!AddBillPayItem(list, index)) return false;
  }
  return std::ranges::all_of(inquiries, [&](int index) { return AddBillPayItem(list, index); });
}

bool SendQ::AddBillPayItem(List& list, int index) {
  const BpPayment* payment = VisiblePayment(&list, index);
  if (payment == nullptr) return false;
  const auto short_index = static_cast<int16_t>(index);
  if (payment->IsInquiry()) return Add(TheAppClass().NewOnlineQItemPmtInq(&list, short_index)) != nullptr;
  return Add(TheAppClass().NewOnlineQItemPmt(&list, short_index)) != nullptr;
}

// Kinds may be combined here; those that are not mail are ignored.
bool SendQ::AddEmailItems(QueueWork kinds) {
  if (HasAny(kinds, QueueWork::kPaymentEmail) && !AddPaymentEmailItems()) return false;
  if (HasAny(kinds, QueueWork::kBankEmail) && !AddBankEmailItems()) return false;
  // No item can carry mail about an investment account.
  return !HasAny(kinds, QueueWork::kInvestmentEmail) || UnsentAccountMail<EbINMessage>(GetBID()).empty();
}

bool SendQ::AddPaymentEmailItems() {
  ZEBMessage store;
  EbPIMessage message;
  for (Position at = Position::kFirst; const auto id = store.GetSequential(at, message);
       at = Position::kNext) {
    if (message.status != MessageStatus::kUnsent) continue;
    // This walk is not limited to a bank, so the message's account number decides whether it
    // belongs here. Mail for an unknown account or another bank is skipped, not treated as a
    // failure.
    const AcctRef account = EBCache::GetFirstPOLAcctWithAcctNum(message.account_number);
    if (!TheAppFileClass().IsValidAcctRef(account) || EBCache::AcctRefToBPBID(account) != GetBID()) continue;
    if (!AddEmailItem(OLQUEUE_ITEM_TYPE::kPaymentEmail, *id)) return false;
  }
  return true;
}

bool SendQ::AddBankEmailItems() {
  return std::ranges::all_of(UnsentAccountMail<EbHBMessage>(GetBID()),
                             [this](uint32_t id) { return AddEmailItem(OLQUEUE_ITEM_TYPE::kBankEmail, id); });
}

bool SendQ::AddEmailItem(OLQUEUE_ITEM_TYPE type, uint32_t message_id) {
  switch (type) {
    case OLQUEUE_ITEM_TYPE::kPaymentEmail:
      return Add(TheAppClass().NewOnlineQItemPIEmail(message_id)) != nullptr;
    case OLQUEUE_ITEM_TYPE::kBankEmail:
      return Add(TheAppClass().NewOnlineQItemHBEmail(message_id)) != nullptr;
    default: return false;
  }
}

bool SendQ::CreateTransferList() {
  // Queued transfer items may still point into the old list, so it is kept too.
  if (m_transfers) m_replaced_transfers.push_back(std::move(m_transfers));
  m_transfers = TheAppClass().NewXferList();
  if (!m_transfers) return false;

  const std::string bank_name = NameOfBank(GetBID());
  // All accounts load into one shared list, the last account first: with three accounts the order
  // is 2, 1, 0.
  for (int n = EBCache::GetNumAcctsBOL(bank_name) - 1; n >= 0; --n) {
    // One account's failure must not hold back the transfers of the others.
    std::ignore = m_transfers->LoadInstructions(EBCache::GetNthAcctNumForBank(n, bank_name),
                                                List::INSTRUCTION_ELEMENT_ALL);
  }
  return true;
}

bool SendQ::AddXferItems() {
  if (!CreateTransferList()) return false;
  // A null instruction marks the end of the list, so an empty list succeeds without adding
  // anything.
  for (int index = 0; OnlineInstruction* instruction = m_transfers->GetVisibleItem(index); ++index) {
    OlXfer* transfer = OlXfer::DynamicCast(*instruction);
    if (transfer == nullptr || AddIntraXferItem(transfer) == nullptr) return false;
  }
  return true;
}

bool SendQ::AddStmtItems(QueueWork kind) {
  // The kind is compared whole, not as flags: kStatements | kUpdateRequest fails.
  if (kind != QueueWork::kStatements && kind != QueueWork::kUpdateRequest) return false;
  const std::string bank_name = NameOfBank(GetBID());
  const std::vector<AcctRef> accounts = AccountsWithStatements(bank_name);
  if (accounts.empty()) return true;
  // One update request serves the whole bank, whereas statements get an item per account.
  if (kind == QueueWork::kUpdateRequest) return AddUpdateItem(bank_name);

  return std::ranges::all_of(accounts, [this](AcctRef account) {
    // Accounts of these two sorts count as handled without an item, so they do not stop the loop.
    return EBCache::IsVelmoraPreferred(account) || EBCache::IsAcctInvest(account) ||
           AddOneStmtItem(account) != nullptr;
  });
}

bool SendQ::AddUpdateItem(std::string_view bank_name) {
  return !bank_name.empty() && Add(TheAppClass().NewOnlineQItemUpdateReq(bank_name)) != nullptr;
}

void SendQ::AddPayeeItems(PayeeRequests requests) {
  const BID bid = GetBID();
  if (!EBCache::IsBankOFX(EBCache::MapBIDToHandle(bid))) return;

  const EBUserIDArray users(bid);
  // Stays in scope until the function returns, and so spans the whole walk through the payees.
  const ScopedPayeeFile file;
  while (std::optional<BpPayee> payee = GetNextPayee()) {
    for (const std::string& user : users) {
      // The tests are joined, so a payee with several pending requests for one user still gives a
      // single item.
      if ((requests.adds && payee->NeedToAddAtBank(bid, user)) ||
          (requests.modifies && payee->NeedToModifyAtBank(bid, user)) ||
          (requests.deletes && payee->NeedToDeleteAtBank(bid, user))) {
        std::ignore = AddPayeeItem(*payee, user);  // Its request stays pending for the next run.
      }
    }
  }
}

bool SendQ::AddPayeeItem(const BpPayee& payee, std::string_view user_id) {
  return EBCache::IsBankOFX(EBCache::MapBIDToHandle(GetBID())) &&
         Add(TheAppClass().NewOnlineQItemPayeeRq(payee, GetBID(), user_id)) != nullptr;
}

// Because of the short circuit, n goes down only on a match. With matches at 1 and 4 and n = 1,
// index 1 lowers n to 0 and index 4 is returned.
std::optional<int> SendQ::GetUserItemIndex(std::string_view user_id, int n) const {
  for (int index = 0; index < NumItems(); ++index) {
    if (GetItem(index)->MatchesUser(user_id) && n-- == 0) return index;
  }
  return std::nullopt;
}

ServiceSet SendQ::IdentifyServices(Among among) const {
  ServiceSet services;
  for (const auto& item : *this) {
    if (IsAmong(*item, among)) services |= item->IdentifyServices();
  }
  return services;
}

// Unlike GetUserItemIndex, this selects with MatchesSSN and not with MatchesUser.
ServiceSet SendQ::IdentifyServicesForSSN(std::string_view user_id, Among among) const {
  ServiceSet services;
  for (const auto& item : *this) {
    if (IsAmong(*item, among) && item->MatchesSSN(user_id)) services |= item->IdentifyServices();
  }
  return services;
}

// Includes investment accounts, for which AddStmtItems queues no statement; they still make the
// list non-empty, and so allow an update request.
std::vector<AcctRef> AccountsWithStatements(std::string_view bank_name) {
  std::vector<AcctRef> accounts;
  for (int n = 0, count = EBCache::GetNumAcctsBOLorINV(bank_name); n < count; ++n) {
    accounts.push_back(EBCache::GetNthAcctNumForBOLorINV(n, bank_name));
  }
  return accounts;
}

}  // namespace zentor
