/*
 * Turns the requests of queued items into session items, guided by the bank's OFX profile.
 * BuildSessionList works user by user and BuildSyncSessionItems from a fixed list of requests;
 * both rely on AddSessionItems, which finds the message sets and merges those that can travel
 * together. BuildPinList groups finished items by user and sign-on realm. The remaining queries
 * read the profile or the cache, and LoadURLsForKind has to fill m_urls before GetURL can give
 * anything.
 */
#include "engine/session/ofx/oe_helper.h"

#include <algorithm>
#include <utility>

#include "engine/directory/profiles/ol_fi_info_list.h"
#include "engine/directory/profiles/ol_message_sets.h"
#include "engine/protocol/ofx/ofx_maps.h"
#include "engine/queue/items/online_q_item_xfer.h"
#include "engine/queue/send_q.h"
#include "engine/session/pin_list.h"
#include "engine/store/accounts/eb_user_id_array.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/ofx/objects/oe_envelopes.h"

namespace zentor {
namespace {

using enum OETagID;

constexpr OETagID kSyncMsgIDs[] = {kBankMailSyncRq, kIntraSyncRq,   kInvMailSyncRq, kMailSyncRq,
                                   kPayeeSyncRq,    kPmtMailSyncRq, kPmtSyncRq,     kRecPmtSyncRq};

// The session pointer is not owned and stays null until AddSessionItems gives the entry an item.
// It is used again after further items have been added, so the SessionList must keep its items in
// place as it grows.
struct MsgSetEntry {
  OETagID msg_set;
  MsgSetBatchOptions options;
  SessionItem* session = nullptr;
};

// One entry for each message set that the requests need and the profile has, in order of first need.
std::vector<MsgSetEntry> LoadMsgSetEntries(const OlFIInfo& profile, std::span<const OETagID> msg_ids) {
  std::vector<MsgSetEntry> entries;
  for (const OETagID msg_id : msg_ids) {
    const OETagID set = OEMessageSetRq::MsgIDToMsgSetID(msg_id);
    if (std::any_of(entries.begin(), entries.end(),
                    [set](const MsgSetEntry& each) { return each.msg_set == set; })) {
      continue;
    }
    if (auto options = profile.GetBatchOptionsForMsgSet(set, MsgSetIDToMsgSetVerID(set))) {
      entries.push_back({set, std::move(*options)});
    }
  }
  return entries;
}

// Whether a session made for `first` can carry `later` without asking more of that service than it offers.
bool CanShareSession(const MsgSetBatchOptions& first, const MsgSetBatchOptions& later) {
  // The last two tests depend on direction. A session opened in another mode can take a set with
  // kFull, but one opened with kFull cannot take a set without it; in the same way, a session with
  // file-based recovery turns away a set that lacks it. The order of the sets can thus change the
  // number of sessions.
  return first.url == later.url && first.realm == later.realm &&
         first.transport_security == later.transport_security && first.ofx_security == later.ofx_security &&
         (first.sync_mode != OESyncMode::kFull || later.sync_mode == OESyncMode::kFull) &&
         (!first.file_based_recovery || later.file_based_recovery);
}

// Keeps the order in which the queue first needs each request. LoadMsgSetEntries keeps it too, so
// it decides which message set opens a session and which ones join.
std::vector<OETagID> CollectMsgIDs(const SendQ& queue, std::string_view user_id) {
  std::vector<OETagID> msg_ids;
  for (const auto& item : queue) {
    if (!item->IsMarked() || !item->MatchesUser(user_id)) continue;
    for (int i = 0; i < item->NumMsgIDs(); ++i) {
      const OETagID msg_id = item->GetMsgID(i);
      if (std::find(msg_ids.begin(), msg_ids.end(), msg_id) == msg_ids.end()) msg_ids.push_back(msg_id);
    }
  }
  return msg_ids;
}

// Payees go out in a session of their own, and the host's items in none.
bool IsUserSessionWork(const OnlineQItem& item) {
  return item.IsMarked() && !item.IsA(OLQUEUE_ITEM_TYPE::kUpdateRequest) &&
         !item.IsA(OLQUEUE_ITEM_TYPE::kPayee) && !item.IsA(OLQUEUE_ITEM_TYPE::kHostPayment);
}

// Items are idle up to the first that has work; all after it count as having some.
void SetSessionItemKinds(const SendQ& queue, SessionList& list) {
  bool any_work = false;
  for (SessionItem& session : list) {
    // With three sessions of which just the second has work, the kinds become idle, work, work.
    any_work = any_work || std::any_of(queue.begin(), queue.end(), [&](const auto& item) {
                 return IsUserSessionWork(*item) &&
                        session.HasMsgSetID(OEMessageSetRq::MsgIDToMsgSetID(item->GetMsgID()));
               });
    session.kind = any_work ? SessionItemKind::kWork : SessionItemKind::kIdle;
  }
}

bool IsFromCard(const OnlineQItem* item) {
  // The cast gives null for a null item and for one that is no transfer, so both count as not from
  // a card.
  const auto* transfer = dynamic_cast<const OnlineQItemXfer*>(item);
  return transfer != nullptr && EBCache::IsAcctCreditCard(transfer->AcctRefFrom());
}

bool AllowsRecurringTransfers(BID bid) {
  const bool ofx = EBCache::IsBankOFX(EBCache::MapBIDToHandle(bid));
  const OlBillPayMessageSetV1* bill_pay = EBCache::GetBillPayProfileForBID(bid);
  // A bank without a bill-pay profile is refused; one outside OFX needs the profile alone, and an
  // OFX bank also needs its payment flag.
  return bill_pay != nullptr && (!ofx || bill_pay->GetVarnPaymentFlag());
}

}  // namespace

const OlFIInfo* OEHelper::ProfileOr(const OlFIInfo* profile) const {
  return profile != nullptr ? profile : OlFIInfoList::TheOlFIInfoList().GetFIInfo(GetBID());
}

bool OEHelper::BuildSessionList(SendQ& send_queue, RecvQ& recv_queue, SessionList& list) {
  for (const std::string& user_id : EBUserIDArray(GetBID())) {
    // The items ask the cache, which may reload the profiles, so the profile is taken after them.
    const std::vector<OETagID> msg_ids = CollectMsgIDs(send_queue, user_id);
    const OlFIInfo* profile = ProfileOr(nullptr);
    // Items added for earlier users stay in the list when this returns false, and their kinds are
    // then not set. With no users at all the result is true and nothing is added.
    if (profile == nullptr) return false;
    AddSessionItems(*profile, msg_ids, user_id, &send_queue, &recv_queue, list);
  }
  SetSessionItemKinds(send_queue, list);
  return true;
}

void OEHelper::BuildSyncSessionItems(const OlFIInfo& profile, SessionList& list) {
  AddSessionItems(profile, kSyncMsgIDs, {}, nullptr, nullptr, list);
}

void OEHelper::AddSessionItems(const OlFIInfo& profile, std::span<const OETagID> msg_ids,
                               std::string_view user_id, SendQ* send_queue, RecvQ* recv_queue,
                               SessionList& list) const {
  std::vector<MsgSetEntry> entries = LoadMsgSetEntries(profile, msg_ids);
  for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
    // The search stops short of the current entry, so what it finds already has a session. For
    // sets A, B and C, where C can share with A but B cannot, the result is one item with A and C
    // and one with B. A shared item keeps the URL and recovery flag of the set that opened it.
    const auto shared = std::find_if(entries.begin(), entry, [&](const MsgSetEntry& earlier) {
      return CanShareSession(earlier.options, entry->options);
    });
    if (shared != entry) {
      entry->session = shared->session;
      entry->session->AddMsgSetID(entry->msg_set);
    } else {
      entry->session =
          &AddSessionItem(list, send_queue, recv_queue, entry->msg_set, user_id, SERVICE_TYPE::kNone,
                          SessionItemKind::kWork, entry->options.file_based_recovery, entry->options.url);
    }
  }
}

