// Stores downloaded transactions, for tests that need some but no statement.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/store/accounts/zeb_bank.h"
#include "engine/store/transactions/bank_trans_list.h"

namespace zentor {

// Only the id lacks a useful default, and the order of the fields is the order in which braces
// fill them: {"A1", -1000} sets the id and the amount alone.
struct DownloadedLine {
  std::string fitid;
  int64_t cents = -2500;
  std::string name = "GROCER";
  std::string memo{};
  OEDateTime posted{2003, 7, 15};
};

inline void AppendLines(BankTransList& list, const std::vector<DownloadedLine>& lines) {
  for (const DownloadedLine& line : lines) {
    auto transaction = std::make_unique<BankTrans>(kNoAccount);
    transaction->SetFITId(line.fitid);
    // The 2 is the number of decimal places, so the default of -2500 cents becomes -25.00, without
    // passing through floating point here.
    transaction->SetTransactionAmount({line.cents, 2});
    transaction->SetName(line.name);
    transaction->SetMemo(line.memo);
    transaction->SetDateTimePosted(line.posted);
    list.AppendTrans(std::move(transaction));
  }
}

// The number of lines that were new.
inline int StoreDownload(AcctRef account, const std::vector<DownloadedLine>& lines) {
  BankTransList list(account);
  AppendLines(list, lines);
  ZEBBank store;
  return list.AddToStorage(store);
}

}  // namespace zentor
