// The accounts of one bank, as the queue and the connections walk them.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/eb_types.h"

namespace zentor {

// A snapshot of a bank's accounts in the cache's order: all of them, or those of one user.
class OLAccountList {
 public:
  explicit OLAccountList(BID bid, std::optional<std::string_view> ssn = std::nullopt);

  int GetCount() const { return static_cast<int>(m_accounts.size()); }
  // kNoAccount for an index outside the list.
  AcctRef GetAcctRef(int index) const;

  auto begin() const { return m_accounts.begin(); }
  auto end() const { return m_accounts.end(); }

 protected:
  std::vector<AcctRef> m_accounts;
};

// Those of the bank's accounts that it pays bills from.
class BPAccountList : public OLAccountList {
 public:
  explicit BPAccountList(BID bid, std::optional<std::string_view> ssn = std::nullopt);

  // Keeps the accounts that use `service`: bill pay at `bid`, banking, investment or credit card.
  void FilterByService(BID bid, ONLINE_SERVICE_TYPE service);
};

}  // namespace zentor
