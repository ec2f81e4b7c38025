#pragma once

#include "engine/store/transactions/bank_trans_list.h"

namespace zentor {

// Counts as a duplicate what another source has delivered already. It is stored all the same: the match is
// only by time and amount, and a wrong one must not lose a transaction. Listing shows such a pair once.
class HostTransList final : public BankTransList {
 public:
  using BankTransList::AddToStorage;
  using BankTransList::BankTransList;

  int AddToStorage(ZEB& store, BankTransList* previous) override;
};

}  // namespace zentor
