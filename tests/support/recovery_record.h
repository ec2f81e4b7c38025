// Damage to a stored record of an interrupted transmission, as another program or a bad disk might do it.
#pragma once

#include <string_view>

#include "engine/core/eb_types.h"

namespace zentor {

// Rewrites the user item of the record of `user` at `bank`: without one when `replacement` is empty, else
// with that text in place of the encrypted user. Fails the test when there is no such record.
void DamageRecoveryUser(BID bank, std::string_view user, std::string_view replacement);

}  // namespace zentor
