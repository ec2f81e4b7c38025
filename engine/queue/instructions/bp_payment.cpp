// A payment's stored form, rules and lookups. Its requests and answers are in bp_payment_wire.cpp.
#include "engine/queue/instructions/bp_payment.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <fmt/printf.h>

#include "engine/core/conversions.h"
#include "engine/core/record_dump.h"
#include "engine/host/app_class.h"
#include "engine/host/app_date.h"
#include "engine/host/globals.h"
#include "engine/queue/instructions/event_fields.h"
#include "engine/queue/payees/payee_file.h"
#include "engine/queue/queue_types.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/instructions/zeb_bill_pay.h"
#include "platform/ofx/schema/oe_value_text.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

// Stores a payment as tagged events, applies the rules on its dates and payee, and finds payments
// and payees for it. WriteToTagBuff writes one event against the previous one, and ProcessTag
// takes the tags back one at a time; ForEachStoredField lists most fields once for both
// directions. Records of the previous data version come in through ProcessOldTag instead. The
// lookups overwrite this object with what they find, and most take bank and user from the account
// to pay from, so that account must be set before them. Stored records hold these tag numbers, so
// a number must keep its meaning.
enum class PaymentTag : uint16_t {
  kPayAccount = 200,
  kPayeeID = 201,
  kCheckNumber = 202,
  kAmount = 203,
  kDate = 204,
  kInquirySendDate = 205,
  kInquiryDate = 206,
  kInquiryAmount = 207,
  kInquiryCheckNumber = 208,
  kIsLast = 209,
  kFrequency = 210,
  kMemo = 211,
  kWithdrawalDate = 212,
  kBillRef = 213,
  kCurrency = 214,
  kProcessingCode = 215,
  kProcessingDate = 216,
  kCheckNumberText = 227,
};

// The previous data version's numbering, separate from the one above: an amount is tag 14 here and
// 203 there. The numbers are fixed by the data already stored.
enum class OldPaymentTag : uint16_t {
  kEvent = 0,
  kEventCode = 1,
  kWasSent = 2,
  kSendTime = 3,
  kCreationTime = 4,
  kResponseTime = 7,
  kRpxStatus = 8,
  kPayeeID = 9,
  kAccountFrom = 11,
  kDueTime = 12,
  kPaymentTime = 13,
  kAmount = 14,
  kCheckNumber = 16,
  kProcessingLetter = 17,
  kInquiryPaymentTime = 18,
};

// The previous data version knew the events up to kRepeatingDelete.
INSTRUCTION_EVENT_TYPE OldEvent(const TagItem& item) {
  using Event = INSTRUCTION_EVENT_TYPE;
  // The number comes straight from stored data, so one outside the known range is replaced by
  // kUserAddReceived rather than passed on as an event that no code knows.
  const auto event = item.Get<Event>();
  return event >= Event::kUserAdd && event <= Event::kRepeatingDelete ? event : Event::kUserAddReceived;
}

// Both callers in DumpRec first check that the value is below kNone, so the "not set" value is
// never looked up as text.
std::string ValueToText(OETagID element, int64_t choice) {
  return WriteOEValue(*OETagDictionary::TheOETagDictionary().Find(element), choice);
}

}  // namespace

BpPayment::BpPayment(const BpPayment& other) : OnlineInstruction(other) {
  CopyPaymentFields(other);
}

BpPayment& BpPayment::operator=(const BpPayment& other) {
  OnlineInstruction::operator=(other);
  CopyPaymentFields(other);
  return *this;
}

// The fields are assigned one by one, not as a whole struct, so a field added to PaymentFields is
// not copied until it is named here. Both the copy constructor and the assignment come through
// this method.
void BpPayment::CopyPaymentFields(const BpPayment& other) {
  const PaymentFields& source = other.m_payment;
  m_payee = other.m_payee;
  m_payment.pay_account = source.pay_account;
  m_payment.check_number = source.check_number;
  m_payment.check_number_text = source.check_number_text;
  m_payment.amount = source.amount;
  m_payment.date = source.date;
  m_payment.inquiry_send_date = source.inquiry_send_date;
  m_payment.inquiry_date = source.inquiry_date;
  m_payment.inquiry_amount = source.inquiry_amount;
  m_payment.inquiry_check_number = source.inquiry_check_number;
}

