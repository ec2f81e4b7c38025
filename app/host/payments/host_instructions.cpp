/*
 * Keeps the user's payments and transfers in the engine's instruction stores, with notes of their
 * own beside the engine's fields, and works out from a stored record how it stands and why it was
 * refused. Store() gives a new instruction its id and writes it; WriteToTagBuff and ProcessTag
 * carry the notes into the stored events and back. The list classes load records and pick those
 * that the online queue is to handle. What comes back for a payment enters through
 * RecordInstruction or StoreRefusal, which must reconcile it with requests that the user has
 * queued meanwhile. Standings are computed at each call from the record and the store, not saved.
 */
#include "app/host/payments/host_instructions.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "engine/core/tag_buff.h"
#include "engine/host/host_library.h"
#include "engine/queue/payees/payee_file.h"
#include "engine/session/error_text.h"
#include "engine/store/instructions/zeb_bill_pay.h"
#include "engine/store/instructions/zeb_xfer.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

using Event = INSTRUCTION_EVENT_TYPE;

// Well above the engine's own.
enum class NoteTag : uint16_t {
  // Stored events are recognised by these numbers, so changing one would leave the notes already
  // written under it unread.
  kPayeeName = 1000,
  kRefusal = 1001,
  kAsSoonAsPossible = 1002,
  kWasDuplicate = 1003
};

// Null when the store has no record under the id.
template <typename Instruction, typename Store>
std::unique_ptr<Instruction> LoadOne(RegisterID id) {
  auto instruction = std::make_unique<Instruction>();
  return Store().Get(id, *instruction) ? std::move(instruction) : nullptr;
}

// kNoAccount selects the records of all accounts. The ids are collected before any record is
// loaded, as each Load makes a store of its own, and a record that cannot be loaded is left out of
// the result.
template <typename Instruction, typename Store>
std::vector<std::unique_ptr<Instruction>> LoadFrom(AcctRef account) {
  std::vector<RegisterID> ids;
  for (const Instruction_Cache& header : Store().GetHeaders()) {
    if (account == kNoAccount || header.account == account) ids.push_back(header.register_id);
  }
  std::vector<std::unique_ptr<Instruction>> instructions;
  for (const RegisterID id : ids) {
    if (auto instruction = Instruction::Load(id)) instructions.push_back(std::move(instruction));
  }
  return instructions;
}

// An instruction that has an id keeps it, so it is stored under the same record again. A new one
// draws numbers until one is free: if 7 is taken and 8 is not, it becomes 8. When no number can be
// had, nothing is stored.
bool PutWithID(ZEBOnlineInstruction&& store, OnlineInstruction& instruction) {
  while (instruction.GetTxRegisterIDFrom() == kNoRegisterID) {
    const auto id = static_cast<RegisterID>(OlGetNextAutoID(store.GetStorageType()));
    if (id == 0) return false;
    // Instructions of an earlier data version keep the ids that they had there.
    if (!store.GetTxTypeAndId(id)) instruction.SetTxRegisterIDFrom(id);
  }
  return store.Put(instruction);
}

InstructionStanding StandingWhileUnanswered(const OnlineInstruction& instruction) {
  return instruction.WasSent() ? InstructionStanding::kSent : InstructionStanding::kQueued;
}

bool IsObsolete(const OnlineInstruction& instruction) {
  return (instruction.GetTxLocalState() & local_state::kObsolete) != 0;
}

// Such a payment can no longer go out as it is, so Standing() shows it as failed and Refusal()
// asks for it to be added again.
bool IsStranded(const HostPayment& payment) {
  return IsObsolete(payment) && payment.WasNeverSent();
}

// Why the record that only the bank's news made is listed as unknown; empty for any other. `kind` names such
// records within a sentence, and `opening` at its start.
template <typename Store>
std::string DescribeUnproven(const OnlineInstruction& instruction, std::string_view opening,
                             std::string_view kind) {
  // With a record beside it that has the same server id, the text names both, as in "Payment 12 is
  // known only from news of the bank's under S9, the server id of payment 7 here". Without one,
  // the news may be a misnumbered answer, and no other record is named.
  const std::optional<ZEBOnlineInstruction::Unproven> unproven = Store().FindUnproven(instruction);
  if (!unproven) return {};
  const std::string known_from =
      unproven->beside != kNoRegisterID
          ? fmt::format("news of the bank's under {}, the server id of {} {} here",
                        Trim(instruction.GetServerID().View()), kind, unproven->beside)
          : std::string("news of the bank's that may be its answer to another request, misnumbered");
  return fmt::format("{} {} is known only from {}, so it may have been made. Check with the bank.", opening,
                     instruction.GetTxRegisterIDFrom(), known_from);
}