bool OEHelper::BuildPinList(PinList& pins, const SessionList& list) {
  for (const SessionItem& item : list) {
    // An item without a sign-on realm is not looked up and goes straight to AddPinEntryForItem.
    const std::optional<std::string> realm = item.GetSignonRealm();
    if (PinListItem* entry = realm ? pins.GetMatchingEntry(item.GetUserID(), *realm) : nullptr) {
      AddItemToPinEntry(item, *entry);
    } else {
      AddPinEntryForItem(item, pins);
    }
  }
  return true;
}

size_t OEHelper::LoadURLsForKind(const OlFIInfo& profile, URLKind kind) {
  const OETagID msg_ids[] = {kind == URLKind::kProfile ? kProfRq : kAcctInfoRq};
  for (const MsgSetEntry& entry : LoadMsgSetEntries(profile, msg_ids)) {
    const std::string& url = entry.options.url.Str();
    // m_urls is not cleared between calls. One call finds at most one message set, so this test
    // matters across calls: if profile and account requests share a URL, loading the second kind
    // adds nothing and returns 1 again.
    if (std::find(m_urls.begin(), m_urls.end(), url) == m_urls.end()) m_urls.push_back(url);
  }
  return m_urls.size();
}

std::optional<std::string> OEHelper::GetURL(size_t index) const {
  return index < m_urls.size() ? std::optional(m_urls[index]) : std::nullopt;
}

