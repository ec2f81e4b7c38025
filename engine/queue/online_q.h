#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/eb_types.h"
#include "engine/queue/online_q_item.h"

namespace zentor {

class OlXfer;

// The ordered queue items of one institution. It owns them.
class OnlineQ {
 public:
  using Items = std::vector<std::unique_ptr<OnlineQItem>>;

  explicit OnlineQ(BID bid = kNoBID) : m_bid(bid) {}
  OnlineQ(const OnlineQ&) = delete;
  OnlineQ& operator=(const OnlineQ&) = delete;
  virtual ~OnlineQ() { DeleteAllItems(); }

  virtual void Dump(AppIO& /*out*/) const {}

  BID GetBID() const { return m_bid; }
  int NumItems() const { return static_cast<int>(m_items.size()); }
  bool IsEmpty() const { return m_items.empty(); }
  // Null when there is no such index.
  OnlineQItem* GetItem(int index) const;
  // For range-for. A loop that adds or removes items must go by index.
  Items::const_iterator begin() const { return m_items.begin(); }
  Items::const_iterator end() const { return m_items.end(); }

  // Appends the item, marks it and returns it. Passes over null, so a factory's result can be handed in.
  OnlineQItem* Add(std::unique_ptr<OnlineQItem> item);
  // Hands the item to the caller; null when there is no such index.
  std::unique_ptr<OnlineQItem> RemoveItem(int index);
  void DeleteItem(int index) { RemoveItem(index); }
  Items RemoveAllItems();
  // From the last to the first.
  void DeleteAllItems();

  int NumMarkedItems() const;
  bool AnyMarkedItems(std::string_view user_id) const;
  // Sign-on items do not count. ServiceLetter::kAny stands for every service.
  bool AnyMarkedItems(ServiceLetter service) const;
  // Downloads are statements, closings and update requests.
  int GetInstructionCount(bool include_downloads) const;
  // The number of the user's items in the bill-pay message set.
  int NumItemsPOL(std::string_view user_id) const;
  // True unless the next marked item after `index` is of that type.
  bool LastConsecutiveItem(int index, OLQUEUE_ITEM_TYPE type) const;

  // Each adds an item and returns it; null when the host gives none or the account has no use for one.

  // With a writer, the item writes its request at once.
  OnlineQItem* AddCheckNumItem(AcctRef account, uint16_t check_number, RpxSendBuff* writer);
  OnlineQItem* AddClosingStmtItem(AcctRef account);
  // The transfer must outlive the item.
  OnlineQItem* AddIntraXferItem(OlXfer* transfer);
  OnlineQItem* AddOneFIListItem();
  OnlineQItem* AddOneStmtItem(AcctRef account);

 protected:
  void SetBID(BID bid) { m_bid = bid; }

 private:
  BID m_bid;
  Items m_items;
};

}  // namespace zentor
