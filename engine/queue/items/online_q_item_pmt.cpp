// Sending payments and inquiries, and taking their answers. Their summary lines are in payment_summary.cpp.
#include "engine/queue/items/online_q_item_pmt.h"

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/conversions.h"
#include "engine/host/app_class.h"
#include "engine/host/app_ui.h"
#include "engine/host/app_util.h"
#include "engine/host/conn_log.h"
#include "engine/host/globals.h"
#include "engine/host/text_id.h"
#include "engine/protocol/rpx/rpx_recv_buff.h"
#include "engine/protocol/rpx/rpx_send_buff.h"
#include "engine/queue/answer_checks.h"
#include "engine/queue/instructions/bp_payment.h"
#include "engine/queue/instructions/online_instruction_list.h"
#include "engine/queue/payees/payee_file.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/instructions/zeb_bill_pay.h"
#include "platform/ofx/objects/oe_envelopes.h"
#include "platform/ofx/objects/oe_payments.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

EBStatus RecordReceived(BpPayment& payment) {
  const bool stored = payment.Record(INSTRUCTION_STATE::kReceived, OnlineQItem::GetSessionTimeStamp());
  return stored ? EBStatus::kOk : EBStatus::kCannotStore;
}

EBStatus RecordAccepted(BpPayment& payment) {
  payment.SetCurrentRsStatus(EBStatus::kOk);
  payment.SetCurrentRsDate(OEDateTime::FromLocalTimeT(OnlineQItem::GetHostTime()));
  return RecordReceived(payment);
}

// What a payment's answer says of it, as the summary quotes it: its server id, amount and payee.
std::string DescribeAnswer(const OEDataObj& answer) {
  std::string text = answer.TextOf(OETagID::kSrvrTid).Str();
  const auto* details = answer.As<OEPaymentRsBase>();
  const OEPaymentInfo* info = details != nullptr ? details->GetPaymentInfo() : nullptr;
  if (info == nullptr) return text;
  text += ", " + TheAppUtil().FormatAmount(info->GetTransactionAmount());
  if (const OEPayee* payee = info->GetPayee()) text += " to " + payee->GetName().Str();
  return text;
}

// Merges the held RPX reply into the payment, if it is that payment's.
// `paid_from` is the account that the reply names, where that is another than the payment's; null otherwise.
// `other_terms` is given for a new payment that the hub has not acknowledged before, and gets the terms in
// which its acceptance differs, if any: such a reply is of an earlier payment under the same id, and the
// payment keeps its own terms and is recorded as refused, so that it is not sent again.
template <typename Reply>
EBStatus TakeRpxReply(BpPayment* payment, RpxRecvBuff& reader,
                      RPX_RETCD (RpxRecvBuff::*parse)(Reply&, RpxKeep), const AcctRef* paid_from = nullptr,
                      std::vector<std::string>* other_terms = nullptr) {
  const std::unique_ptr<BpPayment> answered = TheAppClass().NewBpPayment();
  if (payment == nullptr || !answered) return EBStatus::kCannotWriteRequest;
  TheAppUI().ProgressTick();

  Reply reply;
  if ((reader.*parse)(reply, RpxKeep::kYes) != RPX_RETCD::kOk) return EBStatus::kCannotApplyResponse;
  *answered << reply;
  if (!payment->IsMatchingPmt(*answered)) return EBStatus::kCannotApplyResponse;
  if (other_terms != nullptr && answered->NoCurrentRsErrors()) {
    *other_terms = RequestedTerms(*payment).OtherTermsOfReply(*answered, answered->GetPayeeName().View());
    if (!other_terms->empty()) {
      ConnLog(LogLevel::kError, "Kept payment {} as it was: the hub answered its id with another's terms",
              payment->GetTransUID());
      payment->SetCurrentRsStatus(EBStatus::kReplyOfEarlierInstruction);
      return RecordReceived(*payment);
    }
  }
  *payment << reply;
  if (paid_from != nullptr) payment->TakeNamedAccount(*paid_from);
  return RecordReceived(*payment);
}

}  // namespace

BpPayment* VisiblePayment(const OnlineInstructionList* list, int index) {
  OnlineInstruction* instruction = list != nullptr ? list->GetVisibleItem(index) : nullptr;
  return instruction != nullptr ? BpPayment::DynamicCast(*instruction) : nullptr;
}

