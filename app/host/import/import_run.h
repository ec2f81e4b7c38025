#pragma once

#include <string_view>

#include "app/host/import/file_import.h"
#include "app/host/result.h"

namespace zentor {

class Host;

// Stores the file's bank and card statements, and sets up the banks and accounts that they need. It goes
// through the engine's own road for downloaded files; see docs/hosting.md. After a failure nothing of the
// file is stored.
Result<ImportReport> ImportFile(Host& host, std::string_view path);

}  // namespace zentor
