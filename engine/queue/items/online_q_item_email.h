#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "engine/queue/online_q_item.h"
#include "engine/store/messages/eb_message.h"

namespace zentor {

// What the two kinds of mail item share: the stored message that the item's id names. A host derives from
// those to show them, and makes them in its factory.
template <typename Message>
class OnlineQItemEmail : public OnlineQItem {
 public:
  std::string GetWindowItemText() const override = 0;
  bool Zoom() override = 0;
  void Delete() override = 0;

  bool MatchesSSN(std::string_view user_id) const override;
  EBStatus ProcessWithoutReply() override;
  // An unsent message goes out under the TRNUID that it keeps, however often it is sent.
  const OEString& GetTransUID() override;
  // Keeps the TRNUID with an unsent message that has none yet, for RecordBeforeSend to store.
  using OnlineQItem::AddUniqueID;
  bool AddUniqueID(std::string_view uid) override;
  // Stores the TRNUID that the message took, and the address of the server that it goes to, before it leaves.
  bool RecordBeforeSend(std::time_t time) override;

  // Whether the unsent message went out before to the server at another address than `url`, which may have
  // it, since it never answered for it.
  bool WentToAnotherAddress(std::string_view url) const;
  // Leaves the message with that server: it is sent nowhere again. False when it cannot be stored so.
  [[nodiscard]] bool LeaveWithItsServer();

  // The stored message, which is read once unless `reload` is set. Null when it cannot be read.
  const Message* GetEmailMessage(bool reload = false) const;

  // Tells the host of a message that was dealt with. For hosts to call.
  void NotifyClients() const;

  // Whether this run's synchronisation has brought the bank's copy of the message, which is then no longer
  // waiting to be sent.
  bool IsProcessedInSync() const;

 protected:
  OnlineQItemEmail(OLQUEUE_ITEM_TYPE type, ServiceLetter service, OETagID msg_id, uint32_t message_id);

  // Stores that the bank has the message.
  EBStatus Acknowledge();
  // Stores a message that has just arrived under a new id, which becomes the item's.
  EBStatus StoreReceived(Message message);
  // Of news under the TRNUID of a message of the answering user's that waits to be sent: the bank has that
  // message, which the item takes as its own, for Acknowledge. False, with nothing changed, for any other.
  bool TakeWaitingMessage();

  mutable Message m_message;

 private:
  mutable bool m_loaded = false;
  // The message took its TRNUID in this run, and is stored with it before it leaves.
  bool m_took_trans_uid = false;
};

extern template class OnlineQItemEmail<EbHBMessage>;
extern template class OnlineQItemEmail<EbPIMessage>;

}  // namespace zentor