OnlineQItemPmtBase::OnlineQItemPmtBase(OLQUEUE_ITEM_TYPE type, OETagID msg_id, Sync sync)
    : OnlineQItem(type, ServiceLetter::kBillPay, msg_id, sync) {}

void OnlineQItemPmtBase::UsePayment(BpPayment* payment) {
  m_payment = payment;
  if (payment != nullptr) SetID(payment->GetTxRegisterIDFrom());
}

void OnlineQItemPmtBase::UseNewPayment() {
  m_own_payment = TheAppClass().NewBpPayment();
  UsePayment(m_own_payment.get());
}

AcctRef OnlineQItemPmtBase::GetAcctRef() const {
  return m_payment != nullptr ? m_payment->GetAccountFrom() : kNoAccount;
}

BID OnlineQItemPmtBase::GetBillPayBID() const {
  return EBCache::AcctRefToBPBID(OnlineQItemPmtBase::GetAcctRef());
}

bool OnlineQItemPmtBase::NamesOwnPayment(std::string_view server_id) const {
  ZEBBillPay store;
  const ZEBOnlineInstruction::Found found = m_payment->FindAnswered(store, {}, server_id, /*is_news=*/false);
  return found.match == ZEBOnlineInstruction::Match::kByServerID &&
         found.id == m_payment->GetTxRegisterIDFrom();
}

bool OnlineQItemPmtBase::MatchesSSN(std::string_view user_id) const {
  return IsSameUser(user_id, EBCache::SSNFromAcctRefOrCMA(GetAcctRef()));
}

void OnlineQItemPmtBase::TakeStoredTerms() {
  BpPayment& payment = *m_payment;
  const INSTRUCTION_ACTION action = payment.GetTxAction();
  if (action == INSTRUCTION_ACTION::kAdd) return;
  ZEBBillPay store;
  const std::unique_ptr<BpPayment> stored = TheAppClass().NewBpPayment();
  if (!stored || !store.Get(payment.GetTxRegisterIDFrom(), *stored)) return;
  if (stored->GetTxAction() != action || stored->WasAcked()) return;
  std::ignore = store.Get(payment.GetTxRegisterIDFrom(), payment);
}

bool OnlineQItemPmtBase::RecordBeforeSend(std::time_t time) {
  return m_payment != nullptr && m_payment->Record(INSTRUCTION_STATE::kSent, time);
}

bool OnlineQItemPmtBase::WantsResponse(const OnlineInstruction& reply) const {
  const BpPayment* answered = reply.ReserveForOnlinePayment();
  return m_payment != nullptr && answered != nullptr && m_payment->IsMatchingPmt(*answered);
}

std::optional<std::string> OnlineQItemPmtBase::GetBankAcctID() const {
  return EBCache::BankAcctNumFromAcctRefOrCMA(GetAcctRef());
}

OnlineQItemPmt::OnlineQItemPmt(OnlineInstructionList* list, int index)
    : OnlineQItemPmt(VisiblePayment(list, index)) {}

OnlineQItemPmt::OnlineQItemPmt(BpPayment* payment)
    : OnlineQItemPmtBase(OLQUEUE_ITEM_TYPE::kPayment, OETagID::kPmtRq, Sync::kNeeded) {
  if (payment == nullptr) {
    UseNewPayment();
    return;
  }
  UsePayment(payment);

  // Every attempt goes out under the one TRNUID, so that the bank does not pay twice.
  const std::string_view uid = Trim(payment->GetTransUID());
  if (uid.empty() || uid == kUnsolicitedTransUID || !PaysThroughOFX()) return;
  if (payment->KeepsTransUIDOnOFX(ZEBBillPay().GetTxType(payment->GetTxRegisterIDFrom()))) {
    OnlineQItem::SetTransUID(payment->GetTransUID());
  }
}

bool OnlineQItemPmt::PaysThroughOFX() const {
  return EBCache::IsBankOFX(EBCache::MapBIDToHandle(GetBillPayBID()));
}

bool OnlineQItemPmt::IsPayeeKnown() const {
  return GetPayeeInfo(GetPayment()->GetPayeeName()).has_value();
}

bool OnlineQItemPmt::IsCancelPayment() const {
  return GetPayment() != nullptr && GetPayment()->IsCancelPayment();
}

bool OnlineQItemPmt::IsPaymentMod() const {
  return GetPayment() != nullptr && GetPayment()->IsPaymentMod();
}

bool OnlineQItemPmt::AddUniqueID(std::string_view uid) {
  return GetPayment() != nullptr && GetPayment()->AddUniqueID(uid);
}