void BpPayment::ClearObject() {
  OnlineInstruction::ClearObject();
  Initialize();
}

void BpPayment::Initialize() {
  m_payment.pay_account = {};
  m_payment.check_number = 0;
  m_payment.check_number_text = {};
  m_payment.inquiry_amount = {};
  m_payment.inquiry_check_number = 0;
  m_payment.is_last = false;
  m_payment.frequency = OEFrequency::kNone;
  m_payment.memo = {};
  m_payment.processing_code = OEProcCode::kNone;
  m_rpx_lines.clear();
  // With m_extended_loaded false again, the next history read into this object may load its own
  // first extended payment; left true, ReadExtendedPayment would pass over it.
  m_extended_loaded = m_extended_written = m_extended_open = false;
  m_named_account_not_here = false;
}

// Null when the instruction is not a payment, so the caller must test the result.
BpPayment* BpPayment::DynamicCast(OnlineInstruction& instruction) {
  return dynamic_cast<BpPayment*>(&instruction);
}

const BpPayment* BpPayment::DynamicCast(const OnlineInstruction& instruction) {
  return instruction.ReserveForOnlinePayment();
}

// This object's own server id chooses the rule. Once it has one, only the ids count: two payments
// with equal amounts and dates but different ids are not equal. Without one, IsMatchingPmt
// decides.
bool BpPayment::operator==(const BpPayment& other) const {
  return GetServerID().IsEmpty() ? IsMatchingPmt(other) : GetServerID() == other.GetServerID();
}

// The writer and the reader are both passed through this list, so a field added here is saved and
// loaded together under one tag. The pay account, payee, check number text and extended payment
// are handled by the callers themselves.
template <typename Visitor>
void BpPayment::ForEachStoredField(Visitor& visit) {
  using Tag = PaymentTag;
  visit.Long(Tag::kCheckNumber, &PaymentFields::check_number);
  visit.Value(Tag::kAmount, &PaymentFields::amount);
  visit.Date(Tag::kDate, &PaymentFields::date, DateForm::kDay);
  visit.Date(Tag::kInquirySendDate, &PaymentFields::inquiry_send_date, DateForm::kDayAndTime);
  visit.Date(Tag::kInquiryDate, &PaymentFields::inquiry_date, DateForm::kDay);
  visit.Value(Tag::kInquiryAmount, &PaymentFields::inquiry_amount);
  visit.Long(Tag::kInquiryCheckNumber, &PaymentFields::inquiry_check_number);
  visit.Short(Tag::kIsLast, &PaymentFields::is_last);
  visit.Short(Tag::kFrequency, &PaymentFields::frequency);
  visit.Value(Tag::kMemo, &PaymentFields::memo);
  visit.Date(Tag::kWithdrawalDate, &PaymentFields::withdrawal_date, DateForm::kDay);
  visit.Value(Tag::kBillRef, &PaymentFields::bill_ref);
  visit.Value(Tag::kCurrency, &PaymentFields::currency);
  visit.Short(Tag::kProcessingCode, &PaymentFields::processing_code);
  visit.Date(Tag::kProcessingDate, &PaymentFields::processing_date, DateForm::kDay);
}

void BpPayment::WriteToTagBuff(TagBuff& event, const OnlineInstruction* previous) {
  OnlineInstruction::WriteToTagBuff(event, previous);

  // Without a previous event, or with one that is not a payment, there is nothing to compare with,
  // and the payee and any extended payment are written in full.
  const BpPayment* before = previous != nullptr ? DynamicCast(*previous) : nullptr;
  EventWriter<PaymentFields> writer(event, m_payment, before != nullptr ? &before->m_payment : nullptr);
  writer.Value(PaymentTag::kPayAccount, &PaymentFields::pay_account);
  // The whole payee is compared but only its id is stored. ProcessTag uses that id to load the
  // details again from the payee records, so they are not frozen in the event.
  if (before == nullptr || before->m_payee != m_payee) event.Write(PaymentTag::kPayeeID, GetClientUID());
  ForEachStoredField(writer);
  if (NeedsExtendedPaymentWritten(before)) {
    m_extended->Write(event);
    m_extended_written = true;
  }
  writer.Value(PaymentTag::kCheckNumberText, &PaymentFields::check_number_text);
}

