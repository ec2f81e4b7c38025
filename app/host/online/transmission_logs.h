#pragma once

#include <functional>
#include <string_view>

#include "app/host/data_folder.h"
#include "app/host/result.h"

namespace zentor {

enum class LogKind { kOfx, kRpx, kCard, kConnection };

// Gives a log of the folder in plain text, its older half first, to `take` a piece at a time, so that a log
// of any size takes little memory; it stops where `take` gives false. The pieces together are the log's
// lines, each ended, without carriage returns or white space at the log's two ends: nothing for an empty log.
// A piece ends at a line break where it can, else before a tag. Each line is shown in the letters that it
// stands for, in UTF-8 or, where it cannot be that, Windows-1252, in which the engine writes what it can.
// Fails for a log that cannot be read or is not a file, naming it.
Outcome ReadLog(const DataFolder& folder, LogKind kind, const std::function<bool(std::string_view)>& take);

}  // namespace zentor
