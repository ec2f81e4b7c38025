// Between OFX's account aggregates and the engine's account references.
#pragma once

#include "engine/core/eb_types.h"

namespace zentor {

class OEAccount;
class OEBankOrCCAccount;

// The account at that bank, or at any bank for kNoBID. kNoAccount when there is none, and for null.
AcctRef AcctRefFromOEAccount(const OEAccount* account, BID bid);

// Fills the aggregate. False, with nothing set, when the cache does not know the account.
[[nodiscard]] bool OEAccountFromAcctRef(AcctRef account, OEBankOrCCAccount& aggregate);

}  // namespace zentor
