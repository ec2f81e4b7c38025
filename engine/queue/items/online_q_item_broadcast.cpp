#include "engine/queue/items/online_q_item_broadcast.h"

#include <ctime>

#include "engine/host/app_file_class.h"
#include "engine/host/globals.h"
#include "engine/host/host_text.h"
#include "engine/protocol/rpx/rpx_recv_buff.h"
#include "engine/queue/items/online_q_item_hb_email.h"
#include "engine/queue/online_summary.h"
#include "engine/session/error_text.h"
#include "engine/store/messages/zeb_message.h"
#include "platform/ofx/objects/oe_mail.h"

namespace zentor {
namespace {

// An RPX broadcast has a record of its own kind; an OFX one is kept as bank mail.
std::optional<TimeValue> TimeOfStoredMessage(uint32_t id) {
  ZEBMessage store;
  if (EbBroadcastMessage broadcast; store.Get(id, broadcast)) return broadcast.time;
  if (EbHBMessage mail; store.Get(id, mail)) return mail.creation_time;
  return std::nullopt;
}

}  // namespace

OnlineQItemBroadcast::OnlineQItemBroadcast(uint32_t message_id, BID bid)
    : OnlineQItem(OLQUEUE_ITEM_TYPE::kBroadcast, ServiceLetter::kBanking, OETagID::kNone, Sync::kNeeded),
      m_bid(bid) {
  SetID(message_id);
}

EBStatus OnlineQItemBroadcast::ProcessWithoutReply() {
  return FinishWith(EBStatus::kOk);
}

EBStatus OnlineQItemBroadcast::ProcessResponse(RpxRecvBuff& reader) {
  RPX_BROADCAST_INFO record;
  if (reader.GetBroadcast(record, RpxKeep::kNo) != RPX_RETCD::kOk) {
    return FinishWith(EBStatus::kUnreadableRecord);
  }

  SetID(TheAppFileClass().GetNextMessageID());
  const EbBroadcastMessage message{.status = EbBroadcastMessage::kReceived,
                                   .receipt_time = std::time(nullptr),
                                   .number = record.message_id,
                                   .time = record.time,
                                   .text = record.text};
  return FinishWith(ZEBMessage().Put(GetID(), message) ? EBStatus::kOk : EBStatus::kCannotStore);
}

EBStatus OnlineQItemBroadcast::ProcessResponse(OEDataObj& response) {
  if (const EBStatus status = MapStatusOf(response); status != EBStatus::kOk) {
    FinishWith(status);
    return EBStatus::kOk;
  }
  const auto* answer = response.ChildOf<OEMailRs>(OETagID::kMailRs);
  if (answer == nullptr || answer->GetMail() == nullptr) {
    MarkProcessed(true);
    return EBStatus::kUnexpectedResponse;
  }

  SetID(TheAppFileClass().GetNextMessageID());
  EbHBMessage message = ReceivedMessageOf(*answer->GetMail());
  message.message_id = GetID();
  message.bid = m_bid;
  message.account_number = CopyHostString(TextId::kAccountTypeUnknown, kMessageAccountWidth);
  message.routing_number = CopyHostString(TextId::kMailUnknownRoutingNumber, kMessageRoutingWidth);
  FinishWith(ZEBMessage().Put(GetID(), message) ? EBStatus::kOk : EBStatus::kCannotStore);
  return EBStatus::kOk;
}

void OnlineQItemBroadcast::AddToSummary(OnlineSummary& summary) {
  if (const std::optional<TimeValue> time = TimeOfStoredMessage(GetID())) {
    summary.List(SummaryCategory::kBroadcasts)
        .AddEntry(FillText(TextId::kBroadcastReceived, TimeToShortString(*time)));
  }
  const EBStatus status = GetDownloadStatus();
  if (status == EBStatus::kCannotStore) summary.Errors().AddEntry(BuildOnlineErrorText(status));
  if (status == EBStatus::kBankGeneralError) {
    summary.Errors().AddToCount();
    AddFIErrorToSummary(summary.Errors(), "");
  }
}

}  // namespace zentor
