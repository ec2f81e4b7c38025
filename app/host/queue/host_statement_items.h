// The reference host's statement items.
#pragma once

#include <string>
#include <string_view>

#include "engine/queue/items/online_q_item_acct_stmt.h"
#include "engine/queue/items/online_q_item_update_req.h"

namespace zentor {

class FileImport;

// Completes a queue item for a host that never shows its queue.
template <typename Item>
class Unlisted : public Item {
 public:
  using Item::Item;

  std::string GetWindowItemText() const override { return {}; }
  bool Zoom() override { return false; }
  void Delete() override {}
};

class HostStatementItem final : public Unlisted<OnlineQItemAcctStmt> {
 public:
  // `import` is the one that is under way, or null.
  HostStatementItem(AcctRef account, FileImport* import) : Unlisted(account), m_import(import) {}

  using Unlisted::ProcessResponse;
  EBStatus ProcessResponse(OEDataObj& response) override;

 private:
  FileImport* m_import;
};

using HostCardStatementItem = Unlisted<OnlineQItemZacAcctStmt>;

class HostUpdateRequestItem final : public Unlisted<OnlineQItemUpdateReq> {
 public:
  explicit HostUpdateRequestItem(std::string_view bank_name);
};

}  // namespace zentor
