#include "engine/queue/items/online_q_item_stmt.h"

#include "engine/core/dates.h"
#include "engine/host/app_class.h"
#include "engine/host/globals.h"
#include "engine/store/accounts/zeb_bank.h"

namespace zentor {

bool OnlineQItemStmt::IsDownloadDue(AcctRef account) {
  const std::unique_ptr<ZEBBank> store = TheAppClass().NewZEBBank();
  if (!store) return false;
  const std::optional<ZEBAcctData> stored = store->GetAcctInfo(account);
  return !stored || IsBankDataDated(stored->ledger_balance_date, stored->last_accessed_date, account);
}

}  // namespace zentor
