#include "engine/queue/items/online_q_item_hb_email.h"

#include <ctime>
#include <utility>

#include "engine/core/log_mask.h"
#include "engine/host/host_text.h"
#include "engine/protocol/ofx/ofx_accounts.h"
#include "engine/protocol/ofx/ofx_maps.h"
#include "engine/protocol/rpx/rpx_recv_buff.h"
#include "engine/protocol/send_buff.h"
#include "engine/queue/items/summary_text.h"
#include "engine/queue/online_summary.h"
#include "engine/session/error_text.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/ofx/objects/oe_mail.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

EbHBMessage NewReceivedMessage() {
  EbHBMessage message;
  message.status = MessageStatus::kReceived;
  message.receipt_time = std::time(nullptr);
  return message;
}

EbHBMessage ReceivedMessageOf(const RPX_HBEMAIL_INFO& record) {
  EbHBMessage message = NewReceivedMessage();
  message.user_id = record.user_id;
  message.creation_time = record.time;
  message.account_number = record.account_number;
  message.routing_number = record.routing_number;
  message.account_code = record.message_field;
  message.subject = record.subject;
  message.body = record.body;
  message.from = record.from;
  message.to = record.to;
  return message;
}

}  // namespace

EbHBMessage ReceivedMessageOf(const OEMail& mail) {
  EbHBMessage message = NewReceivedMessage();
  message.user_id = Cut(mail.GetUserId(), kMessageUserIDWidth);
  message.creation_time = OEDateTimeToTime(mail.GetDateTimeCreated()).value_or(0);
  // A bank's words may quote a PIN, and are kept and shown only masked.
  message.subject = OEString(LogMask::Received(mail.GetSubject().View()));
  message.body = OEString(LogMask::Received(mail.GetMessageBody().View()));
  message.from = mail.GetFrom();
  message.to = mail.GetTo();
  return message;
}

OnlineQItemHBEmail::OnlineQItemHBEmail(uint32_t message_id)
    : OnlineQItemEmail(OLQUEUE_ITEM_TYPE::kBankEmail, ServiceLetter::kBanking, OETagID::kBankMailRq,
                       message_id) {}

AcctRef OnlineQItemHBEmail::GetAcctRef() const {
  const EbHBMessage* message = GetEmailMessage();
  if (message == nullptr) return kNoAccount;

  // Mail about a card carries no routing number.
  const bool any_routing = message->account_type == EBAccountType::kCreditCard;
  const BID bank = EBCache::GetBIDcontextForProcessingOFX();
  const AcctRef account =
      bank != kNoBID
          ? EBCache::GetFirstAcctRef(bank, message->routing_number, message->account_number, any_routing, {})
          : EBCache::GetFirstAcctRef(message->routing_number, message->account_type, message->account_number,
                                     any_routing, {});
  return account == kAccountNotFound ? kNoAccount : account;
}

EBStatus OnlineQItemHBEmail::PrepareSendData(SendBuff& writer) {
  return NoteWritten(writer.AddHBEmail(*this));
}

EBStatus OnlineQItemHBEmail::ProcessResponse(RpxRecvBuff& reader) {
  RPX_HBEMAIL_INFO record;
  const RPX_RETCD read = reader.GetHBEmail(record, RpxKeep::kNo);
  if (read == RPX_RETCD::kOk) {
    SetDownloadStatus(StoreForBank(ReceivedMessageOf(record),
                                   EBCache::BankNameFromInfo(record.routing_number, record.account_number)));
  } else {
    SetDownloadStatus(read == RPX_RETCD::kBadRecord ? EBStatus::kNoUsableResponse : RPXToEB(read));
  }
  return EBStatus::kOk;
}

EBStatus OnlineQItemHBEmail::ProcessResponse(OEDataObj& response) {
  const EBStatus status = MapStatusOf(response);
  if (IsReceivedOnly()) {
    if (status != EBStatus::kOk) {
      FinishWith(status);
    } else {
      // The bank's copy of a message of ours whose answer was lost.
      FinishWith(TakeWaitingMessage() ? Acknowledge()
                                      : Receive(response.ChildOf<OEBankMailRs>(OETagID::kBankMailRs)));
    }
    return EBStatus::kOk;
  }
  if (status != EBStatus::kOk) {
    MarkProcessed(true);
    return status;
  }
  FinishWith(Acknowledge());
  return EBStatus::kOk;
}

EBStatus OnlineQItemHBEmail::Receive(const OEBankMailRs* answer) {
  if (answer == nullptr || answer->GetMail() == nullptr) return EBStatus::kUnexpectedResponse;
  EbHBMessage message = ReceivedMessageOf(*answer->GetMail());
  const OEBankOrCCAccount* about = answer->GetBankAccountFrom();
  if (about != nullptr) {
    message.account_number = Cut(about->GetAccountID(), kMessageAccountWidth);
    message.account_type = MapOEToEBAcctType(about->GetAccountType());
    message.SetIDFromAcctInfo(about->GetBankID());
  }

  const bool card = about != nullptr && about->IsCard();
  const AcctRef account =
      AcctRefFromOEAccount(about, card ? kNoBID : EBCache::GetBIDcontextForProcessingOFX());
  const std::optional<EBCache::AcctBank> bank = EBCache::AcctRefToBank(account);
  return StoreForBank(std::move(message), bank ? std::optional(bank->bank_name) : std::nullopt);
}

EBStatus OnlineQItemHBEmail::StoreForBank(EbHBMessage message, const std::optional<std::string>& bank_name) {
  if (!bank_name) {
    m_unknown_account = message.account_number;
    return EBStatus::kMailBankUnknown;
  }
  message.fid = EBCache::MapBankNameToFID(*bank_name);
  message.bid = EBCache::MapBankNameToBID(*bank_name);
  return StoreReceived(std::move(message));
}

void OnlineQItemHBEmail::AddToSummary(OnlineSummary& summary) {
  SummaryList& errors = summary.Errors();
  switch (const EBStatus status = GetDownloadStatus()) {
    case EBStatus::kOk: break;
    case EBStatus::kMailBankUnknown:
      return errors.AddEntry(StatusTextAbout(status, m_unknown_account, kNoBID));
    case EBStatus::kBufferError:
    case EBStatus::kCannotStore: return errors.AddEntry(BuildOnlineErrorText(status));
    case EBStatus::kBankGeneralError:
      errors.AddToCount();
      return AddFIErrorToSummary(errors, NameOfBank(EBCache::GetBIDcontextForProcessingOFX()));
    default: return;
  }

  const EbHBMessage* message = GetEmailMessage();
  if (message == nullptr) return;
  if (message->status == MessageStatus::kSent) {
    summary.List(SummaryCategory::kMailSent)
        .AddEntry(FillText(TextId::kBankMailSent, message->to, message->subject));
  } else if (message->status == MessageStatus::kReceived) {
    summary.List(SummaryCategory::kMailReceived)
        .AddEntry(
            FillText(TextId::kBankMailReceived, TimeToShortString(message->creation_time), message->from));
  }
}

}  // namespace zentor