bool OnlineQItemPmt::AddUniqueID(int16_t rpx_id) {
  return GetPayment() != nullptr && GetPayment()->AddUniqueID(rpx_id);
}

bool OnlineQItemPmt::operator==(const OnlineQItem& other) const {
  if (!OnlineQItem::operator==(other)) return false;
  const auto* item = dynamic_cast<const OnlineQItemPmt*>(&other);
  return item != nullptr && GetPayment() != nullptr && item->GetPayment() != nullptr &&
         GetPayment()->GetServerID() == item->GetPayment()->GetServerID();
}

bool OnlineQItemPmt::IsValidItem() {
  return GetPayment() != nullptr && !GetPayment()->HasDataValidationErrors();
}

bool OnlineQItemPmt::IsStillValidItem() {
  BpPayment* payment = GetPayment();
  if (payment == nullptr || !IsPayeeKnown()) return false;
  if (const OEString name = payment->GetPayeeName(); !payment->LoadPayeeInfo(name)) return false;
  const bool added_already = payment->GetTxAction() == INSTRUCTION_ACTION::kAdd &&
                             (payment->GetElectronicType() & local_state::kAddAcknowledged);
  return !added_already && IsValidItem();
}

UserSkipItemRetCode OnlineQItemPmt::UserSkipItem() {
  if (GetPayment() == nullptr) return UserSkipItemRetCode::kSkipItem;
  return TheAppUI().ConfirmPaymentItem(*GetPayment(), GetMultiFISessionValidate());
}

bool OnlineQItemPmt::IsProcessedInSync() {
  const BpPayment* payment = GetPayment();
  if (payment == nullptr || !PaysThroughOFX()) return false;

  const LocalState stored = payment->GetElectronicType();
  if (stored == local_state::kAddAcknowledged) return true;
  if (stored & (local_state::kDeletePending | local_state::kInquiryPending)) return false;
  // An add that the bank took is settled even if the payment has failed or been cancelled since.
  const bool is_add = payment->GetTxAction() == INSTRUCTION_ACTION::kAdd;
  if (stored & (is_add ? local_state::kAddAcknowledged : local_state::kDeleteAcknowledged)) return true;

  ZEBBillPay store;
  if (store.GetTxType(payment->GetTxRegisterIDFrom()) != 0) return false;
  if (payment->GetTxState() != INSTRUCTION_STATE::kSent) return false;
  // Whether or not the record goes, the payment must not be sent again.
  if (const std::optional<RegisterID> id = store.GetZuidByTransUID(GetTransUID())) {
    std::ignore = store.Delete(*id);
  }
  return true;
}

EBStatus OnlineQItemPmt::PrepareSendData(SendBuff& writer) {
  if (GetPayment() == nullptr) return EBStatus::kCannotWriteRequest;
  TakeStoredTerms();
  switch (GetPayment()->GetTxAction()) {
    case INSTRUCTION_ACTION::kAdd:
      return IsPayeeKnown() ? NoteWritten(writer.AddPayment(*this)) : EBStatus::kMissingRequestData;
    case INSTRUCTION_ACTION::kChange: return NoteWritten(writer.ModifyPayment(*this));
    case INSTRUCTION_ACTION::kDelete: return NoteWritten(writer.CancelPayment(*this));
    default: return EBStatus::kCannotWriteRequest;
  }
}

bool OnlineQItemPmt::ProcessBeforeBlock(RpxSendBuff& writer) {
  return writer.RpxWritePaymentBlockHeader(RemoveDashesFromAccountNumber(GetBankAcctID().value_or(""))) ==
         RPX_RETCD::kOk;
}

bool OnlineQItemPmt::ProcessAfterBlock(RpxSendBuff& writer, std::string_view block_id) {
  return writer.RpxWritePaymentBlockTrailer({std::string(block_id), GetItemCount()}) == RPX_RETCD::kOk;
}

