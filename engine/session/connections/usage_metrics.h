// What the engine reports to the host's usage counter after each user session.
#pragma once

#include <string>

#include "engine/core/eb_types.h"

namespace zentor {

class OnlineQ;

// How many marked items of each counted kind the queue holds, as "002, 001, ...". Null counts as empty.
std::string CountItemsForMetrics(const OnlineQ* queue);

void PostSuccessMetrics(BID bank, const std::string& item_counts);
void PostFailureMetrics(BID bank);

}  // namespace zentor
