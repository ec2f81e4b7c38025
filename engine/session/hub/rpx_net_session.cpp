#include "engine/session/hub/rpx_net_session.h"

#include <chrono>
#include <cstdint>
#include <thread>
#include <utility>

#include "engine/core/conversions.h"
#include "engine/host/app_util.h"
#include "engine/host/host_text.h"
#include "engine/host/text_id.h"
#include "engine/protocol/rpx/rpx_files.h"
#include "engine/protocol/rpx/rpx_log.h"
#include "engine/protocol/rpx/rpx_recv_buff.h"
#include "engine/protocol/rpx/rpx_send_buff.h"
#include "engine/queue/instructions/bp_payment.h"
#include "engine/queue/instructions/ol_xfer.h"
#include "engine/queue/items/online_q_item_pmt.h"
#include "engine/queue/items/online_q_item_xfer.h"
#include "engine/queue/send_q.h"
#include "engine/session/hub/hub_reply.h"
#include "engine/store/instructions/zeb_bill_pay.h"
#include "engine/store/instructions/zeb_xfer.h"
#include "engine/store/payees/zeb_epay.h"

namespace zentor {
namespace {

// Hands the store's free payment identifiers to the items that want one, and takes only those from the store.
// Each operation is false when the store has none to give.
class PaymentIds {
 public:
  [[nodiscard]] bool Peek() {
    m_range = m_store.PeekNextRPXPmtId();
    return m_range.first >= 0 && m_range.free > 0;
  }

  [[nodiscard]] bool OfferTo(OnlineQItem& item) {
    if (!item.AddUniqueID(static_cast<int16_t>(m_range.first + m_used))) return true;
    ++m_used;
    const auto* payment = dynamic_cast<const OnlineQItemPmt*>(&item);
    if (payment != nullptr && payment->GetPayment() != nullptr && !m_store.Put(*payment->GetPayment())) {
      return false;
    }
    return m_used < m_range.free || (TakeUsed() && Peek());
  }

  [[nodiscard]] bool TakeUsed() {
    return m_used == 0 || m_store.GetNextRPXPmtId(std::exchange(m_used, 0)) >= 0;
  }

 private:
  ZEBBillPay m_store;
  RPXIdRange m_range{};
  int16_t m_used = 0;
};

}  // namespace

// The header and the trailer around one account's payments. The trailer counts those that were written.
class RpxNetSession::PaymentBlock {
 public:
  explicit PaymentBlock(RpxSendBuff& writer) : m_writer(writer) {}

  // Sees to it that a block for the payment's account is open. False when its header cannot be written.
  [[nodiscard]] bool OpenFor(OnlineQItemPmt& payment) {
    std::string id = RemoveDashesFromAccountNumber(payment.GetBankAcctID().value_or(""));
    if (id != m_id || m_count == kMostPayments) Close();
    if (m_opener != nullptr) return true;
    if (!payment.ProcessBeforeBlock(m_writer)) return false;
    m_opener = &payment;
    m_id = std::move(id);
    return true;
  }

  void CountPayment() { ++m_count; }

  void Close() {
    if (m_opener == nullptr) return;
    m_opener->SetItemCount(std::exchange(m_count, 0));
    m_all_closed &= std::exchange(m_opener, nullptr)->ProcessAfterBlock(m_writer, m_id);
  }

  // False once a trailer could not be written.
  bool AllClosed() const { return m_all_closed; }

 private:
  static constexpr int kMostPayments = 999;  // The trailer's count has three digits.