// A duplicate means that the bank has had the request before, so showing it as failed would invite
// the user to enter it a second time.
InstructionStanding StandingWhenRefused(const InstructionNotes& notes) {
  return notes.was_duplicate ? InstructionStanding::kSent : InstructionStanding::kFailed;
}

// The flag is set either way, so a later refusal for another reason clears it. Only the object is
// changed here; the caller has to store it afterwards.
void NoteRefusedAdd(const BankRefusal& refusal, OnlineInstruction& stored, InstructionNotes& notes) {
  notes.was_duplicate = refusal.status == EBStatus::kDuplicateRequest;
  // The item that waits to send it again would take it for dropped, and delete the record with its TRNUID.
  if (refusal.by_synchronisation) stored.SetTransUID({});
}

}  // namespace

// The counterpart of a stranded instruction: this one did go out, so the bank may have acted on
// it.
bool IsLeftUnanswered(const OnlineInstruction& instruction) {
  return IsObsolete(instruction) && instruction.WasSent() && !instruction.WasAcked();
}

std::string_view StandingName(InstructionStanding standing) {
  switch (standing) {
    case InstructionStanding::kQueued: return "queued";
    case InstructionStanding::kSent: return "sent";
    case InstructionStanding::kAccepted: return "accepted";
    case InstructionStanding::kProcessed: return "processed";
    case InstructionStanding::kFailed: return "failed";
    case InstructionStanding::kCancelled: return "cancelled";
  }
  return {};
}

// The engine's text comes first and the bank's own words after it, as in " The bank says (7): No
// such payee". A null or empty bank text leaves the engine's text alone.
std::string DescribeRefusal(EBStatus status, AcctRef account, const OEString* bank_text, int32_t bank_code) {
  std::string reason = BuildOnlineErrorText(status, account);
  if (bank_text != nullptr && !bank_text->IsEmpty()) {
    reason += fmt::format(" The bank says ({}): {}", bank_code, bank_text->Str());
  }
  return reason;
}

// Only differences from the previous event are written. Against no previous event that means the
// notes that are set; a refusal that has been cleared since counts as a difference, so that the
// old text does not come back on reading.
void InstructionNotes::Write(TagBuff& event, const InstructionNotes* previous) const {
  // The conditional yields a temporary, either a copy of the previous notes or empty ones, which
  // the reference keeps alive to the end of the function.
  const InstructionNotes& before = previous != nullptr ? *previous : InstructionNotes();
  if (payee_name != before.payee_name) event.Write(NoteTag::kPayeeName, payee_name);
  if (refusal != before.refusal) event.Write(NoteTag::kRefusal, refusal);
  if (was_duplicate != before.was_duplicate) event.WriteFlag(NoteTag::kWasDuplicate, was_duplicate);
}

// False hands the tag on to the engine's class. That holds for kAsSoonAsPossible as well, which
// HostPayment::ProcessTag takes before it asks here.
bool InstructionNotes::Read(const TagItem& item) {
  switch (item.Tag<NoteTag>()) {
    case NoteTag::kPayeeName: item.Read(payee_name); return true;
    case NoteTag::kRefusal: item.Read(refusal); return true;
    case NoteTag::kWasDuplicate: item.Read(was_duplicate); return true;
    default: return false;
  }
}

std::unique_ptr<HostPayment> HostPayment::Load(RegisterID id) {
  return LoadOne<HostPayment, ZEBBillPay>(id);
}

std::vector<std::unique_ptr<HostPayment>> HostPayment::LoadAll(AcctRef account) {
  return LoadFrom<HostPayment, ZEBBillPay>(account);
}

