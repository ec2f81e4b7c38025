// An instruction's state and rules. Its stored history is in instruction_history.cpp.
#include "engine/queue/instructions/online_instruction.h"

#include <algorithm>
#include <array>

#include <fmt/printf.h>

#include "engine/core/conversions.h"
#include "engine/core/record_dump.h"
#include "engine/directory/today.h"
#include "engine/host/app_date.h"
#include "engine/host/globals.h"
#include "engine/protocol/ofx/ofx_server_id.h"
#include "engine/queue/instructions/event_fields.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

using Action = INSTRUCTION_ACTION;
using Event = INSTRUCTION_EVENT_TYPE;
using State = INSTRUCTION_STATE;
using Type = INSTRUCTION_TYPE;

constexpr int kMaxDaysAhead = 364;
// The width to which SetRPXTransUID pads an id, and the limit by which a short RPX id is told from
// a longer UID.
constexpr size_t kRPXTransUIDLength = 5;
constexpr size_t kMaxRpxServerIDLength = 10;

// One event code stands for a combination of type, action and state. SetEventInfo goes from the
// code to the combination, FindEvent the other way.
struct EventInfo {
  Event event;
  Type type;
  Action action;
  State state;
};

// No event and no combination occurs twice, so a search in either direction has one possible
// result. A new row has to keep that, because both searches stop at the first match.
constexpr std::array kEvents = {
    EventInfo{Event::kUserAdd, Type::kUser, Action::kAdd, State::kPrepared},
    EventInfo{Event::kUserAddReceived, Type::kUser, Action::kAdd, State::kReceived},
    EventInfo{Event::kUserInquiry, Type::kUser, Action::kInquiry, State::kPrepared},
    EventInfo{Event::kInquiryReceived, Type::kUser, Action::kInquiry, State::kReceived},
    EventInfo{Event::kUserChange, Type::kUser, Action::kChange, State::kPrepared},
    EventInfo{Event::kChangeReceived, Type::kUser, Action::kChange, State::kReceived},
    EventInfo{Event::kUserDelete, Type::kUser, Action::kDelete, State::kPrepared},
    EventInfo{Event::kDeleteReceived, Type::kUser, Action::kDelete, State::kReceived},
    EventInfo{Event::kRepeatingAddReceived, Type::kRepeating, Action::kAdd, State::kReceived},
    EventInfo{Event::kRepeatingChange, Type::kRepeating, Action::kChange, State::kPrepared},
    EventInfo{Event::kRepeatingDelete, Type::kRepeating, Action::kDelete, State::kPrepared},
    EventInfo{Event::kSPChangeDelete, Type::kSPChangeDelete, Action::kDelete, State::kPrepared},
};

// A combination without a row gives kNone: a repeating addition that is only prepared, for
// example.
Event FindEvent(Type type, Action action, State state) {
  const auto found = std::ranges::find_if(kEvents, [&](const EventInfo& info) {
    return info.type == type && info.action == action && info.state == state;
  });
  return found != kEvents.end() ? found->event : Event::kNone;
}

std::string_view NameOf(Type type) {
  switch (type) {
    case Type::kUser: return "USER";
    case Type::kRepeating: return "REPEATING";
    case Type::kBillingDebit: return "BILLING DEBIT";
    default: return "UNKNOWN";
  }
}

std::string_view NameOf(State state) {
  switch (state) {
    case State::kPrepared: return "Prepared";
    case State::kMarked: return "Marked";
    case State::kSent: return "Sent";
    case State::kReceived: return "Received";
  }
  return "UNKNOWN";
}

// The operators promote a type narrower than int, so the result has to be cast back.
constexpr LocalState Without(LocalState bits, LocalState cleared) {
  return static_cast<LocalState>(bits & ~cleared);
}

}  // namespace

