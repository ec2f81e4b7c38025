#pragma once

#include "app/host/result.h"

namespace zentor {

class OnlineQItem;
class SessionMgr;

// A payment, transfer, inquiry or message: something that the user queued.
bool IsInstruction(const OnlineQItem& item);

Failure CancelledRun();
// The lines of `told` that do not say what `failure` does, which may give its status in the text.
Failure WithoutRepeatsOf(const Failure& failure, const Failure& told);

// Why the manager's last operation failed, in the engine's words and with the bank's own message, if any.
// Only when it has recorded a status, and before any other manager is made or destroyed.
Failure DescribeFailure(const SessionMgr& manager);

// The same for a request that asked only for what a bank publishes, such as its profile: an answer that did
// not come leaves nothing at the bank to find out about.
Failure DescribeFailedFetch(const SessionMgr& manager);

// The same for a run that sent the user's work. When an error ended the bank's answer part-way, what the bank
// did before it is added to the run's summary, and the failure says what remains unknown.
Failure DescribeFailedRun(const SessionMgr& manager);

// For a run that ended without an error: fails for each statement and message that the bank's answer passed
// over, of which the summary says nothing.
Outcome CheckAllAnswered(const SessionMgr& manager);

// For a request that carried a PIN change which the bank has not confirmed: says so, unless the failure shows
// that the old PIN still holds.
Failure WithUnconfirmedPinChange(Failure failure);

}  // namespace zentor
