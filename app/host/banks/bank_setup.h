// Adding and removing banks. Each operation is done whole, or leaves nothing behind.
#pragma once

#include <string_view>

#include "app/host/banks/banks.h"
#include "app/host/result.h"
#include "engine/core/eb_status.h"

namespace zentor {

class Host;
class SessionMgr;

// Makes a local bank and fetches its profile from `url`. A bank that has only been imported from so far, and
// has the same ORG and FID, becomes that bank and keeps its accounts.
Result<Bank> AddBankByURL(Host& host, std::string_view name, std::string_view url,
                          const BankIdentity& identity);

// Fetches the bank's branding from the branding server, and then its profile.
Result<Bank> AddBankByBID(Host& host, BID bid);

// The engine tells banks apart by name, and a branded bank's is not ours to choose. So any other bank that
// has this one's name gets a number after it. False when that could not be stored.
[[nodiscard]] bool RenameNamesakes(BID bid);

// Only a bank without accounts can be removed; the caller asks the user first.
Outcome CheckBankRemovable(const Bank& bank);
Outcome RemoveBank(Host& host, const Bank& bank);

// The engine leaves the profile of a bank alone while any of its accounts is served by files, and after three
// months stops going online with it. This fetches such a bank's profile when that is due; when it cannot, the
// stored one goes on being used.
void RefreshProfileDespiteImports(Host& host, BID bid);

// What asking afresh for a bank's branding and profile brought. A record that did not come stays in use as it
// was stored.
struct Refetched {
  EBStatus status = EBStatus::kOk;  // The engine's, which also allows for a server that could not be reached.
  bool branding_came = false;
  bool profile_came = false;  // A profile that names another provider is refused, and does not count.
};

// Asks the branding server and the bank for the bank's branding and profile now, however recently they were
// asked, through `manager`.
Refetched RefetchBrandAndProfile(BID bid, SessionMgr& manager);

// Whether a bank that is reached through the hub now speaks OFX, as its branding, asked afresh, says. The
// hub, or the bank's server at the hub's address, turns its requests away once it has.
bool HasMovedFromTheHubToOfx(BID bid);

}  // namespace zentor