EBStatus OnlineQItemPmt::ProcessResponse(RpxRecvBuff& reader) {
  TheAppUI().SetProgressTextByID(TextId::kProgressPayments, GetAcctRef());
  if (GetPayment() == nullptr) {
    SetDownloadStatus(EBStatus::kCannotWriteRequest);
    return GetDownloadStatus();
  }
  const RequestedTerms requested(*GetPayment());
  // The hub answers in a block of the account that it paid from, which may not be the one asked for.
  const std::string& block = reader.GetPaymentBlock();
  const bool elsewhere =
      !block.empty() && !NamesSameAccount(RemoveDashesFromAccountNumber(GetBankAcctID().value_or("")), block);
  const AcctRef paid_from = elsewhere ? PaymentAccountNamed(block) : kNoAccount;
  const bool is_new = GetPayment()->GetTxAction() == INSTRUCTION_ACTION::kAdd &&
                      !(GetPayment()->GetElectronicType() & local_state::kAddAcknowledged);
  SetDownloadStatus(TakeRpxReply(GetPayment(), reader, &RpxRecvBuff::GetPaymentResponse,
                                 elsewhere ? &paid_from : nullptr, is_new ? &m_differences : nullptr));
  if (GetDownloadStatus() == EBStatus::kOk && GetPayment()->NoCurrentRsErrors()) {
    m_differences = requested.DifferencesIn(*GetPayment());
    m_cancelled_unasked = !m_differences.empty() && GetPayment()->IsCancelPayment() &&
                          requested.Action() != INSTRUCTION_ACTION::kDelete;
  }
  return GetDownloadStatus();
}

EBStatus OnlineQItemPmt::ProcessResponse(OEDataObj& response) {
  if (GetPayment() == nullptr) return FinishWith(EBStatus::kCannotWriteRequest);
  const auto* transaction = response.As<OETransRs>();
  if (transaction == nullptr) return EBStatus::kUnexpectedResponse;
  TheAppUI().SetProgressTextByID(TextId::kProgressPayments, GetAcctRef());

  EBStatus status = MapStatusOf(response);
  if (!IsSameTransUID(transaction->GetTransUserID(), GetTransUID())) {
    status = EBStatus::kCannotApplyResponse;
  } else if (status != EBStatus::kOk) {
    status = GetPayment()->MeaningOfRefusal(status);
    RecordRefusal(status);
  } else if (const OEDataObj* answer = transaction->GetActualTrans()) {
    status = TakeAnswer(*answer);
  } else {
    return EBStatus::kCannotApplyResponse;
  }

  TheAppUI().ProgressTick();
  GetPayment()->SetCurrentRsStatus(status);
  FinishWith(status);
  return EBStatus::kOk;
}

void OnlineQItemPmt::RecordRefusal(EBStatus status) {
  BpPayment& payment = *GetPayment();
  ZEBBillPay store;
  const bool is_own = payment.LoadAnswered(store, GetTransUID(), {}, /*is_news=*/false).match ==
                      ZEBOnlineInstruction::Match::kOwn;
  if (!is_own || !PaysThroughOFX()) return;
  payment.SetTxAction(INSTRUCTION_ACTION::kAdd);
  payment.SetCurrentRsStatus(status);
  // Unless this is stored, the payment stays unanswered, and the next run learns the same under its TRNUID.
  std::ignore = RecordReceived(payment);
  std::ignore = store.Put(payment);
  ZEBOnlineInstruction::SetCacheDirty();
}

// An item made for an answer that no request of this run bore takes it as news, and reads the payment that
// it is about; one that is not stored takes the answer's identifiers. The item's own answer must be about its
// own payment.
ZEBOnlineInstruction::Match OnlineQItemPmt::FindStoredPayment(const OEDataObj& answer) {
  using Match = ZEBOnlineInstruction::Match;
  BpPayment& payment = *GetPayment();
  const OEString& server_id = answer.TextOf(OETagID::kSrvrTid);
  ZEBBillPay store;
  const bool is_new = answer.GetType() == OETagID::kPmtRs;
  const auto* details = answer.As<OEPaymentRsBase>();
  if (!IsReceivedOnly()) {
    // The payee that the answer names says whether it is this payment's at all.
    const std::unique_ptr<OnlineInstruction> terms = is_new ? store.NewOnlineInstruction() : nullptr;
    BpPayment* const answered = terms != nullptr ? BpPayment::DynamicCast(*terms) : nullptr;
    if (answered != nullptr && details != nullptr) {
      answered->SetPaymentInfo(details->GetPaymentInfo(), BpPayment::InfoSource::kPaymentResponse);
    }
    const ZEBOnlineInstruction::Found found = payment.FindAnswered(
        store, GetTransUID(), server_id, /*is_news=*/false, /*gives_terms=*/false, answered);
    const Match match = found.match;
    m_gives_way = found.gives_way;
    if (match == Match::kClash) return match;
    const bool is_add = payment.GetTxAction() == INSTRUCTION_ACTION::kAdd;
    return is_add || NamesOwnPayment(server_id) ? Match::kOwn : Match::kClash;
  }
  // The payment's account says at which bank, and whose, to look; news of a new payment gives its terms.
  if (details != nullptr && !server_id.IsEmpty()) {
    payment.SetPaymentInfo(details->GetPaymentInfo(),
                           is_new ? BpPayment::InfoSource::kPaymentResponse : BpPayment::InfoSource::kOther);
  }
  const ZEBOnlineInstruction::Found found =
      payment.LoadAnswered(store, GetTransUID(), server_id, /*is_news=*/true, is_new);
  const Match match = found.match;
  m_gives_way = found.gives_way;
  if (match != Match::kNew && match != Match::kBeside) return match;
  if (match == Match::kNew && payment.LoadPaymentByRpxServerID(server_id)) return Match::kByServerID;

  payment.SetServerID(server_id);
  if (GetTransUID() != kUnsolicitedTransUID) payment.SetTransUID(GetTransUID());
  if (found.is_misnumbered) payment.SetAnsweredUnder(GetTransUID());
  if (!found.may_answer.empty()) payment.SetMayAnswer(found.may_answer);
  // Nothing else here says whose it is, and its server id is theirs.
  if (payment.HasNoMatchingAccount()) payment.TakeReporter();
  return match;
}