void HostPayment::WriteToTagBuff(TagBuff& event, const OnlineInstruction* previous) {
  BpPayment::WriteToTagBuff(event, previous);
  // Null both without a previous event and for one that is not a HostPayment; the notes are then
  // written in full.
  const auto* before = dynamic_cast<const HostPayment*>(previous);
  m_notes.Write(event, before != nullptr ? &before->m_notes : nullptr);
  // Written only where there is no earlier HostPayment to compare with, so a change of this flag
  // on a payment already stored would not be saved.
  if (before == nullptr && m_as_soon_as_possible) event.WriteFlag(NoteTag::kAsSoonAsPossible, true);
}

bool HostPayment::ProcessTag(const TagItem& item) {
  if (!item.Is(NoteTag::kAsSoonAsPossible)) return m_notes.Read(item) || BpPayment::ProcessTag(item);
  item.Read(m_as_soon_as_possible);
  return true;
}

// Reading sets only what a tag names, so without this an object used again would keep the notes of
// its former record.
void HostPayment::ClearObject() {
  BpPayment::ClearObject();
  m_notes = {};
  m_as_soon_as_possible = false;
}

// An empty payee name leaves the noted one in place, and PayeeName() falls back on that.
bool HostPayment::Store() {
  // The name outlasts the payee.
  if (!GetPayeeName().IsEmpty()) m_notes.payee_name = GetPayeeName().Str();
  return PutWithID(ZEBBillPay(), *this);
}

// Any state but kReceived is simply stored. A refused change, cancel or inquiry goes to
// StoreRefusal, as the payment itself still stands. A refused add goes on with its error status,
// from which Standing() later tells that it failed. The old refusal text is cleared first, since
// it belonged to an earlier answer.
bool HostPayment::RecordInstruction(INSTRUCTION_STATE state, TimeValue /*time*/) {
  if (state != INSTRUCTION_STATE::kReceived) return Store();
  if (!NoCurrentRsErrors() && GetTxAction() != INSTRUCTION_ACTION::kAdd) {
    return StoreRefusal({GetCurrentRsStatus()});
  }
  m_notes.refusal.clear();
  return m_unasked ? StoreNews() : StoreAnswer();
}

// A refresh names no TRNUID, so it brings a payment whose answer was lost as a second one, which unlike the
// user's own has no creation date. One of the two goes when the answer comes.
bool HostPayment::StoreAnswer() {
  ZEBBillPay store;
  const ZEBOnlineInstruction::Found found =
      FindAnswered(store, GetTransUID(), GetServerID(), /*is_news=*/false);
  // Only a match by server id can point to the second record. Say payment 5 lost its answer and a
  // refresh brought it as 9: when the answer to 5 comes, the match gives 9, which differs from 5
  // and is loaded.
  const std::optional<RegisterID> known =
      found.match == ZEBOnlineInstruction::Match::kByServerID ? std::optional(found.id) : std::nullopt;
  const std::unique_ptr<HostPayment> other =
      known && *known != GetTxRegisterIDFrom() ? Load(*known) : nullptr;
  // A valid creation date marks the other record as one that the user made, so it is not merged
  // and both stay.
  if (!other || other->GetCreationDate().IsValidDate()) return Store();
  // A copy that the user has not changed holds only what the bank reported, and the answer to the request
  // under its own TRNUID is the bank's word on it.
  const bool was_edited =
      other->WasSent() || !other->WasAcked() || other->IsPaymentMod() || other->IsCancelPayment();
  // The user's later work hangs on the other record, so that one is kept and the record just
  // answered goes: in the example above 9 stays and 5 is deleted.
  if (was_edited) return store.Delete(*this);

  // To a request that it knows, a bank repeats its first answer. The payment may have failed since.
  SetPaymentPrcCode(other->GetPaymentPrcCode());
  SetPaymentPrcDate(other->GetPaymentPrcDate());
  SetProcessingState(other->GetProcessingState());
  // If the copy cannot be deleted, the answer is not stored either, and the caller is given false.
  return store.Delete(*known) && Store();
}

// An amount that merely agrees proves nothing: the bank may be repeating the payment's history.
bool HostPayment::Settles(const HostPayment& request) const {
  // A cancellation settles whatever was asked, since nothing is left to change. A change settles
  // only a change that was really sent, and for the same amount.
  return IsCancelPayment() || (IsPaymentMod() && request.IsPaymentMod() && request.WasSent() &&
                               request.GetAmount() == GetAmount());
}

