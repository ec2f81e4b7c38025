// The reference host's part when a bank moves to another service provider. The user hears of a change in one
// run, and it is carried out at the start of a later one.
#pragma once

#include <functional>

#include "app/host/banks/banks.h"
#include "app/host/banks/host_prof_brand.h"
#include "app/host/result.h"
#include "engine/session/pin_list.h"

namespace zentor {

class Host;
class PinCollector;

// Before a run: if a change is in progress, asks the bank whether it still stands, and calls it off if not.
// Otherwise has the old provider cancel the payments that it would no longer make, with the user's consent,
// and carries the change out. Fails while any of them is left, and when the bank cannot be asked. `run_pins`
// gives the entries of the run that follows, whose users are asked in turn with those of the change.
using RunPins = std::function<Result<PinList>()>;
Outcome PrepareProviderChange(Host& host, const Bank& bank, const HostProfBrand::Visit& visit,
                              const RunPins& run_pins, PinCollector& collector);

// After a run, given its outcome: keeps a renamed bank apart from others, and explains a change that branding
// has announced. Nothing starts a change that only the bank's profile tells of, so the user is asked whether
// to make it.
Outcome FollowBankChanges(Host& host, const Bank& bank, const HostProfBrand::Visit& visit,
                          const Outcome& run);

}  // namespace zentor
