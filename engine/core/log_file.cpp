#include "engine/core/log_file.h"

#include <limits>
#include <set>

#include <fmt/format.h>

#include "engine/host/app_ui.h"
#include "engine/host/app_util.h"
#include "engine/host/globals.h"

namespace zentor {
namespace {

constexpr std::string_view kAfterCutEntry =
    "\r\n***** The entry above was cut short: it could not be written whole. *****\r\n";

// The logs whose failure was told.
std::set<std::string, std::less<>> g_failed_logs;

bool EndsCut(const LogFile& log) {
  if (!log.marks_cut_entries) return false;
  const int64_t size = TheAppUtil().GetFileSize(log.name).value_or(0);
  if (size <= 0 || size > std::numeric_limits<int32_t>::max()) return false;
  OlFile file(log.name, OlFile::Kind::kBinary, OlFile::Access::kRead);
  uint8_t last = 0;
  if (!file.Open(log.in_exe_dir) || file.Read({&last, 1}, static_cast<int32_t>(size - 1)) != 1) return false;
  return last != '\n' && last != '>';
}

bool AppendTo(const LogFile& log, std::string_view text) {
  OlFile file(log.name, OlFile::Kind::kBinary, OlFile::Access::kAppend);
  return file.Open(log.in_exe_dir) && file.Write(AsBytes(text), log.coding);
}

// Before the next entry, and before the log becomes the old one, whose end the reader meets before the new.
void MarkIfCut(const LogFile& log) {
  if (EndsCut(log)) static_cast<void>(AppendTo(log, kAfterCutEntry));
}

}  // namespace

bool LogFile::Append(std::string_view text) const {
  MarkIfCut(*this);
  if (AppendTo(*this, text)) return true;
  if (g_failed_logs.emplace(name).second) {
    TheAppUI().ShowWarningMessage(
        fmt::format("The log {} in the data folder could not be written, so it lacks some of what was done. "
                    "Check that the disk has room, and that the log is a file that you can write.",
                    name));
  }
  return false;
}

void LogFile::ForgetFailures() {
  g_failed_logs.clear();
}

void LogFile::Rotate() const {
  MarkIfCut(*this);
  TheAppUtil().DeleteFile(old_name);
  TheAppUtil().RenameFile(name, old_name);
}

void LogFile::RotateIfBig() const {
  if (TheAppUtil().GetFileSize(name).value_or(0) >= size_limit) Rotate();
}

void LogFile::RotateUnlessSmall() const {
  if (TheAppUtil().GetFileSize(name).value_or(size_limit) >= size_limit) Rotate();
}

}  // namespace zentor
