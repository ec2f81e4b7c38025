#pragma once

#include "app/host/result.h"

namespace zentor {

class Host;
class PinCollector;
struct Bank;

// Finishes the interrupted transmission of each of the bank's users. Until this has succeeded nothing else
// may be sent to the bank, because the next session would overwrite the saved request.
//
// When a transmission cannot be finished, a user at a terminal may give it up; a script never does.
Outcome FinishInterruptedTransmissions(Host& host, const Bank& bank, PinCollector& collector);

}  // namespace zentor
