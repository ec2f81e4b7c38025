#include "engine/session/session_helper.h"

#include <optional>

#include "engine/core/dates.h"
#include "engine/directory/profiles/ol_fi_info_list.h"
#include "engine/directory/today.h"
#include "engine/host/app_date.h"
#include "engine/host/globals.h"
#include "engine/session/pin_list.h"

namespace zentor {

SessionItem& SessionHelper::AddSessionItem(SessionList& list, SendQ* send_queue, RecvQ* recv_queue,
                                           OETagID msg_set, std::string_view user_id, SERVICE_TYPE service,
                                           SessionItemKind kind, bool file_based_recovery,
                                           std::string_view text) const {
  SessionItem& item = list.Add({});
  item.bank = m_bank;
  item.service = service;
  item.send_queue = send_queue;
  item.recv_queue = recv_queue;
  item.access.SetUserID(user_id);
  item.access.SetBank(m_bank);
  item.file_based_recovery = file_based_recovery;
  item.kind = kind;
  item.text = text;
  item.AddMsgSetID(msg_set);
  return item;
}

void SessionHelper::AddPinEntry(BID bank, std::string_view user_id, std::string_view realm, OETagID msg_set,
                                SERVICE_TYPE service, PinList& pins) {
  PinListItem& entry = pins.AddPin(PinListItem(bank, user_id, realm, /*init=*/true));
  entry.AddServiceType(service);
  entry.AddMsgSetID(msg_set);
}

bool SessionHelper::AddPinEntryForItem(const SessionItem& item, PinList& pins) {
  const std::optional<std::string> realm = item.GetSignonRealm();
  if (realm) AddPinEntry(item.bank, item.GetUserID(), *realm, item.GetMsgSetID(0), item.service, pins);
  return realm.has_value();
}

void SessionHelper::AddItemToPinEntry(const SessionItem& item, PinListItem& entry) {
  entry.AddMsgSetID(item.GetMsgSetID(0));
  entry.AddServiceType(item.service);
}

void SessionHelper::AddProfilePinEntries(OETagID msg_set, OETagID version_tag, PinList& pins,
                                         std::string_view user_id) const {
  const OEDateTime today = TodayWithoutTime();
  const OlFIInfo* profile = OlFIInfoList::TheOlFIInfoList().GetFIInfo(m_bank);
  if (profile == nullptr || !profile->DoesProfNeedUpdate(today)) return;

  const std::optional<OEString> realm = profile->GetRealmForMsgSet(msg_set, version_tag);
  if (realm && pins.GetMatchingEntry(user_id, *realm) == nullptr) {
    AddPinEntry(m_bank, user_id, *realm, msg_set, SERVICE_TYPE::kNone, pins);
  }
}

}  // namespace zentor