// Only the stored fields are copied; the summary flag stays the target's own.
OnlineInstruction& OnlineInstruction::operator=(const OnlineInstruction& other) {
  m_fields = other.m_fields;
  return *this;
}

// Only the transaction UIDs count, so two instructions that have none yet compare equal whatever
// their terms.
bool OnlineInstruction::operator==(const OnlineInstruction& other) const {
  return GetTransUID() == other.GetTransUID();
}

const OnlineInstruction* OnlineInstruction::DynamicCast(const OnlineInstruction& instruction) {
  return instruction.ReserveForOnlineInstruction();
}

void OnlineInstruction::Clear() {
  m_fields = {};
  m_do_summary = true;
}

void OnlineInstruction::ClearObject() {
  Clear();
}

// The state and its date are set first, so that RecordInstruction works on the updated
// instruction. Sending stamps the send date and receiving the response date; the other states
// stamp neither.
bool OnlineInstruction::Record(State state, TimeValue time) {
  SetTxState(state);
  if (state == State::kSent) SetSendDate(OEDateTime::FromLocalTimeT(time));
  if (state == State::kReceived) SetCurrentRsDate(OEDateTime::FromLocalTimeT(time));
  return RecordInstruction(state, time);
}

void OnlineInstruction::FillInstructionCacheInfo(Instruction_Cache& header) const {
  header.register_id = GetTxRegisterIDFrom();
  header.trans_uid = GetTransUID();
  header.local_state = GetTxLocalState();
  header.server_id = GetServerID();
  header.model_id = GetModelID();
  header.account = GetAccountFrom();
  header.reported_by = GetReportedBy();
  header.server_address = GetServerAddress();
}

void OnlineInstruction::SetEventInfo(Event event) {
  const auto info = std::ranges::find(kEvents, event, &EventInfo::event);
  // An event without a row, such as kNone, changes nothing.
  if (info == kEvents.end()) return;
  SetTxType(info->type);
  SetTxAction(info->action);
  SetTxState(info->state);
  // A change or deletion starts a new round with the bank, so the dates of the earlier round must
  // go. Otherwise the new event would carry an old response date and pass for acknowledged in
  // ExtractAckState.
  if (event == Event::kUserChange || event == Event::kUserDelete) {
    SetSendDate({});
    SetCurrentRsDate({});
  }
}

Event OnlineInstruction::MapEventType(State state) const {
  const bool received = state == State::kReceived;
  switch (GetTxType()) {
    // Marked and sent are treated as prepared here, so a user's addition remains kUserAdd until
    // the answer arrives.
    case Type::kUser: return FindEvent(Type::kUser, GetTxAction(), received ? state : State::kPrepared);
    case Type::kRepeating:
      // The state is passed on as it is, so a repeating change gives kRepeatingChange while
      // prepared but kNone once marked or sent.
      if (!received) return FindEvent(Type::kRepeating, GetTxAction(), state);
      // An answer to anything but a deletion, a change included, counts as the receipt of a
      // repeating addition.
      return GetTxAction() == Action::kDelete ? Event::kDeleteReceived : Event::kRepeatingAddReceived;
    case Type::kSPChangeDelete:
      if (received) return Event::kDeleteReceived;
      return state == State::kPrepared ? Event::kSPChangeDelete : Event::kNone;
    default: return Event::kNone;
  }
}

