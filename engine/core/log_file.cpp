#include "engine/core/log_file.h"

#include "engine/host/app_util.h"
#include "engine/host/globals.h"

namespace zentor {

bool LogFile::Append(std::string_view text, OlFile::Coding coding) const {
  OlFile file(name, OlFile::Kind::kBinary, OlFile::Access::kAppend);
  return file.Open(in_exe_dir) && file.Write(AsBytes(text), coding);
}

void LogFile::Rotate() const {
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
