// Pieces of text that the items' summary lines share.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/eb_status.h"
#include "engine/core/eb_types.h"

namespace zentor {

// Both are empty for an unknown bank or account.
std::string NameOfBank(BID bid);
std::string NameOfAccountBank(AcctRef account);

// The status's message, for a `subject` that is no account of ours: a user, or a number that a bank sent.
std::string StatusTextAbout(EBStatus status, std::string_view subject, BID bank);

}  // namespace zentor