// A first event always carries the extended payment if there is one. A later event carries it only
// if it has not been written or read before and the payment is not awaiting an answer, so a
// history does not repeat it.
bool BpPayment::NeedsExtendedPaymentWritten(const BpPayment* previous) const {
  if (!m_extended) return false;
  return previous == nullptr ||
         (!m_extended_written && !(GetElectronicType() & local_state::kAwaitingAnswer));
}

bool BpPayment::ProcessTag(const TagItem& item) {
  // Tags of an extended payment are consumed here even when ReadExtendedPayment ignores them, so
  // those of a second one never reach the payment's own fields or the base class.
  if (ExtendedPayment::OwnsTag(item.Tag())) {
    ReadExtendedPayment(item);
    return true;
  }
  if (item.Is(PaymentTag::kPayeeID)) {
    LoadPayeeInfo(item.Get<int32_t>());
    return true;
  }
  EventItemReader<PaymentFields> reader(item, m_payment);
  reader.Value(PaymentTag::kPayAccount, &PaymentFields::pay_account);
  reader.Value(PaymentTag::kCheckNumberText, &PaymentFields::check_number_text);
  ForEachStoredField(reader);
  // The base class sees a tag only when no payment field took it.
  return reader.WasTaken() || OnlineInstruction::ProcessTag(item);
}

// Only the first extended payment of a history counts.
void BpPayment::ReadExtendedPayment(const TagItem& item) {
  // For the first beginning tag, m_extended_loaded is false, so reading opens and a new object is
  // made. For a second, it is already true, so reading stays closed and the tags that follow are
  // dropped. Marking it written as well keeps WriteToTagBuff from adding it to a later event.
  if (ExtendedPayment::BeginsWithTag(item.Tag())) {
    m_extended_open = !m_extended_loaded;
    if (m_extended_open) m_extended.emplace();
    m_extended_loaded = m_extended_written = true;
  }
  // Read closes the extended payment by returning false; further tags are then ignored, as are any
  // that come before a beginning tag.
  if (m_extended_open) m_extended_open = m_extended->Read(item);
}

// Each old value goes through a setter, converted to today's form where the two differ: the sent
// flag becomes a state, the status number an EBStatus and the processing letter a code. Tags not
// listed go to the base class.
bool BpPayment::ProcessOldTag(const TagItem& item) {
  using Tag = OldPaymentTag;
  switch (item.Tag<Tag>()) {
    case Tag::kEventCode: SetEventInfo(OldEvent(item)); break;
    case Tag::kWasSent:
      SetTxState(item.Get<bool>() ? INSTRUCTION_STATE::kSent : INSTRUCTION_STATE::kPrepared);
      break;
    case Tag::kSendTime: SetSendDate(ReadOldTime(item)); break;
    case Tag::kCreationTime: SetCreationDate(ReadOldTime(item)); break;
    case Tag::kResponseTime: SetCurrentRsDate(ReadOldTime(item)); break;
    case Tag::kRpxStatus: SetCurrentRsStatus(RpxStatusToEBStatus(item.Get<int16_t>())); break;
    case Tag::kPayeeID: LoadPayeeInfo(item.Get<int32_t>()); break;
    case Tag::kAccountFrom: SetAccountFrom(item.Get<uint16_t>()); break;
    case Tag::kDueTime: SetDueDate(ReadOldTime(item)); break;
    case Tag::kPaymentTime: SetPaymentDate(ReadOldTime(item)); break;
    case Tag::kAmount: SetAmount(item.Get<int32_t>()); break;
    case Tag::kCheckNumber: SetCheckNumber(LeadingNumber(item.Text())); break;
    case Tag::kProcessingLetter: SetProcessingState(InquiryLetterToProcCode(item.Get<char>())); break;
    case Tag::kInquiryPaymentTime: SetInqPaymentDate(ReadOldTime(item)); break;
    default: return OnlineInstruction::ProcessOldTag(item);
  }
  return true;
}

