/*
 * Turns marked queue items into sessions, and sessions into PIN entries. BuildSessionList has to
 * run first, because BuildPinList walks the list that it fills. A session without a known entry
 * joins one with the same sign-on realm or gets a new one, and profile entries for the listed
 * users follow.
 */
#include "engine/session/hub/rpx_helper.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/protocol/ofx/ofx_maps.h"
#include "engine/queue/send_q.h"
#include "engine/session/pin_list.h"
#include "engine/session/session_list.h"
#include "engine/store/accounts/eb_user_id_array.h"

namespace zentor {
namespace {

// The order of sessions within one user; a service not named here gets none.
constexpr SERVICE_TYPE kServicesInOrder[] = {SERVICE_TYPE::kBanking, SERVICE_TYPE::kBillPay,
                                             SERVICE_TYPE::kInvestment, SERVICE_TYPE::kCreditCard};

bool HasWork(const SendQ& queue, std::string_view user_id, SERVICE_TYPE service) {
  return std::any_of(queue.begin(), queue.end(), [&](const auto& item) {
    return item->IsMarked() && item->MatchesUser(user_id) && MsgIDToService(item->GetMsgID()) == service;
  });
}

// Null when the item has no realm or no entry fits, which makes the caller add a new one.
PinListItem* FindSharedEntry(PinList& pins, const SessionItem& item) {
  const std::optional<std::string> realm = item.GetSignonRealm();
  if (!realm) return nullptr;
  for (PinListItem& entry : pins) {
    if (!entry.MatchesUserID(item.GetUserID())) continue;
    // The user's entry at another bank ends the search; entries after it are not considered.
    if (entry.GetBank() != item.bank) return nullptr;
    if (entry.GetSignonRealm() == *realm) return &entry;
  }
  return nullptr;
}

}  // namespace

bool RPXHelper::BuildSessionList(SendQ& send_queue, RecvQ& recv_queue, SessionList& list) {
  for (const std::string& user_id : EBUserIDArray(GetBID())) {
    for (const SERVICE_TYPE service : kServicesInOrder) {
      if (!HasWork(send_queue, user_id, service)) continue;
      AddSessionItem(list, &send_queue, &recv_queue, ServiceToMsgSetID(service), user_id, service,
                     SessionItemKind::kWork, /*file_based_recovery=*/true);
    }
  }
  // Having no work is no failure: the list is then simply left as it was.
  return true;
}

bool RPXHelper::BuildPinList(PinList& pins, const SessionList& list) {
  bool made = true;
  for (const SessionItem& item : list) {
    if (pins.KnownEntry(item.GetUserID(), item.service)) continue;
    if (PinListItem* entry = FindSharedEntry(pins, item)) {
      AddItemToPinEntry(item, *entry);
    } else {
      made = AddPinEntryForItem(item, pins);
    }
  }
  for (const std::string& user_id : list.GetUserIDs()) {
    AddProfilePinEntries(OETagID::kProfMsgSet, OETagID::kProfMsgSetV1, pins, user_id);
  }
  return made;
}

}  // namespace zentor
