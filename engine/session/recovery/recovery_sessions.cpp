#include "engine/session/recovery/recovery_sessions.h"

#include <optional>
#include <string>
#include <tuple>

#include "engine/protocol/ofx/oe_send_buff.h"
#include "engine/protocol/rpx/rpx_send_buff.h"
#include "engine/queue/instructions/bp_payment.h"
#include "engine/queue/items/online_q_item_pmt.h"
#include "engine/queue/send_q.h"
#include "engine/session/recovery/error_recovery.h"

namespace zentor {
namespace {

SERVICE_TYPE ServiceInRecovery(const RecoveryInfo& info) {
  if (info.IsBillPayInRecovery()) return SERVICE_TYPE::kBillPay;
  if (info.IsBankingInRecovery()) return SERVICE_TYPE::kBanking;
  return info.IsCCInRecovery() ? SERVICE_TYPE::kCreditCard : SERVICE_TYPE::kNone;
}

bool IsMail(const OnlineQItem& item) {
  return item.IsA(OLQUEUE_ITEM_TYPE::kBankEmail) || item.IsA(OLQUEUE_ITEM_TYPE::kPaymentEmail);
}

}  // namespace

template <typename Session>
RecoverySession<Session>::RecoverySession(BID bank, const OlAccessInfo& access) : Session(bank, &access) {
  this->SetFileRecovery(true);
  ErrorRecovery& recovery = *this->GetErrorRecovery();
  recovery.SetUserID(access.GetUserID());
  if (recovery.Get(RECOVERY_READ_DESC::kByBank)) this->SetURL(recovery.GetURL());
}

template <typename Session>
EBStatus RecoverySession<Session>::ProvideSendQ() {
  // An answer whose item is missing is still taken in, as one that was not asked for.
  std::ignore = this->CreateSendQ().Populate(QueueWork::kEverything | QueueWork::kBillPayUpdateRequests);
  return EBStatus::kOk;
}

template <typename Session>
EBStatus RecoverySession<Session>::ProvideRecvQ() {
  this->CreateRecvQ();
  return EBStatus::kOk;
}

template <typename Session>
EBStatus RecoverySession<Session>::BuildRequest(const SessionItem* /*item*/) {
  ErrorRecovery& recovery = *this->GetErrorRecovery();
  // A file that outlived its finished record is of a request that is settled, or that never left.
  if (recovery.IsFinished()) return EBStatus::kNoRecoveryRecord;

  TimeValue first_sent = this->GetSessionTime();
  const EBStatus rebuilt = recovery.RebuildRequest(*this->GetSendBuff(), this->GetAccessInfo(), first_sent);
  if (rebuilt != EBStatus::kOk) return rebuilt;
  this->SetNewFileUID(recovery.GetNewRecoveryID());
  this->SetSessionTime(first_sent);

  const EBStatus signon = this->AddSignonItem(/*prepare=*/false);
  if (signon != EBStatus::kOk) return signon;
  this->AppendRelatedItems();
  for (const auto& item : *this->GetSendQ()) {
    if (!item->IsMarked() || !AdoptSentItem(*item)) continue;
    item->SetSessionHandle(this->GetSessionHandle());
    item->FileAdded(true);
  }
  return EBStatus::kOk;
}

template class RecoverySession<NetSession>;
template class RecoverySession<RpxNetSession>;

std::unique_ptr<SendBuff> OfxRecoverySession::CreateSendBuff() {
  return std::make_unique<OESendBuff>();
}

bool OfxRecoverySession::AdoptSentItem(OnlineQItem& item) {
  const ItemID identity = item.IdentifyItem();
  if (identity.id == kNoItemID) return true;

  const std::optional<std::string> uid =
      GetErrorRecovery()->FindRequestItem(static_cast<uint16_t>(identity.type), identity.id);
  if (uid) item.SetTransUID(*uid);
  return uid.has_value();
}

RpxRecoverySession::RpxRecoverySession(BID bank, const OlAccessInfo& access) : RecoverySession(bank, access) {
  RecoveryInfo info;
  GetErrorRecovery()->FillRecoveryInfo(info);
  SetServiceType(ServiceInRecovery(info));
}

// Any other item is settled only by an answer that names it. Mail has no identifier and gets no answer, so it
// is known by its record; one that was written since the interruption waits for the next session. So does a
// payment whose change or cancellation was asked for since: the answer can name its id, but not that request.
bool RpxRecoverySession::AdoptSentItem(OnlineQItem& item) {
  if (const auto* payment = dynamic_cast<const OnlineQItemPmt*>(&item)) {
    return payment->GetPayment() == nullptr || payment->GetPayment()->WasSent();
  }
  if (!IsMail(item)) return true;
  RpxSendBuff record;
  const bool written = item.PrepareSendData(record) == EBStatus::kOk && !record.Bytes().empty();
  item.FileAdded(false);
  return written && AsText(GetSendBuff()->Bytes()).find(AsText(record.Bytes())) != std::string_view::npos;
}

// A recovery leaves its items as merely recorded, and such mail would stay unsent and go a second time.
void RpxRecoverySession::BeforeSend() {
  for (const auto& item : *GetSendQ()) {
    if (IsMail(*item) && item->IsFileAdded()) item->SetDownloadStatus(EBStatus::kNoResultYet);
  }
}

}  // namespace zentor
