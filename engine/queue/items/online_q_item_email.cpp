/*
 * Keeps a mail item in step with the stored message that its id names, for both kinds of message.
 * An outgoing message gets its TRNUID through AddUniqueID, and RecordBeforeSend stores that with
 * the server's address before the message leaves. Its status then moves from unsent to sent, or to
 * left with its server. Incoming mail is either matched to a waiting message or added as a new
 * one. The methods share one cached copy, m_message, which holds good only after GetEmailMessage
 * has returned non-null or a new message was put there.
 */
#include "engine/queue/items/online_q_item_email.h"

#include <ctime>
#include <optional>
#include <utility>

#include "engine/host/app_ui.h"
#include "engine/host/globals.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/messages/zeb_message.h"

namespace zentor {

template <typename Message>
OnlineQItemEmail<Message>::OnlineQItemEmail(OLQUEUE_ITEM_TYPE type, ServiceLetter service, OETagID msg_id,
                                            uint32_t message_id)
    : OnlineQItem(type, service, msg_id, Sync::kNeeded) {
  SetID(message_id);
}

// A failed read leaves m_loaded false, so the next call tries again. A reload reads over the
// cached copy, so changes to it must be stored first.
template <typename Message>
const Message* OnlineQItemEmail<Message>::GetEmailMessage(bool reload) const {
  if (!m_loaded || reload) m_loaded = ZEBMessage().Get(GetID(), m_message);
  return m_loaded ? &m_message : nullptr;
}

template <typename Message>
bool OnlineQItemEmail<Message>::MatchesSSN(std::string_view user_id) const {
  return GetEmailMessage() != nullptr && IsSameUser(user_id, m_message.user_id);
}

template <typename Message>
void OnlineQItemEmail<Message>::NotifyClients() const {
  if (GetDownloadStatus() == EBStatus::kOk) TheAppUI().NotifyMailReceived();
}

template <typename Message>
EBStatus OnlineQItemEmail<Message>::ProcessWithoutReply() {
  SetDownloadStatus(Acknowledge());
  return GetDownloadStatus();
}

// The kept TRNUID is taken over only while the message is unsent and the item has none of its own.
// Sending again under the same one lets the bank recognise a repeat.
template <typename Message>
const OEString& OnlineQItemEmail<Message>::GetTransUID() {
  if (!HasTransUID() && !IsReceivedOnly()) {
    const Message* message = GetEmailMessage();
    if (message != nullptr && message->status == MessageStatus::kUnsent &&
        !message->request_trans_uid.empty()) {
      SetTransUID(message->request_trans_uid);
    }
  }
  return OnlineQItem::GetTransUID();
}

template <typename Message>
bool OnlineQItemEmail<Message>::AddUniqueID(std::string_view uid) {
  // A message that already has a TRNUID refuses another. The new one is so far only in memory, and
  // the flag tells RecordBeforeSend to write it.
  if (GetEmailMessage() == nullptr || m_message.status != MessageStatus::kUnsent ||
      !m_message.request_trans_uid.empty()) {
    return false;
  }
  m_message.request_trans_uid = uid;
  m_took_trans_uid = true;
  return true;
}

template <typename Message>
bool OnlineQItemEmail<Message>::RecordBeforeSend(std::time_t /*time*/) {
  const bool took_trans_uid = std::exchange(m_took_trans_uid, false);
  const std::string& address = EBCache::GetAddressContextForProcessingOFX();
  // A message last bound for one address and now going to another is stored again under the new
  // one. With the address unchanged and no new TRNUID, nothing is written and the result is true.
  const bool goes_elsewhere = !address.empty() && GetEmailMessage() != nullptr &&
                              m_message.status == MessageStatus::kUnsent &&
                              m_message.server_address != address;
  if (goes_elsewhere) m_message.server_address = address;
  return !(took_trans_uid || goes_elsewhere) || ZEBMessage().Put(GetID(), m_message);
}

// Ask before RecordBeforeSend, which overwrites the stored address with the current one. An empty
// address on either side proves nothing and gives false.
template <typename Message>
bool OnlineQItemEmail<Message>::WentToAnotherAddress(std::string_view url) const {
  const Message* message = GetEmailMessage();
  return message != nullptr && message->status == MessageStatus::kUnsent && !url.empty() &&
         !message->server_address.empty() && message->server_address != url;
}

template <typename Message>
bool OnlineQItemEmail<Message>::LeaveWithItsServer() {
  if (GetEmailMessage() == nullptr) return false;
  m_message.status = MessageStatus::kLeftWithItsServer;
  return ZEBMessage().Put(GetID(), m_message);
}

template <typename Message>
bool OnlineQItemEmail<Message>::IsProcessedInSync() const {
  // The stored record may have been changed through another item, so the cached copy will not do.
  const Message* message = GetEmailMessage(/*reload=*/true);
  return message != nullptr && message->status != MessageStatus::kUnsent;
}

template <typename Message>
bool OnlineQItemEmail<Message>::TakeWaitingMessage() {
  if (!HasTransUID() || OnlineQItem::GetTransUID().View() == kUnsolicitedTransUID) return false;
  // Read into a local, so that a search without a match leaves the item's id and message as they
  // were.
  Message waiting;
  const std::optional<uint32_t> id = ZEBMessage().FindUnsent(
      OnlineQItem::GetTransUID().View(), EBCache::GetUserContextForProcessingOFX(), waiting);
  if (!id) return false;
  SetID(*id);
  m_message = std::move(waiting);
  m_loaded = true;
  return true;
}

template <typename Message>
EBStatus OnlineQItemEmail<Message>::Acknowledge() {
  if (GetEmailMessage() == nullptr) return EBStatus::kNoUsableResponse;
  m_message.status = MessageStatus::kSent;
  return ZEBMessage().Put(GetID(), m_message) ? EBStatus::kOk : EBStatus::kCannotStore;
}

template <typename Message>
EBStatus OnlineQItemEmail<Message>::StoreReceived(Message message) {
  m_message = std::move(message);
  m_message.status = MessageStatus::kReceived;
  m_message.receipt_time = std::time(nullptr);
  const std::optional<uint32_t> id = ZEBMessage().Add(m_message);
  // On failure the item is left with no id and an unloaded message, so it does not pass for a
  // stored one.
  m_loaded = id.has_value();
  SetID(id.value_or(kNoItemID));
  return id ? EBStatus::kOk : EBStatus::kCannotStore;
}

// The template bodies are in this file, so a further message type needs a line here and an extern
// declaration in the header.
template class OnlineQItemEmail<EbHBMessage>;
template class OnlineQItemEmail<EbPIMessage>;

}  // namespace zentor
