#include "engine/queue/online_q.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "engine/host/app_class.h"
#include "engine/host/globals.h"
#include "engine/queue/items/bill_pay_service_items.h"
#include "engine/queue/items/online_q_item_acct_stmt.h"
#include "engine/queue/items/online_q_item_closing.h"
#include "engine/queue/items/online_q_item_fi_list.h"
#include "engine/queue/items/online_q_item_xfer.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/ofx/objects/oe_envelopes.h"

namespace zentor {
namespace {

bool IsDownload(OLQUEUE_ITEM_TYPE type) {
  using enum OLQUEUE_ITEM_TYPE;
  return type == kAccountStatement || type == kCardStatement || type == kFullStatement ||
         type == kUpdateRequest || type == kClosing;
}

template <typename Predicate>
int CountItems(const OnlineQ& queue, Predicate matches) {
  return static_cast<int>(std::ranges::count_if(queue, [&](const auto& item) { return matches(*item); }));
}

}  // namespace

OnlineQItem* OnlineQ::GetItem(int index) const {
  return index >= 0 && index < NumItems() ? m_items[index].get() : nullptr;
}

OnlineQItem* OnlineQ::Add(std::unique_ptr<OnlineQItem> item) {
  if (!item) return nullptr;
  item->Mark(true);
  return m_items.emplace_back(std::move(item)).get();
}

std::unique_ptr<OnlineQItem> OnlineQ::RemoveItem(int index) {
  if (GetItem(index) == nullptr) return nullptr;
  std::unique_ptr<OnlineQItem> item = std::move(m_items[index]);
  m_items.erase(m_items.begin() + index);
  return item;
}

OnlineQ::Items OnlineQ::RemoveAllItems() {
  return std::exchange(m_items, {});
}

void OnlineQ::DeleteAllItems() {
  while (!m_items.empty()) m_items.pop_back();
}

int OnlineQ::NumMarkedItems() const {
  return CountItems(*this, [](const OnlineQItem& item) { return item.IsMarked(); });
}

bool OnlineQ::AnyMarkedItems(std::string_view user_id) const {
  return std::ranges::any_of(
      m_items, [&](const auto& item) { return item->IsMarked() && item->MatchesUser(user_id); });
}

bool OnlineQ::AnyMarkedItems(ServiceLetter service) const {
  return std::ranges::any_of(m_items, [&](const auto& item) {
    return item->IsMarked() && !item->IsA(OLQUEUE_ITEM_TYPE::kSignon) &&
           (service == ServiceLetter::kAny || item->SessionType() == service);
  });
}

int OnlineQ::GetInstructionCount(bool include_downloads) const {
  return CountItems(
      *this, [&](const OnlineQItem& item) { return include_downloads || !IsDownload(item.GetItemType()); });
}

int OnlineQ::NumItemsPOL(std::string_view user_id) const {
  return CountItems(*this, [&](const OnlineQItem& item) {
    return OEMessageSetRq::MsgIDToMsgSetID(item.GetMsgID()) == OETagID::kBillPayMsgSet &&
           item.MatchesSSN(user_id);
  });
}

bool OnlineQ::LastConsecutiveItem(int index, OLQUEUE_ITEM_TYPE type) const {
  for (int next = index + 1; const OnlineQItem* item = GetItem(next); ++next) {
    if (item->IsMarked()) return !item->IsA(type);
  }
  return true;
}

OnlineQItem* OnlineQ::AddCheckNumItem(AcctRef account, uint16_t check_number, RpxSendBuff* writer) {
  auto item = std::make_unique<OnlineQItemInitialCheckNum>(account, check_number);
  // The caller sees a failure in the item's file-added flag.
  if (writer != nullptr) std::ignore = item->AddInitialCheckNumItem(*writer);
  return Add(std::move(item));
}

OnlineQItem* OnlineQ::AddClosingStmtItem(AcctRef account) {
  if (!EBCache::IsBankOFX(EBCache::MapBIDToHandle(m_bid))) return nullptr;
  if (!EBCache::IsAcctEnabledForClosing(m_bid, account)) return nullptr;
  return Add(TheAppClass().NewOnlineQItemClosing(account));
}

OnlineQItem* OnlineQ::AddIntraXferItem(OlXfer* transfer) {
  return Add(TheAppClass().NewOnlineQItemIntraXfer(transfer));
}

OnlineQItem* OnlineQ::AddOneFIListItem() {
  return Add(TheAppClass().NewOnlineQItemFIList());
}

OnlineQItem* OnlineQ::AddOneStmtItem(AcctRef account) {
  if (EBCache::IsBankFDR(EBCache::MapBIDToHandle(m_bid))) {
    return Add(TheAppClass().NewOnlineQItemZacAcctStmt(account));
  }
  if (EBCache::IsAcctInvest(account)) return nullptr;
  return Add(TheAppClass().NewOnlineQItemAcctStmt(account));
}

}  // namespace zentor
