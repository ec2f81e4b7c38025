#include "engine/session/session_list.h"

#include <algorithm>

#include "engine/directory/profiles/ol_fi_info_list.h"
#include "engine/protocol/ofx/ofx_maps.h"

namespace zentor {

bool SessionItem::HasMsgSetID(OETagID msg_set) const {
  return std::ranges::find(msg_sets, msg_set) != msg_sets.end();
}

bool SessionItem::MatchesUserID(std::string_view user_id) const {
  return GetUserID() == user_id;
}

std::optional<std::string> SessionItem::GetSignonRealm() const {
  const OlFIInfo* profile = OlFIInfoList::TheOlFIInfoList().GetFIInfo(bank);
  if (profile == nullptr || msg_sets.empty()) return std::nullopt;
  const std::optional<OEString> realm =
      profile->GetRealmForMsgSet(msg_sets.front(), MsgSetIDToMsgSetVerID(msg_sets.front()));
  return realm ? std::optional(realm->Str()) : std::nullopt;
}

const SessionItem* SessionList::FindByHandle(uint16_t session_handle) const {
  const auto found = std::ranges::find(m_items, session_handle, &SessionItem::session_handle);
  return found != m_items.end() ? &*found : nullptr;
}

bool SessionList::GetReadyFlag(uint16_t session_handle) const {
  const SessionItem* item = FindByHandle(session_handle);
  return item != nullptr && item->ready;
}

void SessionList::SetReadyFlag(size_t index, bool ready) {
  if (SessionItem* item = GetAt(index)) item->ready = ready;
}

std::vector<std::string> SessionList::GetUserIDs() const {
  std::vector<std::string> users;
  for (const SessionItem& item : m_items) {
    if (std::ranges::find(users, item.GetUserID().Str()) == users.end()) {
      users.push_back(item.GetUserID().Str());
    }
  }
  return users;
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): the argument may be one of the entries that change.
void SessionList::ApplyNewPin(OlAccessInfo changed) {
  for (SessionItem& item : m_items) {
    if (!item.MatchesUserID(changed.GetUserID()) ||
        item.access.GetSignonRealm() != changed.GetSignonRealm()) {
      continue;
    }
    item.access.SetPin(changed.GetNewPin());
    item.access.SetNewPin({});
  }
}

}  // namespace zentor
