// What a data folder lists of its accounts behind the test hub, held against what the hub itself holds: its
// payments.tsv, transfers.tsv and statements.tsv.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/support/programs.h"

namespace zentor::hub {

// The folder's references of the hub's accounts that it has set up, to their numbers there.
using AccountNumbers = std::map<std::string, std::string>;

// Where the folder's lists disagree with the hub's, one line each: a payment or transfer listed as made,
// cancelled or failed otherwise than the hub holds it, and a transaction stored more often than the hub's
// statements give it, or one that they lack. Once `settled` (after a run that succeeded), also whatever the
// hub holds that the folder lacks or lists as unknown. Received-only payments that the hub's lists cannot
// hold, such as its billing debits, are left to the caller.
std::vector<std::string> Disagreements(const TestBankProcess& bank, const ZentorClient& folder,
                                       const AccountNumbers& accounts, bool settled);

}  // namespace zentor::hub
