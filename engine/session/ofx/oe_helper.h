#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/session/session_helper.h"

namespace zentor {

class OlFIInfo;
class OnlineQItem;

// Reads from an OFX bank's profile where each message set is to be sent, and groups the queued work into one
// session item for each user and server. Where a profile may be null, null means the bank's profile for all
// users.
class OEHelper : public SessionHelper {
 public:
  enum class URLKind { kProfile = 1, kAccountInfo = 2 };

  using SessionHelper::SessionHelper;

  // False when it stopped at a user without a profile.
  bool BuildSessionList(SendQ& send_queue, RecvQ& recv_queue, SessionList& list) override;
  bool BuildPinList(PinList& pins, const SessionList& list) override;

  // Adds an item, without a user or queues, for each server that takes synchronisations.
  void BuildSyncSessionItems(const OlFIInfo& profile, SessionList& list);

  // Collects the URLs that serve the kind of request, for GetURL, and gives their number.
  size_t LoadURLsForKind(const OlFIInfo& profile, URLKind kind);
  std::optional<std::string> GetURL(size_t index) const;

  // The first listed item that shares a message set with `wanted`, else the first with its URL and realm.
  static SessionItem* FindSessionItem(SessionList& list, const SessionItem& wanted);

  // Whether the bank synchronises "lite" for the message set of a request or response tag.
  bool IsSyncModeOne(OETagID sync) const;
  // True also when the profile does not say.
  bool IsFileBasedRecovery(OETagID msg_set) const;
  // Whether the bank keeps that kind of synchronisation; for `item`, when one is given.
  bool IsSyncTagEnabled(const OlFIInfo* profile, OETagID sync, const OnlineQItem* item) const;

  bool RealmMatchesForMsgSet(const OlFIInfo* profile, OETagID msg_set, std::string_view realm) const;
  bool RealmMatchesForMsgID(const OlFIInfo* profile, OETagID msg_id, std::string_view realm) const;
  bool URLMatchesForMsgID(const OlFIInfo* profile, OETagID msg_id, std::string_view url) const;

 private:
  const OlFIInfo* ProfileOr(const OlFIInfo* profile) const;
  void AddSessionItems(const OlFIInfo& profile, std::span<const OETagID> msg_ids, std::string_view user_id,
                       SendQ* send_queue, RecvQ* recv_queue, SessionList& list) const;

  std::vector<std::string> m_urls;
};

}  // namespace zentor
