// The receive queue, and its matching of OFX responses. Its passes over an RPX answer are in recv_q_rpx.cpp.
#include "engine/queue/recv_q.h"

#include <algorithm>
#include <utility>

#include "engine/host/app_class.h"
#include "engine/host/app_file_class.h"
#include "engine/host/globals.h"
#include "engine/protocol/ofx/ofx_maps.h"
#include "engine/queue/instructions/ol_xfer.h"
#include "engine/queue/items/online_q_item_acct_info.h"
#include "engine/queue/items/online_q_item_acct_stmt.h"
#include "engine/queue/items/online_q_item_brand.h"
#include "engine/queue/items/online_q_item_broadcast.h"
#include "engine/queue/items/online_q_item_change_pin.h"
#include "engine/queue/items/online_q_item_closing.h"
#include "engine/queue/items/online_q_item_data_sync.h"
#include "engine/queue/items/online_q_item_hb_email.h"
#include "engine/queue/items/online_q_item_payee.h"
#include "engine/queue/items/online_q_item_pi_email.h"
#include "engine/queue/items/online_q_item_pmt.h"
#include "engine/queue/items/online_q_item_profile.h"
#include "engine/queue/items/online_q_item_signon.h"
#include "engine/queue/items/online_q_item_tier_def.h"
#include "engine/queue/items/online_q_item_xfer.h"
#include "engine/queue/send_q.h"
#include "engine/session/ofx/oe_helper.h"
#include "platform/ofx/schema/oe_tag_id.h"

