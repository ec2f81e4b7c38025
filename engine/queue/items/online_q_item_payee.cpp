#include "engine/queue/items/online_q_item_payee.h"

#include "engine/host/app_ui.h"
#include "engine/host/globals.h"
#include "engine/host/host_text.h"
#include "engine/protocol/send_buff.h"
#include "engine/queue/online_summary.h"
#include "engine/session/session_error.h"
#include "engine/session/status_text.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/ofx/objects/oe_envelopes.h"
#include "platform/ofx/objects/oe_payees.h"

namespace zentor {

OnlineQItemPayee::OnlineQItemPayee(const BpPayee& payee, BID bid, std::string_view user_id)
    : OnlineQItemPayee(bid, user_id) {
  m_sent_payee = payee;
  OnlineQItem::SetMsgID(OETagID::kPayeeRq);
  SetID(static_cast<uint32_t>(payee.GetClientUID()));
}

OnlineQItemPayee::OnlineQItemPayee(BID bid, std::string_view user_id)
    : OnlineQItem(OLQUEUE_ITEM_TYPE::kPayee, ServiceLetter::kAny, OETagID::kNone, Sync::kNeeded),
      m_bid(bid),
      m_user_id(user_id) {}

bool OnlineQItemPayee::operator==(const OnlineQItem& other) const {
  const auto* item = dynamic_cast<const OnlineQItemPayee*>(&other);
  return item != nullptr && OnlineQItem::operator==(other) && m_bid == item->m_bid &&
         m_user_id == item->m_user_id && m_sent_payee == item->m_sent_payee &&
         m_response_payee == item->m_response_payee;
}

UserSkipItemRetCode OnlineQItemPayee::UserSkipItem() {
  return UserSkipItemRetCode::kSendAnyway;
}

EBStatus OnlineQItemPayee::PrepareSendData(SendBuff& writer) {
  if (!m_sent_payee) return EBStatus::kCannotWriteRequest;
  if (m_sent_payee->NeedToAddAtBank(m_bid, m_user_id)) return NoteWritten(writer.AddPayee(*this));
  if (m_sent_payee->NeedToModifyAtBank(m_bid, m_user_id)) return NoteWritten(writer.ModifyPayee(*this));
  if (m_sent_payee->NeedToDeleteAtBank(m_bid, m_user_id)) return NoteWritten(writer.DeletePayee(*this));
  return EBStatus::kCannotWriteRequest;
}

EBStatus OnlineQItemPayee::ProcessResponse(OEDataObj& response) {
  m_response_payee.emplace();
  TheAppUI().SetProgressTextByID(TextId::kProgressPayees, GetAcctRef());

  EBStatus status = MapStatusOf(response);
  const auto* transaction = response.As<OETransRs>();
  if (status != EBStatus::kOk) {
    m_fi_text = m_response_payee->ProcessFailedRs(SentPayee(), m_bid, m_user_id);
    SessionError::TheSessionError().SetAbortFlag(true);
  } else if (transaction == nullptr || transaction->GetActualTrans() == nullptr) {
    status = EBStatus::kUnexpectedResponse;
  } else {
    status = TakeAnswer(*transaction->GetActualTrans(), transaction->GetTransUserID());
  }
  TheAppUI().ProgressTick();
  FinishWith(status);
  return EBStatus::kOk;
}

EBStatus OnlineQItemPayee::TakeAnswer(const OEDataObj& answer, std::string_view trans_uid) {
  if (const auto* added = answer.As<OEPayeeRs>()) return TakeAddResponse(*added);
  if (const auto* deleted = answer.As<OEPayeeDeleteRs>()) {
    *this << *deleted;
    return m_response_payee->ProcessDeleteRs(SentPayee());
  }
  if (const auto* modified = answer.As<OEPayeeModifyRs>()) {
    using ChangedBy = BpPayee::ChangedBy;
    *this << *modified;
    const bool was_asked_for = !trans_uid.empty() && trans_uid != kUnsolicitedTransUID;
    const ChangedBy by =
        was_asked_for && !m_sent_payee ? ChangedBy::kAnotherClient : ChangedBy::kThisClientOrTheServer;
    return m_response_payee->ProcessModifyRs(SentPayee(), by).status;
  }
  return EBStatus::kUnexpectedResponse;
}

EBStatus OnlineQItemPayee::TakeAddResponse(const OEPayeeRs& response) {
  *this << response;
  const bool renumbered = m_response_payee->RenumberMatchedPayee(response);
  const BpPayee::Agreement agreement = m_response_payee->IsNewFromPayeeRs(response);
  if (agreement == BpPayee::Agreement::kAgrees && !m_sent_payee) return EBStatus::kOk;

  const BpPayee::MergeResult merged = m_response_payee->ProcessAddRs(SentPayee());
  if (merged.status == EBStatus::kOk && !m_sent_payee && agreement == BpPayee::Agreement::kDiffers &&
      (merged.added || renumbered)) {
    NotifyClientNewPayee(*m_response_payee, OETagID::kPayeeRs);
  }
  return merged.status;
}

void OnlineQItemPayee::AddToSummary(OnlineSummary& summary) {
  const EBStatus status = GetDownloadStatus();
  // The server will not send a payee again that could not be stored, so that is told even though nobody
  // asked.
  if (status == EBStatus::kOk || (!m_sent_payee && status != EBStatus::kCannotStore)) return;

  const std::string bank_name = EBCache::MapBIDToBankName(m_bid).value_or("");
  const BpPayee payee = m_sent_payee.value_or(m_response_payee.value_or(BpPayee()));
  SummaryList& errors = summary.Errors();
  errors.AddEntry(FormatText(TextId::kPayeeRefused, bank_name, payee.GetStandardName().Str()));
  errors.AddParagraph(DODGS(TextId::kPayeeRefusedAdvice));
  if (IsExplainedByBank(status)) AddFIErrorToSummary(errors, bank_name);
}

void OnlineQItemPayee::operator>>(OEPayeeRq& request) {
  if (m_sent_payee) m_sent_payee->FillPayeeRq(request, m_bid, m_user_id);
}

void OnlineQItemPayee::operator>>(OEPayeeDeleteRq& request) {
  if (m_sent_payee) m_sent_payee->FillPayeeDeleteRq(request, m_bid, m_user_id);
}

void OnlineQItemPayee::operator>>(OEPayeeModifyRq& request) {
  if (m_sent_payee) m_sent_payee->FillPayeeModifyRq(request, m_bid, m_user_id);
}

void OnlineQItemPayee::operator<<(const OEPayeeRs& response) {
  m_response_payee.emplace().MergePayeeRs(response, m_bid, m_user_id);
}

void OnlineQItemPayee::operator<<(const OEPayeeDeleteRs& response) {
  m_response_payee.emplace().MergeDeleteRs(response, m_bid, m_user_id);
}

void OnlineQItemPayee::operator<<(const OEPayeeModifyRs& response) {
  m_response_payee.emplace().MergeModifyRs(response, m_bid, m_user_id);
}

}  // namespace zentor
