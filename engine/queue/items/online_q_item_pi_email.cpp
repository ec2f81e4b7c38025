#include "engine/queue/items/online_q_item_pi_email.h"

#include <utility>

#include "engine/core/log_mask.h"
#include "engine/host/app_class.h"
#include "engine/host/globals.h"
#include "engine/host/host_text.h"
#include "engine/protocol/rpx/rpx_recv_buff.h"
#include "engine/protocol/send_buff.h"
#include "engine/queue/instructions/bp_payment.h"
#include "engine/queue/items/summary_text.h"
#include "engine/queue/online_summary.h"
#include "engine/session/error_text.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/instructions/zeb_bill_pay.h"
#include "platform/ofx/objects/oe_mail.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

// The answering user's payment with that server id at the responding bank, or null.
std::unique_ptr<BpPayment> LoadStoredPayment(std::string_view server_id) {
  std::unique_ptr<BpPayment> payment = TheAppClass().NewBpPayment();
  ZEBBillPay store;
  const bool found = payment && payment->LoadAnswered(store, {}, server_id, /*is_news=*/false).match ==
                                    ZEBOnlineInstruction::Match::kByServerID;
  return found ? std::move(payment) : nullptr;
}

void CopyPaymentInfo(const OEPaymentInfo& info, EbPIMessage& message) {
  OEPrecisionInteger amount = info.GetTransactionAmount();
  amount.Decimal(kCentDecimals);
  message.amount = amount.GetOESLong();
  message.pay_account = info.GetPayAcct();
  message.due_date = OEDateTimeToDate(info.GetDateDue());
  message.payee_id = LeadingNumber(info.GetPayeeId());
  if (const OEPayee* payee = info.GetPayee()) message.payee_name = payee->GetName();
  if (const OEAccount* account = info.GetBankAcctFrom()) message.account_number = account->GetAccountID();
}

}  // namespace

OnlineQItemPIEmail::OnlineQItemPIEmail(uint32_t message_id)
    : OnlineQItemEmail(OLQUEUE_ITEM_TYPE::kPaymentEmail, ServiceLetter::kBillPay, OETagID::kPmtMailRq,
                       message_id) {}

AcctRef OnlineQItemPIEmail::GetAcctRef() const {
  if (GetEmailMessage() == nullptr) return kNoAccount;
  return EBCache::GetFirstBankPOLAcctWithAcctNum(m_message.account_number);
}

EBStatus OnlineQItemPIEmail::PrepareSendData(SendBuff& writer) {
  return NoteWritten(writer.AddPIEmail(*this));
}

EBStatus OnlineQItemPIEmail::ProcessResponse(RpxRecvBuff& reader) {
  BpPayee payee;
  RPX_PIEMAIL_INFO record{.payee = &payee};
  if (const RPX_RETCD read = reader.GetPIEmail(record, RpxKeep::kNo); read != RPX_RETCD::kOk) {
    SetDownloadStatus(read == RPX_RETCD::kBadRecord ? EBStatus::kNoUsableResponse : RPXToEB(read));
    return GetDownloadStatus();
  }
  SetDownloadStatus(StoreReceived({.user_id = record.user_id,
                                   .creation_time = record.time,
                                   .trans_id = record.trans_uid,
                                   .check_number = record.check_number,
                                   .account_number = record.bank_account_id,
                                   .due_date = record.date,
                                   .amount = record.amount,
                                   .subject = record.subject,
                                   .body = record.body,
                                   .from = record.from,
                                   .to = record.to,
                                   .payee_name = payee.GetName().Str()}));
  return GetDownloadStatus();
}

EBStatus OnlineQItemPIEmail::ProcessResponse(OEDataObj& response) {
  // A message that the bank refused stays unsent.
  if (const EBStatus status = MapStatusOf(response); status != EBStatus::kOk || !IsReceivedOnly()) {
    FinishWith(status != EBStatus::kOk ? status : Acknowledge());
    return EBStatus::kOk;
  }

  // The bank's copy of a message of ours whose answer was lost.
  if (TakeWaitingMessage()) {
    FinishWith(Acknowledge());
    return EBStatus::kOk;
  }
  MarkProcessed(true);
  const auto* answer = response.ChildOf<OEPaymentMailRs>(OETagID::kPmtMailRs);
  if (answer == nullptr) return EBStatus::kUnexpectedResponse;
  if (answer->GetMail() == nullptr) return EBStatus::kMissingElements;
  SetDownloadStatus(Receive(*answer));
  return EBStatus::kOk;
}

EBStatus OnlineQItemPIEmail::Receive(const OEPaymentMailRs& answer) {
  const OEMail& mail = *answer.GetMail();
  EbPIMessage message{.user_id = std::string(Cut(mail.GetUserId(), kMessageUserIDWidth)),
                      .creation_time = OEDateTimeToTime(mail.GetDateTimeCreated()).value_or(0),
                      .trans_id = LeadingNumber(answer.GetServerTransactionID()),
                      // A bank's words may quote a PIN, and are kept and shown only masked.
                      .subject = LogMask::Received(mail.GetSubject().View()),
                      .body = LogMask::Received(mail.GetMessageBody().View()),
                      .from = mail.GetFrom().Str(),
                      .to = mail.GetTo().Str()};

  OEPaymentInfo stored_info;
  if (const std::unique_ptr<BpPayment> payment = LoadStoredPayment(answer.GetServerTransactionID())) {
    if (answer.GetPaymentInfo() == nullptr) payment->GetPaymentInfo(stored_info);
    message.register_id = payment->GetTxRegisterIDFrom();
    message.check_number = payment->GetCheckNumber();
  }
  const OEPaymentInfo& info = answer.GetPaymentInfo() != nullptr ? *answer.GetPaymentInfo() : stored_info;
  if (info.GetBankAcctFrom() == nullptr) return EBStatus::kOk;  // Messages are filed by their account.
  CopyPaymentInfo(info, message);
  return StoreReceived(std::move(message));
}

void OnlineQItemPIEmail::AddToSummary(OnlineSummary& summary) {
  const EBStatus status = GetDownloadStatus();
  // Unanswered, as when the synchronisation brought the bank's copy of the message, which speaks for it.
  if (status == EBStatus::kNoResultYet) return;
  if (status != EBStatus::kOk && status != EBStatus::kNoUsableResponse) {
    summary.Errors().AddEntry(BuildOnlineErrorText(status, GetAcctRef()));
    AddFIErrorToSummary(summary.Errors(), NameOfBank(EBCache::AcctRefToBPBID(GetAcctRef())));
    return;
  }

  const EbPIMessage* message = GetEmailMessage();
  if (message == nullptr) return;
  const auto add = [&](SummaryCategory category, TextId text) {
    summary.List(category).AddEntry(
        FillText(text, message->subject, TimeToShortString(message->creation_time)));
  };
  if (message->status == MessageStatus::kSent) {
    add(SummaryCategory::kPaymentMailSent, TextId::kPaymentMailSent);
  }
  if (message->status == MessageStatus::kReceived) {
    add(SummaryCategory::kPaymentMailReceived, TextId::kPaymentMailReceived);
  }
}

}  // namespace zentor
