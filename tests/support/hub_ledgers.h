// What a data folder lists of its accounts behind the test hub, held against what the hub itself holds: its
// payments.tsv, transfers.tsv and statements.tsv.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/programs.h"

namespace zentor::hub {

// The folder's references of the hub's accounts that it has set up, to their numbers there.
using AccountNumbers = std::map<std::string, std::string>;

// The payee of the billing debits that BillingDebit makes, which the hub's lists do not hold.
inline constexpr std::string_view kDebitPayee = "Service fee";

// A billing debit's record, as the service tells of one, of the checking account at the hub.
std::string BillingDebit(std::string_view id, std::string_view cents);

// How much a folder can know of what the hub holds.
enum class Settled {
  kNo,            // Its last run failed, or was cut short.
  kInstructions,  // Its last run succeeded, and knows how each instruction stands, though a statement may not
                  // have shown what the hub made in that run yet.
  kAll,           // It has run again since, and has every statement line too.
};

// Where the folder's lists disagree with the hub's, one line each, of the accounts named alone: a payment or
// transfer listed as made, cancelled or failed otherwise than the hub holds it, and a transaction stored more
// often than the hub's statements give it, or one that they lack. As far as `settled` says, also whatever
// the hub holds that the folder lacks or lists as unknown. `sent`, where given, holds the hub's ids of the
// instructions that this folder sent, where other folders of the customer sent theirs. Billing debits are
// left to the caller.
std::vector<std::string> Disagreements(const TestBankProcess& bank, const ZentorClient& folder,
                                       const AccountNumbers& accounts, Settled settled,
                                       const std::set<std::string>* sent = nullptr);

// The hub's ids of the payments and transfers that the requests hold.
std::set<std::string> InstructionIds(const std::vector<std::string>& requests);

// The amounts of the billing debits that the folder lists.
std::vector<std::string> BillingDebitsListed(const ZentorClient& folder);

}  // namespace zentor::hub
