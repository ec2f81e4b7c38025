#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/ol_file.h"

namespace zentor {

// A log, with the one older log that is kept beside it. A log is never worth failing a run for, so the
// results here may be ignored.
struct LogFile {
  // Opens the log, appends the text and closes it again.
  bool Append(std::string_view text, OlFile::Coding coding = OlFile::Coding::kPlain) const;
  // Makes the log the old log, in place of the one before.
  void Rotate() const;
  // Rotates a log that has reached its size limit.
  void RotateIfBig() const;
  // The same, and also a log whose size cannot be read.
  void RotateUnlessSmall() const;

  std::string name;
  std::string old_name;
  int32_t size_limit = 0;
  bool in_exe_dir = true;
};

}  // namespace zentor
