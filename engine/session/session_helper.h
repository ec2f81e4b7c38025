#pragma once

#include <string>
#include <string_view>

#include "engine/core/eb_types.h"
#include "engine/session/session_list.h"

namespace zentor {

class PinList;
class PinListItem;

// Groups a bank's queued work into session items, and lists the PINs they need. One subclass per protocol.
class SessionHelper {
 public:
  // Without a user id the helper serves every user of the bank.
  explicit SessionHelper(BID bank, std::string_view user_id = {}) : m_bank(bank), m_user_id(user_id) {}
  virtual ~SessionHelper() = default;

  [[nodiscard]] virtual bool BuildSessionList(SendQ& send_queue, RecvQ& recv_queue, SessionList& list) = 0;
  [[nodiscard]] virtual bool BuildPinList(PinList& pins, const SessionList& list) = 0;

 protected:
  BID GetBID() const { return m_bank; }
  const std::string& GetUserID() const { return m_user_id; }

  SessionItem& AddSessionItem(SessionList& list, SendQ* send_queue, RecvQ* recv_queue, OETagID msg_set,
                              std::string_view user_id, SERVICE_TYPE service, SessionItemKind kind,
                              bool file_based_recovery, std::string_view text = {}) const;

  static void AddPinEntry(BID bank, std::string_view user_id, std::string_view realm, OETagID msg_set,
                          SERVICE_TYPE service, PinList& pins);
  // False, and no entry, when the item has no sign-on realm.
  static bool AddPinEntryForItem(const SessionItem& item, PinList& pins);
  // Lets an existing entry serve the item too.
  static void AddItemToPinEntry(const SessionItem& item, PinListItem& entry);
  // When the user's profile is due for a refresh: an entry for the message set's realm, unless one is listed.
  void AddProfilePinEntries(OETagID msg_set, OETagID version_tag, PinList& pins,
                            std::string_view user_id) const;

 private:
  BID m_bank;
  std::string m_user_id;
};

}  // namespace zentor