  RpxSendBuff& m_writer;
  OnlineQItem* m_opener = nullptr;  // Null while no block is open.
  std::string m_id;
  int m_count = 0;
  bool m_all_closed = true;
};

// Sent no earlier than its time, which a run that is cut short could otherwise leave ahead of the clock for
// the next run to take again.
EBStatus RpxNetSession::Execute(OENetAccess& net) {
  std::this_thread::sleep_until(std::chrono::system_clock::from_time_t(GetSessionTime()));
  return HubNetSession::Execute(net);
}

std::unique_ptr<SendBuff> RpxNetSession::CreateSendBuff() {
  return std::make_unique<RpxSendBuff>();
}

std::unique_ptr<RecvBuff> RpxNetSession::CreateRecvBuff(OEBuffer& answer) {
  auto reader = std::make_unique<RpxRecvBuff>(HubReplyBody(answer));
  if (const SendBuff* request = GetSendBuff()) reader->SetStatementsAsked(request->Bytes());
  return reader;
}

EBStatus RpxNetSession::BuildRequest(const SessionItem* /*item*/) {
  if (AddSignonItem(/*prepare=*/true) != EBStatus::kOk) return EBStatus::kCannotWriteRequest;
  ZEBEPay::LoadPayeeCache();
  if (!WriteItems() || !FitsInRequest(GetSendBuff()->Bytes())) return EBStatus::kCannotWriteRequest;
  return GetSendBuff()->BuildRequest();
}

bool RpxNetSession::Carries(const OnlineQItem& item) const {
  return item.IsMarked() && !item.IsFileAdded() && !item.IsA(OLQUEUE_ITEM_TYPE::kSignon) &&
         item.MatchesService(GetServiceType()) && (GetUserID().IsEmpty() || item.MatchesUser(GetUserID()));
}

bool RpxNetSession::WriteItems() {
  // An instruction keeps the id that it is given in the transaction that takes the id from the folder's
  // counter. Left without it, one that had gone out under that id, and that a restored copy of the folder
  // still holds as queued, would be given another and made again.
  const CachedTransactions batch;
  PaymentIds ids;
  if (!ids.Peek()) return false;
  AppendRelatedItems();

  SendQ& queue = *GetSendQ();
  PaymentBlock block(static_cast<RpxSendBuff&>(*GetSendBuff()));
  for (int index = 0; index < queue.NumItems(); ++index) {
    OnlineQItem& item = *queue.GetItem(index);
    if (!Carries(item)) continue;
    item.SetSessionHandle(GetSessionHandle());
    if (item.IsA(OLQUEUE_ITEM_TYPE::kInitialCheckNum)) continue;
    if (!ids.OfferTo(item)) return false;

    if (auto* payment = dynamic_cast<OnlineQItemPmt*>(&item)) {
      WritePayment(*payment, block);
      if (queue.LastConsecutiveItem(index, OLQUEUE_ITEM_TYPE::kPayment)) block.Close();
    } else {
      block.Close();
      // One that went out before keeps its identifier, by which the bank can tell that it has it.
      auto* transfer = dynamic_cast<OnlineQItemXfer*>(&item);
      if (transfer != nullptr && transfer->GetUniqueID() == 0) {
        transfer->GenerateRPXXferID();
        if (transfer->GetUniqueID() != 0 && !ZEBXfer().Put(*transfer->GetTransfer())) return false;
      }
      WriteItem(item);
    }
  }
  block.Close();
  return ids.TakeUsed() && block.AllClosed();
}

void RpxNetSession::WritePayment(OnlineQItemPmt& payment, PaymentBlock& block) {
  if (!block.OpenFor(payment)) {
    RefuseItem(payment, EBStatus::kCannotWriteRequest);
  } else if (WriteItem(payment)) {
    block.CountPayment();
  }
}

void RpxNetSession::LogRequest() {
  const ByteSpan request = GetSendBuff()->Bytes();
  RPXSaveSendData(request);
  RPXDeleteLogFile(/*only_if_full=*/true);
  RPXLogSendData(request, GetURL());
}

void RpxNetSession::LogResponse(const OEBuffer& answer) {
  RPXLogRecvData(answer.Bytes(), GetURL());
}

std::string RpxNetSession::GetProgressText() const {
  const bool banking = m_service == SERVICE_TYPE::kBanking || m_service == SERVICE_TYPE::kCreditCard;
  return DODGS(banking ? TextId::kProgressBanking : TextId::kProgressBillPay);
}

std::string RpxNetSession::GetServiceText() const {
  return DODGS(TextId::kHubServiceRpx);
}

}  // namespace zentor