namespace zentor {
namespace {

// The synchronisation responses that are taken even when nobody asked for them.
constexpr OETagID kSyncResponses[] = {
    OETagID::kAcctSyncRs,    OETagID::kBankMailSyncRs, OETagID::kInterSyncRs,    OETagID::kIntraSyncRs,
    OETagID::kInvMailSyncRs, OETagID::kMailSyncRs,     OETagID::kPayeeSyncRs,    OETagID::kPmtMailSyncRs,
    OETagID::kPmtSyncRs,     OETagID::kRecInterSyncRs, OETagID::kRecIntraSyncRs, OETagID::kRecPmtSyncRs,
    OETagID::kStpChkSyncRs,  OETagID::kWireSyncRs,
};

template <typename Predicate>
OnlineQItem* FindItem(const OnlineQ& queue, Predicate matches) {
  const auto found = std::ranges::find_if(queue, [&](const auto& item) { return matches(*item); });
  return found != queue.end() ? found->get() : nullptr;
}

bool HasResultToReport(const OnlineQItem& item) {
  const EBStatus status = item.GetDownloadStatus();
  // A PIN change that got no answer is worth telling.
  if (status == EBStatus::kNoResultYet) return item.IsA(OLQUEUE_ITEM_TYPE::kChangePin);
  return status != EBStatus::kRecordedNotSent;
}

}  // namespace

RecvQ::RecvQ() = default;

// Some items point to the transfers, so they go first.
RecvQ::~RecvQ() {
  DeleteAllItems();
}

RecvQ& RecvQ::operator<<(SendQ& sent) {
  SetBID(sent.GetBID());
  m_session_handle = sent.GetSessionHandle();
  for (int index = 0; OnlineQItem* item = sent.GetItem(index);) {
    if (item->IsFileAdded() && item->MatchesSession(m_session_handle)) {
      item->Add(*this, sent.RemoveItem(index));
    } else {
      ++index;
    }
  }
  return *this;
}

void RecvQ::SetDataSrcForQ(SessionDataSrc source) {
  m_data_src = source;
  for (const auto& item : *this) item->SetDataSrc(source);
}

OnlineQItem* RecvQ::FirstUnansweredSignon() const {
  return FindItem(*this, [&](const OnlineQItem& item) {
    return !item.IsProcessed() && item.IsA(OLQUEUE_ITEM_TYPE::kSignon) &&
           item.MatchesSession(m_session_handle);
  });
}

OnlineQItem* RecvQ::MatchSignOnResponse(const OESignOnRs& /*response*/) const {
  return FirstUnansweredSignon();
}

OnlineQItem* RecvQ::MatchSyncResponse(OETagID tag, const OEAccount* account) const {
  return FindItem(*this, [&](const OnlineQItem& item) {
    return !item.IsProcessed() && item.IsA(OLQUEUE_ITEM_TYPE::kDataSync) &&
           item.MatchesSession(m_session_handle) && item.MatchesMsgID(tag) &&
           (account == nullptr || item.MatchesAccount(account));
  });
}

OnlineQItem* RecvQ::MatchTransResponse(std::string_view uid) const {
  if (uid.empty() || uid == kUnsolicitedTransUID) return nullptr;
  return FindItem(*this, [&](OnlineQItem& item) { return item.MatchesTransUID(uid); });
}

std::vector<std::string> RecvQ::InstructionTransUIDs() const {
  std::vector<std::string> asked;
  for (const auto& item : *this) {
    const bool is_instruction = item->IsA(OLQUEUE_ITEM_TYPE::kPayment) ||
                                item->IsA(OLQUEUE_ITEM_TYPE::kTransfer) ||
                                item->IsA(OLQUEUE_ITEM_TYPE::kIntraTransfer);
    if (is_instruction && !item->IsReceivedOnly() && item->MatchesSession(m_session_handle) &&
        !item->GetTransUID().IsEmpty()) {
      asked.push_back(item->GetTransUID().Str());
    }
  }
  return asked;
}

OnlineQItem* RecvQ::NewTranItem(OETagID tag, std::string_view uid) {
  OnlineQItem* item = AddToSession(MakeTranItem(tag));
  if (item == nullptr) return nullptr;
  item->SetTransUID(uid);
  item->MarkReceivedOnly(true);
  return item;
}

std::unique_ptr<OnlineQItem> RecvQ::MakeTranItem(OETagID tag) const {
  AppClass& factory = TheAppClass();
  using enum OETagID;
  switch (tag) {
    case kPinChRs:
    case kPinChTrnRs:
      if (m_access_info == nullptr) return nullptr;
      return std::make_unique<OnlineQItemChangePin>(*m_access_info, GetBID());
    case kProfRs:
    case kProfTrnRs: return factory.NewOnlineQItemProfile(kNoBID, {});
    case kAcctInfoRs:
    case kAcctInfoTrnRs: return factory.NewOnlineQItemAcctInfo(GetUserID(m_session_handle), GetBID());
    case kBankMailRs:
    case kBankMailSyncRs:
    case kBankMailTrnRs: return factory.NewOnlineQItemHBEmail(TheAppFileClass().GetNextMessageID());
    case kCcStmtEndRs:
    case kCcStmtEndTrnRs:
    case kStmtEndRs:
    case kStmtEndTrnRs: return factory.NewOnlineQItemClosing(kNoAccount);
    case kCcStmtRs:
    case kCcStmtTrnRs:
    case kStmtRs:
    case kStmtTrnRs: return factory.NewOnlineQItemAcctStmt(kNoAccount);
    case kIntraRs:
    case kIntraSyncRs:
    case kIntraTrnRs: return factory.NewOnlineQItemIntraXfer(nullptr);
    case kMailRs:
    case kMailSyncRs:
    case kMailTrnRs: return factory.NewOnlineQItemBroadcast(TheAppFileClass().GetNextMessageID(), GetBID());
    case kPayeeDelRs:
    case kPayeeModRs:
    case kPayeeRs:
    case kPayeeSyncRs:
    case kPayeeTrnRs: return factory.NewOnlineQItemPayee(GetBID(), GetUserID(m_session_handle));
    case kPmtCancRs:
    case kPmtModRs:
    case kPmtRs:
    case kPmtSyncRs:
    case kPmtTrnRs: return factory.NewOnlineQItemPmt(nullptr, 0);
    case kPmtInqRs:
    case kPmtInqTrnRs: return factory.NewOnlineQItemPmtInq(nullptr, 0);
    case kPmtMailRs:
    case kPmtMailSyncRs:
    case kPmtMailTrnRs: return factory.NewOnlineQItemPIEmail(TheAppFileClass().GetNextMessageID());
    case kVarnBrandRs:
    case kVarnBrandTrnRs: return factory.NewOnlineQItemBrand(kNoBID);
    case kVarnMktTierRs:
    case kVarnMktTierTrnRs: return factory.NewOnlineQItemTierDef();
    default: return nullptr;
  }
}

OnlineQItem* RecvQ::NewSyncItem(OETagID tag) {
  if (std::ranges::find(kSyncResponses, tag) == std::end(kSyncResponses)) return nullptr;
  // Kept under its request's tag, as a session's own synchronisation keeps its token, so that the next run
  // goes on from this answer: asked for everything again, the bank would leave out what it has dropped since,
  // such as a payment cancelled in between.
  const OETagID request = MapResponseTagToRequestTag(tag);
  const bool lite_sync = OEHelper(GetBID()).IsSyncModeOne(request);
  return AddToSession(TheAppClass().NewOnlineQItemDataSync(request, GetBID(), kNoAccount,
                                                           GetUserID(m_session_handle), lite_sync));
}

OnlineQItem* RecvQ::AddToSession(std::unique_ptr<OnlineQItem> item) {
  return JoinSession(Add(std::move(item)));
}

OnlineQItem* RecvQ::JoinSession(OnlineQItem* item) const {
  if (item != nullptr) item->SetSessionHandle(m_session_handle);
  return item;
}

std::string RecvQ::GetUserID(uint16_t session) const {
  const auto* signon = dynamic_cast<const OnlineQItemSignon*>(FindItem(*this, [&](const OnlineQItem& item) {
    return item.IsA(OLQUEUE_ITEM_TYPE::kSignon) && item.MatchesSession(session);
  }));
  return signon != nullptr ? signon->GetUserID().Str() : "";
}

void RecvQ::BuildSummary(uint16_t session, OnlineSummary& summary) {
  for (const auto& item : *this) {
    if (!item->MatchesSession(session) || item->IsSummarized() || !HasResultToReport(*item)) continue;
    item->AddToSummary(summary);
    item->MarkSummarized(true);
  }
}

void RecvQ::NotifyClients() const {
  for (const auto& item : *this) item->NotifyClients();
}

}  // namespace zentor
