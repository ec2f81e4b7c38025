/*
 * Turns the marked card-statement entries of the send queue into session items that carry the
 * account's ssn as user ID. Entries are not merged, even for one account, because a ZacNetSession
 * claims a single queue item for itself.
 */
#include "engine/session/hub/zac_helper.h"

#include "engine/queue/send_q.h"
#include "engine/session/session_list.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/ofx/schema/oe_tag_id.h"

namespace zentor {

void ZacHelper::ZacBuildAccessRequests(SendQ& send_queue, RecvQ& recv_queue, SessionList& list) const {
  for (const auto& queued : send_queue) {
    if (!queued->IsA(OLQUEUE_ITEM_TYPE::kCardStatement) || !queued->IsMarked()) continue;
    const std::optional<AcctInfoListItem> account = EBCache::AcctRefToAcctItem(queued->GetAcctRef());
    if (!account) continue;

    SessionItem& item = list.Add({.bank = m_bank, .send_queue = &send_queue, .recv_queue = &recv_queue});
    item.AddMsgSetID(OETagID::kCreditCardMsgSet);
    item.access.SetUserID(account->ssn);
    item.access.SetBank(m_bank);
  }
}

}  // namespace zentor
