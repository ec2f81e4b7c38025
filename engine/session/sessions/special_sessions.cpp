#include "engine/session/sessions/special_sessions.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/directory/branding/ol_brand_details.h"
#include "engine/directory/branding/ol_brand_list.h"
#include "engine/host/app_class.h"
#include "engine/host/app_session.h"
#include "engine/host/app_test.h"
#include "engine/host/globals.h"
#include "engine/protocol/ofx/ofx_maps.h"
#include "engine/queue/instructions/bp_payment.h"
#include "engine/queue/items/online_q_item_acct_info.h"
#include "engine/queue/items/online_q_item_brand.h"
#include "engine/queue/items/online_q_item_data_sync.h"
#include "engine/queue/items/online_q_item_pmt.h"
#include "engine/queue/items/online_q_item_profile.h"
#include "engine/queue/items/online_q_item_tier_def.h"
#include "engine/queue/send_q.h"
#include "engine/session/ofx/oe_helper.h"
#include "engine/session/session_list.h"
#include "engine/store/cache/account_list.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/ofx/objects/oe_envelopes.h"

namespace zentor {
namespace {

constexpr std::array kGeneralSyncs{OETagID::kMailSyncRq};
constexpr std::array kBankingSyncs{OETagID::kBankMailSyncRq, OETagID::kIntraSyncRq};
constexpr std::array kBillPaySyncs{OETagID::kPayeeSyncRq, OETagID::kPmtMailSyncRq, OETagID::kPmtSyncRq,
                                   OETagID::kRecPmtSyncRq};

EBStatus SkipIfEmpty(const SendQ& queue) {
  return queue.IsEmpty() ? EBStatus::kSessionSkipped : EBStatus::kOk;
}

}  // namespace

// ---- AcctInfoSession

EBStatus AcctInfoSession::ProvideSendQ() {
  CreateSendQ().Add(TheAppClass().NewOnlineQItemAcctInfo(GetUserID(), GetBID()));
  return EBStatus::kOk;
}

EBStatus AcctInfoSession::ProvideRecvQ() {
  CreateRecvQ();
  return EBStatus::kOk;
}

// ---- BrandingSession

EBStatus BrandingSession::ProvideSendQ() {
  SendQ& queue = CreateSendQ();
  queue.Add(TheAppClass().NewOnlineQItemBrand(m_brand));
  queue.Add(TheAppClass().NewOnlineQItemTierDef());
  return EBStatus::kOk;
}

EBStatus BrandingSession::ProvideRecvQ() {
  CreateRecvQ();
  return EBStatus::kOk;
}

EBStatus BrandingSession::Execute(OENetAccess& net) {
  switch (const EBStatus status = NetSession::Execute(net)) {
    case EBStatus::kServerUnreachable: return EBStatus::kBrandingServerUnreachable;
    case EBStatus::kCertificateUntrusted: return EBStatus::kBrandingCertificateUntrusted;
    case EBStatus::kCertificateExpired: return EBStatus::kBrandingCertificateExpired;
    case EBStatus::kCertificateWrongHost: return EBStatus::kBrandingCertificateWrongHost;
    default: return status;
  }
}

bool BrandingSession::PrepareRequest() {
  return TheAppTest().UseCertFile() ? TheAppSession().TestBrandingHook(GetRequest())
                                    : GetRequest().PrepareTrustedRoots();
}

EBStatus BrandingSession::AddSignonItem(bool prepare) {
  OnlineQItem& signon = QueueSignonItem(SERVICE_TYPE::kNone);
  return prepare ? signon.PrepareSendData(*GetSendBuff()) : EBStatus::kOk;
}

// ---- ClientNetSession

bool ClientNetSession::Abort() {
  TheAppSession().TerminateClientOnLineTasks();
  return false;
}

EBStatus ClientNetSession::Execute(OENetAccess& /*net*/) {
  TheAppSession().DoClientOnLineTasks();
  return EBStatus::kOk;
}

// ---- OfxPrelimBillpaySession

OfxPrelimBillpaySession::OfxPrelimBillpaySession(BID bank, std::string_view url, const OlAccessInfo* access)
    : SpecialNetSession(bank, url, access) {
  SetGeneralResult(false);
}

EBStatus OfxPrelimBillpaySession::ProvideSendQ() {
  SendQ& queue = CreateSendQ();
  queue.AddPayeeItems({.adds = false, .modifies = true, .deletes = true});
  return SkipIfEmpty(queue);
}

// ---- ProfileSession

EBStatus ProfileSession::ProvideSendQ() {
  CreateSendQ().Add(TheAppClass().NewOnlineQItemProfile(GetBID(), GetUserID()));
  return EBStatus::kOk;
}

EBStatus ProfileSession::ProvideRecvQ() {
  CreateRecvQ();
  return EBStatus::kOk;
}

void ProfileSession::BeforeSend() {
  if (!TheAppTest().UseCertID() && !TheAppTest().UseSSLDistinguishedName()) return;
  const OlBrandDetails* details = OlBrandList::TheOlBrandList().GetBrandDetails(GetBID());
  for (uint32_t i = 0; details != nullptr && i < details->GetNumVarnDistinguishedName(); ++i) {
    GetRequest().AddDistinguishedName(details->GetVarnDistinguishedName(i));
  }
}

// ---- SPChangeSession

SPChangeSession::SPChangeSession(BID bank, std::string_view url, const OlAccessInfo* access)
    : SpecialNetSession(bank, url, access) {
  SetGeneralResult(false);
}

EBStatus SPChangeSession::ProvideSendQ() {
  SendQ& queue = CreateSendQ();
  MovePaymentItems(queue);
  KeepOnlyDeletions(queue);
  GoToTheOldServer(queue);
  return EBStatus::kOk;
}

// The profile may name the new provider's address already, which knows nothing of the old one's payments.
void SPChangeSession::GoToTheOldServer(const SendQ& queue) {
  for (const auto& item : queue) {
    if (!item->IsMarked() || !IsOfPayment(*item)) continue;
    const BpPayment* payment = static_cast<const OnlineQItemPmtBase&>(*item).GetPayment();
    if (payment != nullptr && !payment->GetServerAddress().IsEmpty()) {
      SetURL(payment->GetServerAddress().View());
      return;
    }
  }
}

// A payment that is being cancelled or asked about stands in the way of the change until the old provider
// answers: unsent, the question would hold the change up for good.
bool SPChangeSession::IsOfPayment(const OnlineQItem& item) {
  return item.IsA(OLQUEUE_ITEM_TYPE::kPayment) || item.IsA(OLQUEUE_ITEM_TYPE::kPaymentInquiry);
}

void SPChangeSession::MovePaymentItems(SendQ& queue) {
  if (m_source == nullptr) return;
  for (int i = m_source->NumItems() - 1; i >= 0; --i) {
    const OnlineQItem& item = *m_source->GetItem(i);
    if (item.IsMarked() && (IsOfPayment(item) || item.IsA(OLQUEUE_ITEM_TYPE::kHostPayment))) {
      queue.Add(m_source->RemoveItem(i));
    }
  }
}

void SPChangeSession::KeepOnlyDeletions(SendQ& queue) {
  for (const auto& item : queue) {
    if (item->IsA(OLQUEUE_ITEM_TYPE::kPayment) &&
        !static_cast<const OnlineQItemPmt&>(*item).IsCancelPayment()) {
      item->Mark(false);
    }
  }
}

EBStatus SPChangeSession::ProcessResults() {
  const EBStatus status = NetSession::ProcessResults();
  if (status != EBStatus::kOk) return status;
  if (OlBrandInfo* brand = OlBrandList::TheOlBrandList().GetBrandInfo(GetBID())) {
    brand->ReadyToChangeSP(/*save=*/true);
  }
  return EBStatus::kOk;
}

// ---- DataSyncSession

DataSyncSession::DataSyncSession(const SessionItem& item, std::string_view url, Scope scope)
    : SpecialNetSession(item.bank, url, &item.access), m_msg_sets(item.msg_sets), m_scope(scope) {
  SetGeneralResult(false);
  SetFileRecovery(item.file_based_recovery);
}

EBStatus DataSyncSession::ProvideSendQ() {
  SendQ& queue = CreateSendQ();
  AddAllSyncItems(queue);
  if (!queue.IsEmpty()) OnlineQItemDataSync::ResetSyncErrorShown();
  return SkipIfEmpty(queue);
}

void DataSyncSession::AddAllSyncItems(SendQ& queue) const {
  AddSyncItems(kGeneralSyncs, kNoAccount, queue);
  for (const AcctRef account : OLAccountList(GetBID(), GetUserID().View())) {
    if (EBCache::IsAcctBankOnline(account)) AddSyncItems(kBankingSyncs, account, queue);
    if (EBCache::IsAcctBillPayEnabled(account, GetBID())) AddSyncItems(kBillPaySyncs, account, queue);
  }
}

void DataSyncSession::AddSyncItems(std::span<const OETagID> tags, AcctRef account, SendQ& queue) const {
  const OEHelper helper(GetBID(), GetUserID());
  for (const OETagID tag : tags) {
    if (!Serves(tag, account)) continue;
    auto item =
        TheAppClass().NewOnlineQItemDataSync(tag, GetBID(), account, GetUserID(), helper.IsSyncModeOne(tag));
    if (item) item->SetServerAddress(GetURL());
    if (queue.Add(std::move(item)) == nullptr) return;
  }
}

bool DataSyncSession::Serves(OETagID sync, AcctRef account) const {
  if (std::ranges::find(m_msg_sets, OEMessageSetRq::MsgIDToMsgSetID(sync)) == m_msg_sets.end()) return false;
  if (m_scope == Scope::kUser && !IsAcctSyncTag(sync) && !IsUserSyncTag(sync)) return false;
  if (sync == OETagID::kIntraSyncRq && EBCache::IsAcctCreditCard(account)) return false;

  const OEHelper helper(GetBID(), GetUserID());
  return helper.IsSyncTagEnabled(nullptr, sync, nullptr) &&
         helper.URLMatchesForMsgID(nullptr, sync, GetURL()) &&
         helper.RealmMatchesForMsgID(nullptr, sync, GetAccessInfo().GetSignonRealm()) &&
         !IsMailSyncHeldBack(sync);
}

// The user holds the bill-pay synchronisations back by unmarking the update request.
bool DataSyncSession::IsMailSyncHeldBack(OETagID sync) const {
  if (m_source == nullptr || OEMessageSetRq::MsgIDToMsgSetID(sync) != OETagID::kBillPayMsgSet) return false;
  return std::any_of(m_source->begin(), m_source->end(), [this](const auto& item) {
    return item->IsA(OLQUEUE_ITEM_TYPE::kUpdateRequest) && item->MatchesUser(GetUserID()) &&
           !item->IsMarked();
  });
}

}  // namespace zentor
