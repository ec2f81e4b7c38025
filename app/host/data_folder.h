#pragma once

#include <string>
#include <string_view>

#include "app/host/result.h"
#include "platform/os/files.h"

namespace zentor {

// The folder that holds all of a user's data. One process has it at a time, for as long as this object lives.
class DataFolder {
 public:
  // Makes the folder, for its owner only, when it is not there.
  static Result<DataFolder> Open(std::string_view path);
  // $ZENTOR_DATA, or else "zentor" under the XDG data home.
  static Result<std::string> DefaultPath();

  const std::string& Path() const { return m_path; }
  // An absolute name stays as it is; any other lies in the folder.
  std::string Resolve(std::string_view name) const;

 private:
  DataFolder(std::string path, FileDescriptor lock) : m_path(std::move(path)), m_lock(std::move(lock)) {}

  std::string m_path;
  FileDescriptor m_lock;
};

// A path that the user gave, in a form that Resolve leaves alone.
std::string AbsolutePath(std::string_view path);

}  // namespace zentor