// The bank's news of a payment must not wipe out a change, cancel or inquiry that the user has queued for it.
bool HostPayment::StoreNews() {
  const bool has_request = GetElectronicType() & (local_state::kChangePending | local_state::kDeletePending |
                                                  local_state::kInquiryPending);
  const std::unique_ptr<HostPayment> request = has_request ? Load(GetTxRegisterIDFrom()) : nullptr;
  // With nothing waiting, or a request that the bank has answered already, the news can be stored
  // as it is.
  if (!request || request->WasAcked()) return Store();
  OEPrecisionInteger acknowledged_amount;
  if (Settles(*request)) {
    if (!IsCancelPayment()) return Store();
    // A cancellation names the payment alone, which the bank cancelled as it last told of it, not at the
    // amount of a change that waits here.
    if (!Modify(Event::kNone, acknowledged_amount)) return false;
    SetAmount(acknowledged_amount);
    return Store();
  }

  // The news is stored first and the user's request is laid over it again. If the bank reports 50
  // while a change to 80 waits, 50 is recorded as the bank's word and the change to 80 is then
  // prepared anew. In the other order the news would be the latest event and hide the request.
  OEPrecisionInteger wanted_amount = request->GetAmount();
  SetTxType(INSTRUCTION_TYPE::kUser);
  return Modify(Event::kNone, acknowledged_amount) && Store() &&
         Modify(request->MapEventType(INSTRUCTION_STATE::kPrepared), wanted_amount);
}

// For anything but an add, the refused request is taken back first, and if that fails no refusal
// is noted.
bool HostPayment::StoreRefusal(const BankRefusal& refusal) {
  const bool is_add = GetTxAction() == INSTRUCTION_ACTION::kAdd;
  OEPrecisionInteger amount;
  if (!is_add && !Modify(Event::kNone, amount)) return false;
  // Loaded after the step above, so the note goes on the record as it now stands in the store.
  // This object still carries the request that was refused.
  const std::unique_ptr<HostPayment> stored = Load(GetTxRegisterIDFrom());
  if (!stored) return false;
  stored->m_notes.refusal = DescribeRefusal(MeaningOfRefusal(refusal.status), GetAccountFrom(),
                                            refusal.bank_text, refusal.bank_code);
  // Only a refused add puts the payment itself in doubt; after a refused change the bank still has
  // the payment.
  if (is_add) NoteRefusedAdd(refusal, *stored, stored->m_notes);
  return stored->Store();
}

// The order of the tests decides. An unanswered inquiry does not hide how the payment stands,
// whereas an unanswered add, change or cancel does. The bank's processing state outranks the
// status of its last response, which is looked at only when that state settles nothing.
InstructionStanding HostPayment::Standing() const {
  if (IsStranded(*this)) return InstructionStanding::kFailed;
  if (!WasAcked() && !IsInquiry()) return StandingWhileUnanswered(*this);
  if (IsUnproven()) return InstructionStanding::kSent;
  switch (GetProcessingState()) {
    case OEProcCode::kPostedOn:
    case OEProcCode::kProcessedOn: return InstructionStanding::kProcessed;
    case OEProcCode::kNoFundsOn:
    case OEProcCode::kFailedOn: return InstructionStanding::kFailed;
    case OEProcCode::kCanceledOn: return InstructionStanding::kCancelled;
    default: return NoCurrentRsErrors() ? InstructionStanding::kAccepted : StandingWhenRefused(m_notes);
  }
}

// Null unless a change or cancellation still waits for its answer. With a change from 50 to 80
// waiting, this object holds 80 and the one returned holds 50.
std::unique_ptr<HostPayment> HostPayment::AsTheBankHasIt() const {
  if (WasAcked() || !(IsPaymentMod() || IsCancelPayment())) return nullptr;
  auto at_bank = std::make_unique<HostPayment>();
  const bool found =
      ZEBBillPay().Get(GetTxRegisterIDFrom(), *at_bank, ZEBOnlineInstruction::AsOf::kLastAcknowledged);
  return found && at_bank->WasAcked() ? std::move(at_bank) : nullptr;
}

