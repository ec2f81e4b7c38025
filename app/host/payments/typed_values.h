// Reading what the user types about accounts, payees, payments, transfers and mail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/host/result.h"
#include "engine/core/eb_types.h"
#include "platform/ofx/values/oe_date_time.h"
#include "platform/ofx/values/oe_precision_integer.h"

namespace zentor {

// Above zero, with at most two decimals after a point, and no more than that bank's records can hold.
Result<OEPrecisionInteger> ReadAmount(std::string_view text, BID bank);
// YYYY-MM-DD.
Result<OEDateTime> ReadDay(std::string_view text);
// Trimmed, not empty, and without control characters. `label` names it in a complaint.
Result<std::string> ReadLine(std::string_view label, std::string_view text, size_t max_length);
// The number of an account, payment or message, as `zentor LIST list` shows it. Whether there is one of that
// number is for the caller to say; what is not a number of 1 or more is a mistake in the arguments.
Result<int64_t> ReadReference(std::string_view text, std::string_view list);

// The outcome of storing a `thing`.
Outcome Stored(bool stored, std::string_view thing);

}  // namespace zentor
