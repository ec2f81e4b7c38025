/*
 * Keeps the log of card exchange sessions in one file, shared by the whole process through
 * g_open_log. ZacOpenLogFile and ZacCloseLogFile bracket a session with a start and an end line;
 * outside that bracket ZacLogLine writes nothing and returns false.
 */
#include "engine/protocol/zac/zac_log.h"

#include <ctime>
#include <memory>
#include <string>

#include "engine/core/dates.h"
#include "engine/core/log_file.h"
#include "engine/host/app_class.h"
#include "engine/host/app_file_class.h"
#include "engine/host/app_io.h"
#include "engine/host/globals.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

using namespace std::string_view_literals;

constexpr size_t kMaxLineLength = 255;
// The literal needs its sv suffix: from a plain string the view would end at the first NUL and be
// empty.
constexpr std::string_view kLineEnd = "\0\r\n\0"sv;

std::unique_ptr<AppIO> g_open_log;

LogFile ZacLog() {
  AppFileClass& files = TheAppFileClass();
  return {files.GetZACLogFileName(), files.GetZACOldLogFileName(), files.GetZACLogFileSize(),
          files.OpenZACFileInExeDir()};
}

}  // namespace

bool ZacOpenLogFile() {
  // A second open leaves the running log untouched.
  if (g_open_log) return false;
  const LogFile log = ZacLog();
  g_open_log = TheAppClass().NewAppIO(log.name, "ab", log.in_exe_dir);
  ZacLogPrintf("\r\n*** Starting FDR session - %s ***\r\n", TimeToLongString(std::time(nullptr)));
  return g_open_log != nullptr;
}

bool ZacCloseLogFile() {
  if (!g_open_log) return false;
  // Must precede the reset, as writing needs the open file.
  ZacLogPrintf("\r\n*** Ending FDR session - %s ***\r\n", TimeToLongString(std::time(nullptr)));
  g_open_log.reset();
  return true;
}

void ZacDeleteLogFile(bool only_if_full) {
  only_if_full ? ZacLog().RotateUnlessSmall() : ZacLog().Rotate();
}

bool ZacLogLine(std::string_view text) {
  // The cut comes before the ending, so a long line keeps its four closing bytes and takes at most
  // 259.
  const std::string line = std::string(Cut(text, kMaxLineLength)).append(kLineEnd);
  return g_open_log && g_open_log->Write(line.data(), 1, line.size()) == line.size();
}

}  // namespace zentor