std::string HostPayment::Refusal() const {
  if (IsStranded(*this)) return "The bank changed its provider before it was sent. Add it again.";
  if (GetProcessingState() == OEProcCode::kNoFundsOn) return "The account did not hold enough money.";
  if (GetProcessingState() == OEProcCode::kFailedOn) return "The bank could not make it.";
  // A noted refusal is given even when the payment has not failed, for example after a refused
  // change. Only a failed payment without a note goes on to have its text built from the response
  // status.
  if (!m_notes.refusal.empty() || Standing() != InstructionStanding::kFailed) return m_notes.refusal;
  return DescribeRefusal(GetCurrentRsStatus(), GetAccountFrom());
}

bool HostPayment::IsUnproven() const {
  return ZEBBillPay().FindUnproven(*this).has_value();
}

std::string HostPayment::WhyUnknown() const {
  return DescribeUnproven<ZEBBillPay>(*this, "Payment", "payment");
}

// Unlike Standing(), this counts an unanswered inquiry too.
bool HostPayment::IsWaiting() const {
  return !WasAcked() && !IsObsolete(*this);
}

// The payee's present name is preferred to the noted one. If the payee is gone and its name now
// belongs to one with another account, the noted name is made unique, so the two are not taken for
// each other: "Gas Co" with account 111 differs from a present "Gas Co" with account 222. Nothing
// is stored here.
std::string HostPayment::PayeeName() const {
  if (!GetPayeeName().IsEmpty()) return GetPayeeName().Str();
  const std::string& name = m_notes.payee_name;
  const std::string_view account = Trim(GetPayAccount().View());
  if (name.empty() || account.empty() || !GetPayeeInfo(name) || GetPayeeByNameAndAccount(name, account)) {
    return name;
  }
  BpPayee gone;
  gone.SetName(name);
  gone.SetAccount(account);
  gone.MakeNameUnique();
  return gone.GetName().Str();
}

void HostPayment::SetDateRange() {
  const PayeeDateRange range =
      epGetPayeeDateRange(GetPayeeName(), GetAccountFrom(), GetBidAndUserID().user_id);
  SetEarliestDate(range.earliest);
  SetLatestDate(range.latest);
  // The date moves along with the earliest possible one at each load until the payment is sent.
  // After that it stays, so a repeated request keeps the date that the bank was given.
  if (m_as_soon_as_possible && !WasSent()) SetDueDate(range.earliest);
}

std::unique_ptr<HostTransfer> HostTransfer::Load(RegisterID id) {
  return LoadOne<HostTransfer, ZEBXfer>(id);
}

std::vector<std::unique_ptr<HostTransfer>> HostTransfer::LoadAll(AcctRef account_from) {
  return LoadFrom<HostTransfer, ZEBXfer>(account_from);
}

void HostTransfer::WriteToTagBuff(TagBuff& event, const OnlineInstruction* previous) {
  OlXfer::WriteToTagBuff(event, previous);
  const auto* before = dynamic_cast<const HostTransfer*>(previous);
  m_notes.Write(event, before != nullptr ? &before->m_notes : nullptr);
}

bool HostTransfer::ProcessTag(const TagItem& item) {
  return m_notes.Read(item) || OlXfer::ProcessTag(item);
}

void HostTransfer::ClearObject() {
  OlXfer::ClearObject();
  m_notes = {};
}

bool HostTransfer::Store() {
  return PutWithID(ZEBXfer(), *this);
}

// There is no step that takes back a change, as for payments: each refusal of a transfer is
// treated as that of an add.
bool HostTransfer::StoreRefusal(const BankRefusal& refusal) {
  const std::unique_ptr<HostTransfer> stored = Load(GetTxRegisterIDFrom());
  if (!stored) return false;
  stored->m_notes.refusal =
      DescribeRefusal(refusal.status, GetAccountFrom(), refusal.bank_text, refusal.bank_code);
  NoteRefusedAdd(refusal, *stored, stored->m_notes);
  return stored->Store();
}

// No processing state is consulted for a transfer, so an answered one is at best accepted.
InstructionStanding HostTransfer::Standing() const {
  if (!WasAcked()) return StandingWhileUnanswered(*this);
  if (ZEBXfer().FindUnproven(*this)) return InstructionStanding::kSent;
  return NoCurrentRsErrors() ? InstructionStanding::kAccepted : StandingWhenRefused(m_notes);
}

