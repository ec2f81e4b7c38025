#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/ol_file.h"

namespace zentor {

// A log, with the one older log that is kept beside it. A log is never worth failing a run for, so the
// results here may be ignored.
struct LogFile {
  // Opens the log, appends the text in its coding and closes it again. The first failure of each log is
  // told the user, since the log then lacks what the process did.
  bool Append(std::string_view text) const;
  // Forgets which logs failed, so that the next failure is told again.
  static void ForgetFailures();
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
  // How its entries are written, which a mark of a cut entry follows.
  OlFile::Coding coding = OlFile::Coding::kPlain;
  // Whether each of its entries ends with a line end or with a tag's end, so that one that ends otherwise
  // was cut short.
  bool marks_cut_entries = false;
};

}  // namespace zentor
