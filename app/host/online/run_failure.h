#pragma once

#include "app/host/result.h"

namespace zentor {

class SessionMgr;

// Why the manager's last operation failed, in the engine's words and with the bank's own message, if any.
// Only when it has recorded a status, and before any other manager is made or destroyed.
Failure DescribeFailure(const SessionMgr& manager);

}  // namespace zentor