std::string HostTransfer::Refusal() const {
  // The doubtful cases come before the response status, because a transfer that may have been made
  // must not read as plainly refused, nor give an empty text.
  if (IsLeftUnanswered(*this)) {
    return "The bank's earlier provider never answered for it, so it may have been made. Check with "
           "the bank.";
  }
  if (std::string unproven = DescribeUnproven<ZEBXfer>(*this, "Transfer", "transfer"); !unproven.empty())
    return unproven;
  if (NoCurrentRsErrors()) return {};
  return m_notes.refusal.empty() ? "The bank refused it, and gave no reason." : m_notes.refusal;
}

// Obsolete payments are settled first, whatever the mask says. With the unsent flag, the mask
// alone decides; without it, payments that the bank has acknowledged are picked for a question
// about their state.
bool HostPaymentList::IsSelected(const HostPayment& payment, uint16_t mask,
                                 std::optional<ONLINE_DATE_TYPE> cut_off) {
  // A change, cancellation or question that was queued before the move reaches the queue once more, which
  // gives it up and says so (GiveUpForAnotherServer): left here, it would wait for good.
  constexpr LocalState kAsked =
      local_state::kChangePending | local_state::kDeletePending | local_state::kInquiryPending;
  if (IsObsolete(payment)) return (payment.GetTxLocalState() & kAsked) != 0 && !payment.WasSent();
  if (mask & INSTRUCTION_INCLUDE_UNSENT) return MatchElementType(payment, mask);

  // What the bank has is asked for, whatever has been requested of it since.
  const LocalState bits = payment.GetTxLocalState();
  if (!(bits & local_state::kAddAcknowledged)) return false;
  // Without a cut-off date every acknowledged payment is asked about; with one, a change pending
  // on the bank's side still selects the payment regardless of its date.
  if (!cut_off || (bits & local_state::kSPChangePending)) return true;
  // The date must lie after the cut-off: with a cut-off of the 10th, a payment due on the 12th is
  // selected and one due on the 10th is not.
  return payment.GetProcessingState() == OEProcCode::kWillProcessOn &&
         payment.GetDueDate() > ONLINE_DATE_TYPEToOEDateTime(*cut_off);
}

bool HostPaymentList::LoadInstructions(AcctRef account, uint16_t mask,
                                       std::optional<ONLINE_DATE_TYPE> cut_off) {
  for (std::unique_ptr<HostPayment>& payment : HostPayment::LoadAll(account)) {
    if (!IsSelected(*payment, mask, cut_off)) continue;
    // The queue sends only the user's own instructions.
    if (payment->GetTxType() == INSTRUCTION_TYPE::kSPChangeDelete) {
      // This changes the loaded copy only; nothing is stored here.
      payment->SetTxType(INSTRUCTION_TYPE::kUser);
    }
    // The dates are worked out anew for adds without an answer only, since the bank already has
    // the others. It has to happen before the payment is moved into the list.
    if (payment->GetTxAction() == INSTRUCTION_ACTION::kAdd && !payment->WasAcked()) payment->SetDateRange();
    InsertInstruction(std::move(payment));
  }
  return true;
}

// An add counts as kAddPending even if its local state lacks that bit, so a caller that asks for
// that bit finds it.
bool HostPaymentList::HasTransmittable(AcctRef account, LocalState bits) const {
  return std::ranges::any_of(HostPayment::LoadAll(account), [bits](const auto& payment) {
    const bool is_add = payment->GetTxAction() == INSTRUCTION_ACTION::kAdd;
    return payment->IsWaiting() &&
           (bits & (payment->GetTxLocalState() | (is_add ? local_state::kAddPending : 0)));
  });
}

bool HostTransferList::LoadInstructions(AcctRef account, uint16_t mask,
                                        std::optional<ONLINE_DATE_TYPE> /*cut_off*/) {
  for (std::unique_ptr<HostTransfer>& transfer : HostTransfer::LoadAll(account)) {
    if (!IsObsolete(*transfer) && MatchElementType(*transfer, mask)) InsertInstruction(std::move(transfer));
  }
  return true;
}

// Transfers of all accounts are loaded, because loading by account matches the paying side only
// and would miss those that go into this account.
bool HostTransferList::HasTransmittable(AcctRef account, LocalState /*bits*/) const {
  return std::ranges::any_of(HostTransfer::LoadAll(), [account](const auto& transfer) {
    return !transfer->WasAcked() &&
           (transfer->GetAccountFrom() == account || transfer->GetAccountTo() == account);
  });
}

}  // namespace zentor
