#pragma once

#include <string_view>
#include <vector>

#include "app/host/accounts/host_accounts.h"
#include "app/host/result.h"

namespace zentor {

class Host;
struct Bank;

// Signs the user on and asks the bank for the user's accounts, with the services that are active for each. It
// sets none of them up.
Result<std::vector<NewAccount>> FetchAccounts(Host& host, const Bank& bank, std::string_view user_id);

}  // namespace zentor
