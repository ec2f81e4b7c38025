#pragma once

#include <string>

#include "app/host/result.h"

namespace zentor {

enum class LogKind { kOfx, kRpx, kCard, kConnection };

// The log in plain text, its older half first. Empty when nothing has been logged.
Result<std::string> ReadLog(LogKind kind);

}  // namespace zentor