// Works out the new flags from the ones passed in and this instruction's fields, and leaves the
// object unchanged; PutLatestEvent stores the result. For a user's deletion, preparing it sets the
// pending flag, and the answer removes that flag and adds the acknowledgement if the bank reported
// no error.
LocalState OnlineInstruction::UpdateLocalState(LocalState bits) const {
  using namespace local_state;
  // The answer is tested first, because an instruction that has been answered must not be marked
  // as waiting merely for having been sent.
  if (WasAcked()) {
    bits = Without(bits, kAwaitingAnswer);
  } else if (WasSent()) {
    bits |= kAwaitingAnswer;
    // A new instruction that went out and waits for its answer is not acknowledged, whatever an earlier
    // answer said that proved to be another's (ZEBOnlineInstruction::HoldsTwinsServerId).
    if (GetTxType() == Type::kUser && GetTxAction() == Action::kAdd) bits = Without(bits, kAddAcknowledged);
  }

  switch (MapEventType(GetTxState())) {
    case Event::kUserAddReceived:
      // An answer with an error, or one that could not be tied to a record, model or account, does
      // not count as acknowledgement.
      return !HasResponseValidationErrors() && NoCurrentRsErrors() ? bits | kAddAcknowledged : bits;
    case Event::kUserInquiry: return bits | kInquiryPending;
    case Event::kInquiryReceived: return Without(bits, kInquiryPending);
    case Event::kUserChange: return bits | kChangePending;
    case Event::kChangeReceived: return Without(bits, kChangePending | kModelChangePending);
    case Event::kUserDelete: return bits | kDeletePending;
    case Event::kDeleteReceived:
      // Once a deletion is answered, nothing else is left to wait for, so the inquiry and model
      // flags go as well. A refused deletion loses its pending flag without gaining the
      // acknowledged one.
      bits = Without(bits, kDeletePending | kInquiryPending | kModelChangePending | kSPChangePending);
      return NoCurrentRsErrors() ? bits | kDeleteAcknowledged : bits;
    case Event::kRepeatingChange: return bits | kChangePending | kModelChangePending;
    case Event::kRepeatingDelete: return bits | kDeletePending | kModelChangePending;
    case Event::kSPChangeDelete: return bits | kDeletePending | kSPChangePending;
    default: return bits;
  }
}

bool OnlineInstruction::NoCurrentRsErrors() const {
  return GetCurrentRsStatus() == EBStatus::kOk;
}

// Zero counts as negative too, unless the instruction is an inquiry or has been received. A new
// payment of 0.00 is turned down and an inquiry with 0.00 passes, but -0.01 fails for both.
bool OnlineInstruction::IsAmountNegative() const {
  if (GetAmount().IsZero()) return GetTxAction() != Action::kInquiry && !IsReceived();
  return GetAmount().IsNegative();
}

// Whole days are compared, so something due today is still in time at any hour. Changes, deletions
// and inquiries are not held to this.
bool OnlineInstruction::IsTooLate() const {
  return GetTxAction() == Action::kAdd && WholeDay(GetDueDate()) < TodayWithoutTime();
}

// The limit lies 364 days ahead, moved back to a business day of the paying account. If that day
// is a Sunday and the Saturday is closed as well, the limit is the Friday, 362 days ahead. A due
// date on the limit passes, and one a day later does not.
bool OnlineInstruction::IsTooFarInFuture() const {
  if (GetTxAction() != Action::kAdd) return false;
  AppDate& calendar = TheAppDate();
  ONLINE_DATE_TYPE limit = AddDays(calendar.GetTodayOnlineDate(), kMaxDaysAhead);
  while (!calendar.IsOnlineBusinessDay(limit, GetAccountFrom())) limit = ReduceDate(limit, 1);
  return WholeDay(GetDueDate()) > ONLINE_DATE_TYPEToOEDateTime(limit);
}

bool OnlineInstruction::HasRecordFailed() const {
  return GetTxRegisterIDFrom() == kNoRegisterID;
}

// Only a repeating instruction has to name a model, so an empty model id means nothing for the
// other types.
bool OnlineInstruction::HasNoMatchingModel() const {
  return GetTxType() == Type::kRepeating && GetModelID().IsEmpty();
}

bool OnlineInstruction::HasNoMatchingAccount() const {
  return GetAccountFrom() == kNoAccount;
}

// These checks concern what an answer has to be tied to on this side, while the request checks
// below concern the amount and due date that are to be sent.
bool OnlineInstruction::HasResponseValidationErrors() const {
  return HasRecordFailed() || HasNoMatchingModel() || HasNoMatchingAccount();
}

