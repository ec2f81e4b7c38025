#pragma once

#include <utility>

#include <fmt/core.h>

#include "engine/host/app_util.h"
#include "engine/host/globals.h"

namespace zentor {

// Writes a line to the connection log, if the host logs that level. The format is fmt's. What a bank or hub
// wrote passes LogMask::Received first: the log's own words are never masked.
template <typename... Args>
void ConnLog(LogLevel level, fmt::format_string<Args...> format, Args&&... args) {
  AppUtil& util = TheAppUtil();
  if (util.DoConnLog(level, {})) {
    util.AddConnLogMsg(fmt::format(format, std::forward<Args>(args)...), level, {});
  }
}

}  // namespace zentor
