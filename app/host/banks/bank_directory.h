#pragma once

#include <vector>

#include "app/host/result.h"
#include "engine/queue/items/online_q_item_fi_list.h"

namespace zentor {

class Host;

// Downloads the list of all institutions from the FI list server. A list that is not whole is a failure.
Result<std::vector<BankInfoListRecord>> DownloadBankDirectory(const Host& host);

}  // namespace zentor
