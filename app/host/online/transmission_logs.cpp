#include "app/host/online/transmission_logs.h"

#include <array>

#include <fmt/format.h>

#include "engine/core/ol_file.h"
#include "engine/host/app_file_class.h"
#include "engine/host/globals.h"
#include "platform/ofx/text/oe_charset.h"
#include "platform/ofx/values/oe_buffer.h"

namespace zentor {
namespace {

struct LogFiles {
  std::array<std::string, 2> old_and_current;
  OlFile::Decoding decoding;
};

LogFiles FilesOf(LogKind kind) {
  AppFileClass& files = TheAppFileClass();
  switch (kind) {
    case LogKind::kOfx:
      return {{files.GetOFXOldLogFileName(), files.GetOFXLogFileName()}, OlFile::Decoding::kScrambled};
    case LogKind::kRpx:
      return {{files.GetRPXOldLogFileName(), files.GetRPXLogFileName()}, OlFile::Decoding::kScrambled};
    case LogKind::kCard:
      return {{files.GetZACOldLogFileName(), files.GetZACLogFileName()}, OlFile::Decoding::kPlain};
    case LogKind::kConnection: break;
  }
  return {{files.GetOldConnLogFileName(), files.GetConnLogFileName()}, OlFile::Decoding::kPlain};
}

}  // namespace

Result<std::string> ReadLog(LogKind kind) {
  const LogFiles log = FilesOf(kind);
  OEBuffer text;
  for (const std::string& name : log.old_and_current) {
    OlFile file(name, OlFile::Kind::kBinary, OlFile::Access::kRead);
    if (file.GetFileSize() == 0) continue;
    if (!file.Open(/*in_exe_dir=*/false) || file.ReadAll(text, log.decoding) == 0) {
      return Failure{
          fmt::format("The log {} in the data folder cannot be read. Check its permissions.", name)};
    }
  }
  // What was sent and received in Windows-1252, as the engine writes what it can in that, is shown in the
  // letters that it stands for.
  std::string lines = ToUtf8(text.View(), DetectCharset(text.View()));
  std::erase(lines, '\r');
  return lines;
}

}  // namespace zentor
