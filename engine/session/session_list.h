#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/eb_status.h"
#include "engine/core/eb_types.h"
#include "engine/session/ol_access_info.h"
#include "platform/ofx/schema/oe_tag_id.h"

namespace zentor {

class ConnectionMgr;
class RecvQ;
class SendQ;

enum class SessionItemKind : uint32_t {
  kWork = 1,
  kIdle = 3,  // Nothing of its own to send: it only lends its credentials to the special sessions.
};

// One session that a run will need: a user and the message sets that share a server, or one local file.
struct SessionItem {
  void AddMsgSetID(OETagID msg_set) { msg_sets.push_back(msg_set); }
  // Tag 0 past the end.
  OETagID GetMsgSetID(size_t index) const { return index < msg_sets.size() ? msg_sets[index] : OETagID{}; }
  bool HasMsgSetID(OETagID msg_set) const;

  const OEString& GetUserID() const { return access.GetUserID(); }
  bool MatchesUserID(std::string_view user_id) const;

  // The realm that the bank's profile gives for the first message set.
  std::optional<std::string> GetSignonRealm() const;
  bool MatchesSignonRealm(std::string_view realm) const { return GetSignonRealm() == realm; }

  bool ready = true;  // Cleared while the item has no prepared session; only ready items are sent.
  EBStatus prepare_status = EBStatus::kOk;  // Why its session could not be prepared.
  uint16_t session_handle = 0;
  BID bank = kNoBID;
  SERVICE_TYPE service = SERVICE_TYPE::kNone;
  ONLINE_ACCESS_METHOD access_method = ONLINE_ACCESS_METHOD::kNone;
  SendQ* send_queue = nullptr;  // Both null when the session is to make its own.
  RecvQ* recv_queue = nullptr;
  ConnectionMgr* manager = nullptr;  // The one that made the session.
  OlAccessInfo access;
  bool file_based_recovery = false;
  SessionItemKind kind = SessionItemKind::kWork;
  std::string text;  // An OFX server's URL, or a local file's name.
  std::vector<OETagID> msg_sets;
};

// The session items of a run. An item stays at its address until the list is cleared.
class SessionList {
 public:
  SessionItem& Add(const SessionItem& item) { return m_items.emplace_back(item); }
  void Clear() { m_items.clear(); }
  size_t GetCount() const { return m_items.size(); }
  // Null past the end.
  SessionItem* GetAt(size_t index) { return index < m_items.size() ? &m_items[index] : nullptr; }

  // The first item with that session handle, or null.
  const SessionItem* FindByHandle(uint16_t session_handle) const;
  bool GetReadyFlag(uint16_t session_handle) const;
  void SetReadyFlag(size_t index, bool ready);

  // Each user once, in list order.
  std::vector<std::string> GetUserIDs() const;

  // After an accepted PIN change: every item of that user and realm signs on with the new PIN. The argument
  // is taken by value because it is usually one of the items' own.
  void ApplyNewPin(OlAccessInfo changed);

  auto begin() { return m_items.begin(); }
  auto end() { return m_items.end(); }
  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }

 private:
  std::deque<SessionItem> m_items;
};

}  // namespace zentor
