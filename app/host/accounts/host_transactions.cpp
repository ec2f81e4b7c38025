// Listing and accepting an account's transactions.
#include <algorithm>
#include <functional>
#include <map>
#include <tuple>
#include <unordered_set>

#include "app/host/accounts/host_accounts.h"
#include "app/host/accounts/host_trans_list.h"
#include "app/host/host.h"
#include "app/host/store/database.h"
#include "engine/store/zeb.h"

namespace zentor {
namespace {

using TransPointers = std::vector<BankTrans*>;

bool IsImported(const BankTrans* transaction) {
  return transaction->GetTxSource() == SessionDataSrc::eDataSrcBrowser;
}

// The list's items with their signs, the accepted ones first.
TransPointers SignedItemsOf(const BankTransList& list) {
  TransPointers items;
  for (int i = 0; i < list.GetNumTrans(); ++i) {
    BankTrans* item = list.GetMinTrans(i);
    item->SetTransactionAmount(item->GetSignedAmount());
    items.push_back(item);
  }
  std::stable_partition(items.begin(), items.end(),
                        [](const BankTrans* item) { return item->IsProcessed(); });
  return items;
}

auto Particulars(const BankTrans& transaction) {
  return std::tuple(transaction.GetDateTimePosted(), transaction.GetTransactionAmount(),
                    transaction.GetCheckNum());
}

// Drops each imported transaction that was also downloaded. The download counts as accepted if the import
// was.
TransPointers WithoutImportedTwins(ZEB& store, AcctRef account, TransPointers items) {
  const auto first_import = std::stable_partition(items.begin(), items.end(), std::not_fn(IsImported));
  TransPointers imports(first_import, items.end());
  items.erase(first_import, items.end());
  if (items.empty()) return imports;

  // Among equal purchases, the one with a downloaded FITID is the twin.
  std::unordered_set<std::string_view> fitids;
  for (const BankTrans* download : items) fitids.insert(download->GetFITId());
  std::stable_partition(imports.begin(), imports.end(),
                        [&](const BankTrans* item) { return fitids.contains(item->GetFITId()); });

  BankTransList matcher(account);
  matcher.SetTxSource(SessionDataSrc::eDataSrcBrowser);
  std::map<decltype(Particulars(*items.front())), int> accepted_twins;
  std::erase_if(imports, [&](const BankTrans* item) {
    if (!matcher.IsTranStoredForOtherSrc(store, *item)) return false;
    if (item->IsProcessed()) ++accepted_twins[Particulars(*item)];
    return true;
  });
  for (BankTrans* download : items) {
    const auto twins = accepted_twins.find(Particulars(*download));
    if (twins != accepted_twins.end() && twins->second-- > 0) download->MarkProcessed();
  }
  items.insert(items.end(), imports.begin(), imports.end());
  return items;
}

// Older files have some transactions with a date of their own and none from the bank.
OEDateTime DayOf(const BankTrans& transaction) {
  const OEDateTime& posted = transaction.GetDateTimePosted();
  return posted.IsValidDate() ? posted : transaction.GetDateTimeUser();
}

auto ListOrder(const ListedTransaction& entry) {
  const OEDateTime& posted = entry.posted;
  // Shorter first puts FITIDs that are numbers in the order of their values.
  return std::tuple(posted.Year(), posted.Month(), posted.Day(), posted.GetTimeT(), entry.fitid.size(),
                    std::string_view(entry.fitid));
}

}  // namespace

int HostTransList::AddToStorage(ZEB& store, BankTransList* previous) {
  int added = BankTransList::AddToStorage(store, previous);
  if (HasStoreFailed()) return added;
  // Duplicates are asked about too, so that their twins do not answer for a new transaction.
  for (const bool duplicates : {true, false}) {
    for (int i = 0; i < GetNumTrans(); ++i) {
      BankTrans& item = *GetDownloadedTrans(i);
      if (item.IsDuplicate() != duplicates || !IsTranStoredForOtherSrc(store, item) || duplicates) continue;
      item.MarkDuplicate(true);
      CountDuplicate();
      --added;
    }
  }
  SetNumNewlyDownloadedTrans(added);
  return added;
}

std::vector<ListedTransaction> HostAccounts::Transactions(AcctRef account, bool new_only) {
  ZEB store;
  BankTransList list(account);
  list.ReadTransactionsFromStorage(store, /*new_only=*/false);

  const bool sent_reversed = ChargesArePositive(account);
  std::vector<ListedTransaction> listed;
  for (const BankTrans* item : WithoutImportedTwins(store, account, SignedItemsOf(list))) {
    if (new_only && item->IsProcessed()) continue;
    listed.push_back({.account = account,
                      .posted = DayOf(*item),
                      .amount = item->GetTransactionAmount(),
                      .fitid = item->GetFITId().Str(),
                      .name = item->GetName().Str(),
                      .memo = item->GetMemo().Str(),
                      .accepted = item->IsProcessed()});
    if (sent_reversed) listed.back().amount.Negate();
  }
  std::stable_sort(listed.begin(), listed.end(),
                   [](const auto& a, const auto& b) { return ListOrder(a) < ListOrder(b); });
  return listed;
}

Result<size_t> HostAccounts::Accept(Host& host, AcctRef account) {
  const size_t count = Transactions(account, /*new_only=*/true).size();
  Transaction transaction(host.GetDatabase());
  ZEB store;
  BankTransList list(account);
  list.ReadNewTransactionsFromStorage(store);
  for (int i = 0; i < list.GetNumTrans(); ++i) list.GetTrans(i)->MarkProcessed();
  if (!list.UpdateTransactionsInStorage(BankTransList::kEveryTransaction)) {
    return Failure{"The transactions could not be accepted, and are as they were."};
  }
  if (const Outcome committed = transaction.Commit(); !committed) return committed.Error();
  return count;
}

}  // namespace zentor
