#pragma once

#include "app/host/result.h"

namespace zentor {

class Host;

// Copies the records that are still in use to a new data file, which takes the old one's place only when it
// is complete. No store object may be open.
Outcome CompactDataFile(Host& host);

}  // namespace zentor