// An unknown letter gives kNone, which DumpRec treats as no processing code.
OEProcCode BpPayment::InquiryLetterToProcCode(char letter) {
  switch (letter) {
    case 'D': return OEProcCode::kCanceledOn;
    case 'P': return OEProcCode::kProcessedOn;
    case 'W': return OEProcCode::kWillProcessOn;
    default: return OEProcCode::kNone;
  }
}

bool BpPayment::IsEventTag(uint16_t tag) const {
  return tag == ToNumber(OldPaymentTag::kEvent) || OnlineInstruction::IsEventTag(tag);
}

// Extended payment tags are the exception because later events do not normally repeat them: the
// first one read is the one that counts, not the latest.
bool BpPayment::IsSupersededTag(uint16_t tag) const {
  return !ExtendedPayment::OwnsTag(tag);
}

bool BpPayment::Modify(INSTRUCTION_EVENT_TYPE event, OEPrecisionInteger& amount) {
  return ZEBBillPay().Modify(GetTxRegisterIDFrom(), event, amount);
}

// Asked of the store by register id at each call, not kept in this object, so the rules below see
// the state as stored.
LocalState BpPayment::GetElectronicType() const {
  return ZEBBillPay::GetTxElectronicType(GetTxRegisterIDFrom());
}

// Whole days are compared, so the time of day does not matter: with an earliest date of the 10th
// at 15:00, a payment due on the 10th at 00:00 is in time and one due on the 9th is too late. Only
// an addition is tested, and not while it awaits an answer.
bool BpPayment::IsTooLate() const {
  return GetTxAction() == INSTRUCTION_ACTION::kAdd && WholeDay(GetDueDate()) < WholeDay(m_earliest_date) &&
         !(GetElectronicType() & local_state::kAwaitingAnswer);
}

// The latest day itself is still allowed. Unlike IsTooLate, this makes no exception for a payment
// that awaits an answer.
bool BpPayment::IsTooFarInFuture() const {
  return GetTxAction() == INSTRUCTION_ACTION::kAdd && WholeDay(GetDueDate()) > WholeDay(m_latest_date);
}

// The payee is checked only for an addition, so a payment can still be cancelled or changed after
// its payee has been deleted or lost part of its address.
bool BpPayment::HasRequestValidationErrors() const {
  return (GetTxAction() == INSTRUCTION_ACTION::kAdd && IsNotValidPayee()) ||
         OnlineInstruction::HasRequestValidationErrors();
}

// The last day to stop is the due date counted back by the payee's days to pay. If that gives the
// 12th, the payment can be stopped through the 12th and is too late from the 13th. A payment
// awaiting an answer, or whose deletion is acknowledged, is never reported as too late.
bool BpPayment::IsTooLateToStop() const {
  if (GetElectronicType() & (local_state::kAwaitingAnswer | local_state::kDeleteAcknowledged)) return false;
  const auto [bank, user] = GetBidAndUserID();
  const OEDateTime last_day =
      CountBackDaysToPay(GetDueDate(), m_payee.GetDaysToPay(bank, user), GetAccountFrom());
  return WholeDay(TheAppDate().GetToday()) > WholeDay(last_day);
}

bool BpPayment::IsNotOnlinePayee() const {
  return !GetPayeeInfo(GetPayeeName());
}

bool BpPayment::IsNotValidPayee() const {
  if (IsNotOnlinePayee()) return true;
  if (GetAddress1().IsEmpty() || GetCity().IsEmpty() || GetState().IsEmpty() || GetPostalCode().IsEmpty()) {
    return true;
  }
  // A phone number is required only where the paying account's bank is on OFX; the name and
  // address checks above hold for every bank.
  return GetPhone().IsEmpty() && EBCache::IsBankOFX(EBCache::MapBIDToHandle(GetBidAndUserID().bid));
}