SessionItem* OEHelper::FindSessionItem(SessionList& list, const SessionItem& wanted) {
  // This pass covers the whole list first, so an item far down that shares a message set wins over
  // an earlier one that matches just by URL and realm. Without a realm in `wanted`, the second
  // pass finds nothing.
  for (SessionItem& item : list) {
    const auto holds = [&item](OETagID msg_set) { return item.HasMsgSetID(msg_set); };
    if (std::any_of(wanted.msg_sets.begin(), wanted.msg_sets.end(), holds)) return &item;
  }
  const std::optional<std::string> realm = wanted.GetSignonRealm();
  for (SessionItem& item : list) {
    if (item.text == wanted.text && realm && item.MatchesSignonRealm(*realm)) return &item;
  }
  return nullptr;
}

bool OEHelper::IsSyncModeOne(OETagID sync) const {
  const OlFIInfo* profile = ProfileOr(nullptr);
  const OETagID set = OEMessageSetRq::MsgIDToMsgSetID(sync);
  return profile != nullptr &&
         profile->GetSyncModeForMsgSet(set, MsgSetIDToMsgSetVerID(set)) == OESyncMode::kLite;
}

bool OEHelper::IsFileBasedRecovery(OETagID msg_set) const {
  const OlFIInfo* profile = ProfileOr(nullptr);
  return profile == nullptr ||
         profile->GetFileBasedRecoveryForMsgSet(msg_set, MsgSetIDToMsgSetVerID(msg_set)).value_or(true);
}

bool OEHelper::IsSyncTagEnabled(const OlFIInfo* profile, OETagID sync, const OnlineQItem* item) const {
  // The profile is tested for presence only; the answers below come from the cache or are fixed.
  if (ProfileOr(profile) == nullptr) return false;
  switch (sync) {
    case kBankMailSyncRq: return EBCache::IsBankEnabledForHBEmail(GetBID());
    case kIntraSyncRq: return EBCache::IsBankEnabledForIntraTransfers(GetBID()) && !IsFromCard(item);
    case kMailSyncRq: return EBCache::IsBankEnabledForGeneralEmail(GetBID());
    case kRecInterSyncRq:
    case kRecIntraSyncRq: return AllowsRecurringTransfers(GetBID());
    case kRecPmtSyncRq: return false;
    default: return true;
  }
}

bool OEHelper::RealmMatchesForMsgSet(const OlFIInfo* profile, OETagID msg_set, std::string_view realm) const {
  profile = ProfileOr(profile);
  if (profile == nullptr) return false;
  const std::optional<OEString> own = profile->GetRealmForMsgSet(msg_set, MsgSetIDToMsgSetVerID(msg_set));
  // A message set for which the profile gives no realm matches nothing.
  return own && *own == realm;
}

bool OEHelper::RealmMatchesForMsgID(const OlFIInfo* profile, OETagID msg_id, std::string_view realm) const {
  return RealmMatchesForMsgSet(profile, OEMessageSetRq::MsgIDToMsgSetID(msg_id), realm);
}

bool OEHelper::URLMatchesForMsgID(const OlFIInfo* profile, OETagID msg_id, std::string_view url) const {
  profile = ProfileOr(profile);
  if (profile == nullptr) return false;
  const OETagID set = OEMessageSetRq::MsgIDToMsgSetID(msg_id);
  const std::optional<MsgSetProcessingURL> own = profile->GetProcessingURL(set, MsgSetIDToMsgSetVerID(set));
  return own && own->url == url;
}

}  // namespace zentor