bool OnlineInstruction::HasRequestValidationErrors() const {
  return IsAmountNegative() || IsTooLate() || IsTooFarInFuture();
}

bool OnlineInstruction::HasDataValidationErrors() const {
  return HasRequestValidationErrors() || HasResponseValidationErrors();
}

bool OnlineInstruction::IsSPChangePending() const {
  // The flags come from GetElectronicType, which a subclass can answer from its store, and not
  // from this object's own local state.
  return (GetElectronicType() & local_state::kSPChangePending) != 0;
}

// The amount is a count of cents: 1250 stands for 12.50.
void OnlineInstruction::SetAmount(int32_t hundredths) {
  SetAmount(OEPrecisionInteger(hundredths, kCentDecimals));
}

void OnlineInstruction::SetPostingDate(ONLINE_DATE_TYPE date) {
  SetPostingDate(ONLINE_DATE_TYPEToOEDateTime(date));
}

void OnlineInstruction::SetRPXTransUID(int32_t id) {
  // Short ids are padded on the left with blanks, so 42 becomes three blanks and "42". A number of
  // six digits is not cut, and the result is too long for IsRPXTransUID.
  SetTransUID(fmt::sprintf("%5d", id));
}

// Only the length is tested, not whether the characters are digits.
bool OnlineInstruction::IsRPXTransUID(std::string_view uid) {
  return !uid.empty() && uid.size() <= kRPXTransUIDLength;
}

// An instruction that has not gone out may still hold a short RPX id. That id is removed here,
// which leaves room for AddUniqueID to set another, since it accepts only an instruction without
// one.
bool OnlineInstruction::KeepsTransUIDOnOFX(LocalState stored_state) {
  if (WasNeverSent() && IsRPXTransUID(GetTransUID().View())) {
    SetTransUID({});
    return false;
  }
  return KeepsTransUID(stored_state);
}

uint32_t OnlineInstruction::ToRPXTransUID(std::string_view uid) {
  // Text that is too long gives 0. So does a negative number, which would otherwise turn into a
  // huge unsigned value.
  return uid.size() <= kRPXTransUIDLength ? static_cast<uint32_t>(std::max(LeadingNumber(uid), 0)) : 0;
}

bool OnlineInstruction::AddUniqueID(std::string_view uid) {
  // An id already given is not replaced, and an action other than adding gets none; false tells
  // the caller that the one offered was not used.
  if (GetTxAction() != Action::kAdd || !GetTransUID().IsEmpty()) return false;
  SetTransUID(uid);
  return true;
}

BankUser OnlineInstruction::GetBidAndUserID() const {
  return {EBCache::AcctRefToBID(GetAccountFrom()), EBCache::SSNFromAcctRef(GetAccountFrom()).value_or("")};
}

// The reporter comes from the context of the OFX answer in hand, so this has to be called while
// that answer is being processed.
void OnlineInstruction::TakeReporter() {
  m_fields.reported_by = {EBCache::GetBIDcontextForProcessingOFX(),
                          EBCache::GetUserContextForProcessingOFX()};
}

ZEBOnlineInstruction::Found OnlineInstruction::FindAnswered(ZEBOnlineInstruction& store,
                                                            std::string_view trans_uid,
                                                            std::string_view server_id, bool is_news,
                                                            bool gives_terms,
                                                            const OnlineInstruction* answered) const {
  std::string user = EBCache::GetUserContextForProcessingOFX();
  // Outside the processing of an answer the context names no user, and the owner of the source
  // account takes that place, or an empty text if there is none.
  if (user.empty()) user = EBCache::SSNFromAcctRef(GetAccountFrom()).value_or("");
  // When news gives terms, this object holds them and is itself what the store compares; otherwise
  // the caller's instruction is, if there is one. Both ids are handed on as views, so their text
  // has to outlive the call.
  return store.FindAnswered({.bank = RespondingBank(store.BankOfAccount(GetAccountFrom())),
                             .user = std::move(user),
                             .trans_uid = trans_uid,
                             .server_id = server_id,
                             .server_address = EBCache::GetAddressContextForProcessingOFX(),
                             .is_news = is_news,
                             .reported = is_news && gives_terms ? this : answered,
                             .unanswered = EBCache::GetUnansweredContextForProcessingOFX()});
}