EBStatus OnlineQItemPmt::TakeAnswer(const OEDataObj& answer) {
  using Match = ZEBOnlineInstruction::Match;
  BpPayment& payment = *GetPayment();
  const Match found = FindStoredPayment(answer);
  // News of another payment under a server id that a record here holds is listed beside that one.
  const bool is_beside = found == Match::kBeside;
  if (found == Match::kClash || found == Match::kForeign || is_beside) {
    ConnLog(LogLevel::kError, "Passed over a payment {} under the TRNUID {}, which is another payment's",
            answer.TextOf(OETagID::kSrvrTid), GetTransUID());
    m_anothers = DescribeAnswer(answer);
    ZEBBillPay store;
    m_named = NamedRecordOf(store, payment, answer.TextOf(OETagID::kSrvrTid));
    if (!is_beside) {
      // The bank's true answer to this one clashes with another record, but it still settles the record that
      // only its answer misnumbered made.
      m_given_way = GiveWay(store, m_gives_way, answer.TextOf(OETagID::kSrvrTid));
      return EBStatus::kAnswerForAnotherInstruction;
    }
  }
  const bool known = found == Match::kOwn || found == Match::kByServerID;

  if (const auto* cancelled = answer.As<OEPaymentCancelRs>()) {
    payment.SetTxAction(INSTRUCTION_ACTION::kDelete);
    *this << *cancelled;
    if (!known) return EBStatus::kUnexpectedResponse;
  } else if (const auto* changed = answer.As<OEPaymentModifyRs>()) {
    const RequestedTerms requested(payment);
    payment.SetTxAction(INSTRUCTION_ACTION::kChange);
    *this << *changed;
    NoteDifferences(requested);
    ApplyProcessingCode();
  } else if (const auto* added = answer.As<OEPaymentRs>()) {
    const RequestedTerms requested(payment);
    payment.SetTxAction(INSTRUCTION_ACTION::kAdd);
    *this << *added;
    payment.SetCheckNumber(LeadingNumber(added->GetCheckNum()));
    NoteDifferences(requested);
    ApplyProcessingCode();
  } else {
    return EBStatus::kUnexpectedResponse;
  }
  // The record that the bank's misnumbered answer made goes before this one takes its server id.
  ZEBBillPay store;
  m_given_way = GiveWay(store, m_gives_way, answer.TextOf(OETagID::kSrvrTid));
  const EBStatus recorded = RecordAccepted(payment);
  return is_beside && recorded == EBStatus::kOk ? EBStatus::kAnswerForAnotherInstruction : recorded;
}

// Only an answer to this run's own request acknowledges it; one that a synchronisation brings is news.
void OnlineQItemPmt::NoteDifferences(const RequestedTerms& requested) {
  if (!IsReceivedOnly()) m_differences = requested.DifferencesIn(*GetPayment());
}

