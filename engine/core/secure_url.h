// The one test of an address before the engine sends anything to it.
#pragma once

#include <string_view>

#include "engine/core/eb_status.h"

namespace zentor {

// kOk for an https address that holds no user name or password. A user and password would go out as HTTP
// Basic authentication, to whoever the address names, and into the transmission log. kMissingUrl for an empty
// address, kInsecureUrl for any other; either refusal is written to the connection log, without the secret.
// A host whose tests skip the https check (AppTest) still has addresses with a password refused.
[[nodiscard]] EBStatus CheckSecureURL(std::string_view url);

}  // namespace zentor