// Worked out from the account to pay from at each call, so changing that account changes which
// bank and user the payee and payment lookups use. A missing user id becomes empty text.
BankUser BpPayment::GetBidAndUserID() const {
  return {EBCache::AcctRefToBPBID(GetAccountFrom()), EBCache::SSNFromAcctRef(GetAccountFrom()).value_or("")};
}

bool BpPayment::LoadPayeeInfo(std::string_view name) {
  std::optional<BpPayee> payee = GetPayeeInfo(name);
  if (payee) {
    m_payee = std::move(*payee);
  } else {
    // An unknown payee still leaves its name on the payment. Only the name is set; the other
    // details in m_payee stay as they were, and the false result tells the caller so.
    m_payee.SetName(name);
  }
  // Moving the payee out does not empty the optional, so this still says whether one was found.
  return payee.has_value();
}

// Unlike the lookup by name, an id that is not found leaves m_payee untouched.
bool BpPayment::LoadPayeeInfo(int32_t id) {
  std::optional<BpPayee> payee = GetPayeeById(id);
  if (payee) m_payee = std::move(*payee);
  return payee.has_value();
}

// Takes the first cached payee that has an entry for this bank and user, with a payee list id, and
// that satisfies `matches`. An entry without a list id is passed over even when the search is by
// payee id.
template <typename Matches>
bool BpPayment::LoadListedPayee(Matches matches) {
  const BankUser server = GetBidAndUserID();
  for (const BpPayee& payee : ZEBEPay::GetAllCached()) {
    const BpPayee::OfxPayee* entry = payee.FindOfxPayee(server.bid, server.user_id);
    if (entry != nullptr && !entry->GetPayeeListID().IsEmpty() && matches(payee, *entry)) {
      m_payee = payee;
      return true;
    }
  }
  return false;
}

bool BpPayment::LoadPayeeInfoByPayeeID(std::string_view payee_id) {
  return LoadListedPayee([&](const BpPayee& /*payee*/, const BpPayee::OfxPayee& entry) {
    return entry.GetPayeeID() == payee_id;
  });
}

// An empty name means that the list id alone decides. Otherwise the name must agree too, apart
// from case and outer blanks, so "Acme " matches "ACME".
bool BpPayment::LoadPayeeInfoByPayeeListID(std::string_view list_id, std::string_view name) {
  return LoadListedPayee([&](const BpPayee& payee, const BpPayee::OfxPayee& entry) {
    return entry.GetPayeeListID() == list_id &&
           (name.empty() || EqualsIgnoreCase(Trim(payee.GetName().View()), Trim(name)));
  });
}

bool BpPayment::LoadPaymentByServerID(std::string_view server_id) {
  const OEString wanted = server_id;  // The view may be of a field that a load overwrites.
  ZEBBillPay store;
  // Only a match by the server id itself counts here. Any other outcome goes on to the RPX search,
  // which reads the id as a transaction id and a check number.
  if (LoadAnswered(store, {}, wanted, /*is_news=*/false).match == ZEBOnlineInstruction::Match::kByServerID) {
    return GetServerID() == wanted;
  }
  return LoadPaymentByRpxServerID(wanted);
}

bool BpPayment::LoadPaymentByRpxServerID(std::string_view server_id) {
  const OEString wanted = server_id;
  // The bank and the copy of the id are taken before any record is loaded, since loading into this
  // object can change both.
  const BID own_bank = GetBidAndUserID().bid;
  const BID bank = RespondingBank(own_bank);
  const std::optional<RpxIdentity> rpx = RpxIdentityOf(wanted, own_bank);
  if (!rpx) return false;
  ZEBBillPay store;
  size_t index = 0;
  // The transaction id alone may belong to several payments, so the check number picks among them.
  // The loop does not step `index` itself; it relies on the store's call to move it on.
  while (const std::optional<RegisterID> id = store.GetRegisterIDByRpxID(rpx->trans_uid, index, bank)) {
    // Candidates are loaded into a separate object, so this payment is overwritten only by the one
    // that matches and is untouched when none does.
    const std::unique_ptr<BpPayment> candidate = TheAppClass().NewBpPayment();
    if (candidate && store.Get(*id, *candidate) && candidate->GetCheckNumber() == rpx->check_number) {
      return store.Get(*id, *this);
    }
  }
  return false;
}