ZEBOnlineInstruction::Found OnlineInstruction::LoadAnswered(ZEBOnlineInstruction& store,
                                                            std::string_view trans_uid,
                                                            std::string_view server_id, bool is_news,
                                                            bool gives_terms) {
  const ZEBOnlineInstruction::Found found = FindAnswered(store, trans_uid, server_id, is_news, gives_terms);
  // Only these two kinds of match replace the content of this object. With any other the caller
  // gets the result and the object stays as it was.
  const bool loads = found.match == ZEBOnlineInstruction::Match::kOwn ||
                     found.match == ZEBOnlineInstruction::Match::kByServerID;
  // A record that cannot be read is left as it is, and the answer to the next run.
  if (loads && !store.Get(found.id, *this)) return {ZEBOnlineInstruction::Match::kForeign};
  return found;
}

// The bank whose answer is being processed takes precedence; without one, the account's bank is
// used.
BID OnlineInstruction::RespondingBank(BID account_bank) {
  const BID responding = EBCache::GetBIDcontextForProcessingOFX();
  return responding != kNoBID ? responding : account_bank;
}

std::optional<OnlineInstruction::RpxIdentity> OnlineInstruction::RpxIdentityOf(std::string_view server_id,
                                                                               BID account_bank) const {
  // An instruction without an account cannot show which bank it belongs to, so the bank test is
  // passed over and the form of the id alone decides.
  if (!HasNoMatchingAccount() && !EBCache::IsBankRPXOFX(EBCache::MapBIDToHandle(account_bank))) {
    return std::nullopt;
  }
  // Accepts 6 to 10 digits. "12345" is too short to hold anything beside a transaction id, and
  // eleven digits are too many. Parsing comes after this check, so it sees nothing but digits of a
  // suitable length.
  if (!IsAllDigits(server_id) || server_id.size() <= kRPXTransUIDLength ||
      server_id.size() > kMaxRpxServerIDLength) {
    return std::nullopt;
  }
  const RpxServerID parts = ParseOfxServerID(server_id);
  return RpxIdentity{static_cast<uint32_t>(parts.trans_uid), parts.check_number};
}

void OnlineInstruction::DumpRec(AppIO& out) const {
  LogText(out, "\n   OnlineIntruction -  ");
  LogStringField(out, "Type", NameOf(GetTxType()));
  LogStringField(out, "State", NameOf(GetTxState()));
  LogStringField(out, "Account from", GetBankAccountName(GetAccountFrom()));
  LogStringField(out, "Account to", GetBankAccountName(GetAccountTo()));
  LogIndent(out);
  LogDateField(out, "Create", GetCreationDate());
  LogDateField(out, "Due", GetDueDate());
  LogDateField(out, "Send", GetSendDate());
  LogDateField(out, "Posting", GetPostingDate());
  LogIndent(out);
  LogAmountField(out, "Amount", GetAmount());
  LogText(out, fmt::sprintf("Register ID: %s, ", UIDToString(GetTxRegisterIDFrom())));
  LogIndent(out);
  // The label is the same for every UID, including one that is too long to be an RPX id.
  LogStringField(out, "RPX Trans UID", GetTransUID());
  LogStringField(out, "Server ID", GetServerID());
  LogStringField(out, "Model ID", GetModelID());
  LogText(out, fmt::sprintf("Local state: %d, ", GetTxLocalState()));
}

}  // namespace zentor
