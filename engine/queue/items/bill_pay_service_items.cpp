#include "engine/queue/items/bill_pay_service_items.h"

#include <tuple>

#include "engine/host/app_class.h"
#include "engine/host/globals.h"
#include "engine/host/host_text.h"
#include "engine/protocol/rpx/rpx_recv_buff.h"
#include "engine/protocol/rpx/rpx_send_buff.h"
#include "engine/protocol/rpx/rpx_support.h"
#include "engine/queue/instructions/bp_payment.h"
#include "engine/queue/items/payment_summary.h"
#include "engine/queue/online_summary.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/instructions/zeb_bill_pay.h"
#include "platform/ofx/schema/oe_tag_id.h"

namespace zentor {
namespace {

constexpr char kCheckNumberChanged = 'C';
constexpr char kCheckNumberRejected = 'R';

TextId CheckNumberText(EBStatus status, char reply_status) {
  if (status == EBStatus::kAccountNotSetUp) return TextId::kCheckNumberAccountUnknown;
  if (status == EBStatus::kOk && reply_status == kCheckNumberChanged) return TextId::kCheckNumberChanged;
  if (status == EBStatus::kOk && reply_status == kCheckNumberRejected) return TextId::kCheckNumberRejected;
  return TextId::kCheckNumberUnconfirmed;
}

}  // namespace

OnlineQItemBillingDebit::OnlineQItemBillingDebit()
    : OnlineQItem(OLQUEUE_ITEM_TYPE::kBillingDebit, ServiceLetter::kBillPay, OETagID::kPmtRq, Sync::kNeeded) {
}

EBStatus OnlineQItemBillingDebit::ProcessResponse(RpxRecvBuff& reader) {
  RPX_DEBIT_RESP debit;
  if (reader.GetBillingDebit(debit, RpxKeep::kYes) != RPX_RETCD::kOk) {
    return FinishWith(EBStatus::kUnreadableRecord);
  }
  m_payment = TheAppClass().NewBpPayment();
  if (!m_payment) return FinishWith(EBStatus::kCannotWriteRequest);

  *m_payment << debit;
  // One debit is one entry, however often the service tells of it.
  ZEBBillPay store;
  if (!m_payment->GetServerID().IsEmpty() &&
      m_payment->FindAnswered(store, {}, m_payment->GetServerID(), /*is_news=*/true).match !=
          ZEBOnlineInstruction::Match::kNew) {
    m_known = true;
    return FinishWith(EBStatus::kOk);
  }
  m_payment->SetCurrentRsDate(OEDateTime::FromLocalTimeT(GetHostTime()));
  const bool stored = m_payment->Record(INSTRUCTION_STATE::kReceived, GetSessionTimeStamp());
  return FinishWith(stored ? EBStatus::kOk : EBStatus::kCannotStore);
}

void OnlineQItemBillingDebit::AddToSummary(OnlineSummary& summary) {
  if (m_known) return;
  const bool recorded = GetDownloadStatus() == EBStatus::kOk && m_payment && m_payment->NoCurrentRsErrors();
  SummaryList& list = recorded ? summary.List(SummaryCategory::kBillingDebits) : summary.Errors();
  list.AddEntry(DODGS(recorded ? TextId::kBillingDebitTaken : TextId::kBillingDebitFailed));
  if (!m_payment) return;

  PaymentBlock block = PaymentBlock::Of(*m_payment);
  block.check_number = 0;
  WritePaymentBlock(list, block);
}

OnlineQItemInitialCheckNum::OnlineQItemInitialCheckNum(AcctRef account, uint16_t check_number)
    : OnlineQItem(OLQUEUE_ITEM_TYPE::kInitialCheckNum, ServiceLetter::kBillPay, OETagID::kPmtRq,
                  Sync::kNeeded),
      m_account(account),
      m_check_number(check_number) {}

EBStatus OnlineQItemInitialCheckNum::AddInitialCheckNumItem(RpxSendBuff& writer) {
  const std::optional<AcctInfoListItem> account = EBCache::AcctRefToAcctItem(m_account);
  if (!account) return EBStatus::kMissingRequestData;
  const RPX_INITIAL_CHECK_NUM request{.account_type = MapEBAcctTypeToRPX(account->account_type),
                                      .routing_number = account->routing_number,
                                      .account_number = account->account_number,
                                      .check_number = m_check_number};
  if (writer.RpxWriteCheckNumRequest(request) != RPX_RETCD::kOk) return EBStatus::kMissingRequestData;
  FileAdded(true);
  return EBStatus::kOk;
}

bool OnlineQItemInitialCheckNum::WantsResponse(const RPX_INITIAL_CHECK_NUM& reply) const {
  const std::optional<AcctInfoListItem> account = EBCache::AcctRefToAcctItem(m_account);
  return account && reply.account_type == MapEBAcctTypeToRPX(account->account_type) &&
         reply.routing_number == account->routing_number && reply.account_number == account->account_number;
}

EBStatus OnlineQItemInitialCheckNum::ProcessResponse(RpxRecvBuff& reader) {
  RPX_INITIAL_CHECK_NUM reply;
  if (reader.GetInitCheckNum(reply, RpxKeep::kYes) != RPX_RETCD::kOk) return EBStatus::kUnreadableRecord;
  m_check_number = reply.check_number;
  m_reply_status = reply.status;

  if (const std::optional<AcctInfoListItem> account = EBCache::AcctRefToAcctItem(m_account)) {
    // There is nothing to delete when the service speaks unasked.
    std::ignore = ZEBBillPay().DeleteInitialCheckNumInfo(EBCache::MapBIDToHandle(account->bid),
                                                         account->account_number, account->account_type);
  }
  SetDownloadStatus(EBStatus::kOk);
  return EBStatus::kOk;
}

void OnlineQItemInitialCheckNum::AddToSummary(OnlineSummary& summary) {
  const std::optional<AcctInfoListItem> account = EBCache::AcctRefToAcctItem(m_account);
  if (!account && m_account != kNoAccount) return;

  const TextId id = CheckNumberText(GetDownloadStatus(), m_reply_status);
  const std::string text =
      account ? FillText(id, account->account_number, std::to_string(m_check_number)) : FillText(id);
  if (GetDownloadStatus() != EBStatus::kOk) {
    summary.Errors().AddEntry(text);
    return;
  }
  SummaryList& notices = summary.List(SummaryCategory::kNotices);
  if (notices.GetCount() == 0) notices.AddToCount();
  notices.AddParagraph(text);
}

OnlineQItemPmtAcct::OnlineQItemPmtAcct(AcctRef account, char status)
    : OnlineQItem(OLQUEUE_ITEM_TYPE::kPaymentAccount, ServiceLetter::kBillPay, OETagID::kNone, Sync::kNeeded),
      m_account(account),
      m_status(status) {}

void OnlineQItemPmtAcct::AddToSummary(OnlineSummary& summary) {
  TextId text = TextId::kPaymentAccountProblem;
  if (m_status == kInvalid) text = TextId::kPaymentAccountInvalid;
  if (m_status == kRejected) text = TextId::kPaymentAccountRejected;
  const std::optional<AcctInfoListItem> account = EBCache::AcctRefToAcctItem(m_account);
  summary.Errors().AddEntry(FillText(text, account ? account->account_number : ""));
}

}  // namespace zentor