bool BpPayment::LoadPaymentByTransUID(std::string_view trans_uid) {
  const OEString wanted = trans_uid;
  ZEBBillPay store;
  const std::optional<RegisterID> id = store.GetZuidByTransUID(wanted, RespondingBank(GetBidAndUserID().bid));
  // The loaded record's id is checked once more against the one asked for. By then this object
  // already holds that record, so after a false result its contents must not be taken for the
  // earlier payment.
  return id && store.Get(*id, *this) && IsSameTransUID(GetTransUID(), wanted);
}

bool BpPayment::AddUniqueID(int32_t rpx_id) {
  // One queued while its bank was on OFX holds a TRNUID, which the hub does not read: left, it would go out
  // under the id 0, as every other such payment would.
  if (WasNeverSent() && !IsRPXTransUID(GetTransUID().View())) SetTransUID({});
  // The RPX id is set only after this step succeeds; on failure the method stops, though a TRNUID
  // cleared above stays cleared.
  if (!AddUniqueID(std::string_view())) return false;
  SetRPXTransUID(rpx_id);
  return true;
}

// Leading zeros are dropped, so "00123" is kept as "123". The numeric check number is a separate
// field and does not change.
void BpPayment::SetCheckNumString(std::string_view text) {
  m_payment.check_number_text = TrimStringLeadingChar(text, '0');
}

// A line that is too long, or one more than the limit, is refused whole and the list stays as it
// was; nothing is cut to fit. A line of exactly kMaxRPXLineLength is accepted.
bool BpPayment::AddRPXLine(RpxExtensionLine line) {
  if (m_rpx_lines.size() == kMaxRPXLines || line.text.size() > kMaxRPXLineLength) return false;
  m_rpx_lines.push_back(std::move(line));
  return true;
}

void BpPayment::DumpRec(AppIO& out) const {
  OnlineInstruction::DumpRec(out);
  LogText(out, "\n   Payment -  ");
  LogDateField(out, "Payment", GetPaymentDate());
  LogDateField(out, "Withdrawal", GetWithdrawalDate());
  LogDateField(out, "Earliest", GetEarliestDate());
  LogDateField(out, "Latest", GetLatestDate());
  LogIndent(out);
  LogText(out, fmt::sprintf("Check number: %0ld, ", GetCheckNumber()));
  // kNone stands after the real choices, so "less than kNone" means that a frequency is set. The
  // processing code below is tested the same way.
  if (GetFrequency() < OEFrequency::kNone) {
    LogStringField(out, "Frequency", ValueToText(OETagID::kFreq, ToNumber(GetFrequency())));
  }
  LogStringField(out, "Memo", GetMemo());
  LogStringField(out, "BillRef", GetBillRef());
  if (GetPaymentPrcCode() < OEProcCode::kNone) {
    LogStringField(out, "Payment process code",
                   ValueToText(OETagID::kPmtPrcCode, ToNumber(GetPaymentPrcCode())));
    LogDateField(out, "Payment process", GetPaymentPrcDate());
  }
  if (IsInquiry()) {
    LogIndent(out);
    LogDateField(out, "Inquiry send", GetInqPaymentSendDate());
    LogDateField(out, "Inquiry payment", GetInqPaymentDate());
    LogAmountField(out, "Inquiry payment", GetInqPaymentAmount());
    LogText(out, fmt::sprintf("Inquiry check number: %0ld, ", GetInqChkNum()));
  }
  if (IsLastPayment()) LogStringField(out, "Last payment", "Y");
  if (!GetPayeeName().IsEmpty()) m_payee.DumpRec(out);
}

}  // namespace zentor