// A payment that failed or was cancelled at the bank leaves the host's register as a deletion.
void OnlineQItemPmt::ApplyProcessingCode() {
  BpPayment& payment = *GetPayment();
  const OEProcCode code = payment.GetPaymentPrcCode();
  if (code != OEProcCode::kNoFundsOn && code != OEProcCode::kFailedOn && code != OEProcCode::kCanceledOn) {
    return;
  }
  if (IsReceivedOnly()) {
    payment.SetCurrentRsStatus(EBStatus::kOk);
    std::ignore = RecordReceived(payment);  // The deletion is recorded next, and that result counts.
  }
  payment.SetTxAction(INSTRUCTION_ACTION::kDelete);
}

void OnlineQItemPmt::operator>>(OEPaymentRq& request) {
  *GetPayment() >> request;
}

void OnlineQItemPmt::operator>>(OEPaymentModifyRq& request) {
  *GetPayment() >> request;
}

void OnlineQItemPmt::operator>>(OEPaymentCancelRq& request) {
  *GetPayment() >> request;
}

void OnlineQItemPmt::operator<<(const OEPaymentRs& response) {
  *GetPayment() << response;
}

void OnlineQItemPmt::operator<<(const OEPaymentModifyRs& response) {
  *GetPayment() << response;
}

void OnlineQItemPmt::operator<<(const OEPaymentCancelRs& response) {
  *GetPayment() << response;
}

OnlineQItemPmtInq::OnlineQItemPmtInq(OnlineInstructionList* list, int index)
    : OnlineQItemPmtBase(OLQUEUE_ITEM_TYPE::kPaymentInquiry, OETagID::kPmtInqRq, Sync::kNotNeeded) {
  if (list == nullptr) {
    UseNewPayment();
  } else {
    UsePayment(VisiblePayment(list, index));
  }
}

bool OnlineQItemPmtInq::IsValidItem() {
  return GetPayment() != nullptr && !GetPayment()->HasRequestValidationErrors();
}

EBStatus OnlineQItemPmtInq::PrepareSendData(SendBuff& writer) {
  if (GetPayment() == nullptr) return EBStatus::kCannotWriteRequest;
  TakeStoredTerms();
  if (writer.AddPaymentInquiry(*this) != RPX_RETCD::kOk) return EBStatus::kMissingRequestData;
  FileAdded(true);
  return EBStatus::kOk;
}

EBStatus OnlineQItemPmtInq::ProcessResponse(RpxRecvBuff& reader) {
  TheAppUI().SetProgressTextByID(TextId::kProgressInquiries, GetAcctRef());
  if (GetPayment() == nullptr) return FinishWith(EBStatus::kCannotWriteRequest);
  const RequestedTerms payments(*GetPayment());
  SetDownloadStatus(TakeRpxReply(GetPayment(), reader, &RpxRecvBuff::GetInquiryResponse));
  if (GetDownloadStatus() == EBStatus::kOk && GetPayment()->NoCurrentRsErrors()) {
    m_differences = payments.OtherTermsOfInquiry(*GetPayment());
  }
  return GetDownloadStatus();
}

EBStatus OnlineQItemPmtInq::ProcessResponse(OEDataObj& response) {
  if (GetPayment() == nullptr) return FinishWith(EBStatus::kCannotWriteRequest);
  const EBStatus status = MapStatusOf(response);
  FinishWith(status != EBStatus::kOk ? status : TakeAnswer(response.ChildOfClass<OEPaymentInquiryRs>()));
  return EBStatus::kOk;
}

// An inquiry is about the payment of its server id, which is the only identifier that the answer gives.
EBStatus OnlineQItemPmtInq::TakeAnswer(const OEPaymentInquiryRs* answer) {
  if (answer == nullptr) return EBStatus::kUnexpectedResponse;
  BpPayment& payment = *GetPayment();
  ZEBBillPay store;
  const OEString server_id = answer->GetServerTransactionID();
  if (!IsReceivedOnly()) {
    if (!NamesOwnPayment(server_id)) {
      ConnLog(LogLevel::kError,
              "Passed over an inquiry's answer for {}, which is not the payment asked about", server_id);
      m_anothers = server_id.Str();
      return EBStatus::kAnswerForAnotherInstruction;
    }
  } else {
    // Without a stored payment the answer itself is all that there is to record.
    std::ignore = payment.LoadAnswered(store, {}, server_id, /*is_news=*/false);
  }
  payment << *answer;
  return RecordAccepted(payment);
}

void OnlineQItemPmtInq::operator>>(OEPaymentInquiryRq& request) {
  *GetPayment() >> request;
}

}  // namespace zentor
