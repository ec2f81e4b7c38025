#pragma once

#include <string>

#include "app/host/accounts/host_accounts.h"
#include "tests/support/branded_bank.h"
#include "tests/support/host_test.h"

namespace zentor {

// A HostTest with a branded bank, at which one user has three accounts. The checking account pays bills.
class AccountsTest : public HostTest {
 protected:
  static constexpr char kRouting[] = "123456780";
  static constexpr char kUser[] = "alice";

  // Fails the test when the account cannot be set up.
  static AcctRef Add(const NewAccount& account) {
    const Result<AddedAccount> added = HostAccounts::Add(account);
    EXPECT_TRUE(added) << added.Error().message;
    return added ? added->account : kAccountNotFound;
  }

  const BID m_bid = BrandedBank{}.Store();
  const AcctRef m_checking = Add({m_bid, EBAccountType::kChecking, kRouting, "1000001", kUser, true, true});
  const AcctRef m_savings = Add({m_bid, EBAccountType::kSavings, kRouting, "1000002", kUser});
  const AcctRef m_card = Add({m_bid, EBAccountType::kCreditCard, "", "4000000001000003", kUser});
};

}  // namespace zentor
