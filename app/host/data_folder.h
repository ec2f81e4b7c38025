#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "app/host/result.h"
#include "platform/os/files.h"

namespace zentor {

// The folder that holds all of a user's data. One process has it at a time, for as long as this object lives.
class DataFolder {
 public:
  // Makes the folder and its missing parents, for their owner only, and gives an empty folder that mode.
  // Fails for a folder that cannot be written, for one that other users own or can change, and where one of
  // `own_files` is not a plain file (CheckIsPlainFile), before anything is written. The path to the folder
  // may pass through links; Path() is the folder's own, without them.
  static Result<DataFolder> Open(std::string_view path,
                                 std::initializer_list<std::string_view> own_files = {});
  // $ZENTOR_DATA, or else "zentor" under the XDG data home.
  static Result<std::string> DefaultPath();

  // Whether the folder is missing or holds nothing, as before a first run.
  static bool IsUnused(std::string_view path);
  // Removes all that a first run put in the folder, and the folder too when `made` says that the run made it.
  // Does nothing while another process has the folder.
  static void Withdraw(std::string_view path, bool made);

  const std::string& Path() const { return m_path; }
  // An absolute name stays as it is; any other lies in the folder.
  std::string Resolve(std::string_view name) const;
  // What the user should be told about the folder's mode, or nothing.
  const std::string& Warning() const { return m_warning; }

 private:
  DataFolder(std::string path, FileDescriptor lock, std::string warning)
      : m_path(std::move(path)), m_lock(std::move(lock)), m_warning(std::move(warning)) {}

  std::string m_path;
  FileDescriptor m_lock;
  std::string m_warning;
};

// Refuses a file of the folder that is a symbolic link, a folder, a pipe, a socket or a device, naming it and
// what it is: a link would lead out of the folder, and opening a pipe would wait for a writer that never
// comes. A missing file passes.
Outcome CheckIsPlainFile(const std::string& path);

// A path that the user gave, in a form that Resolve leaves alone.
std::string AbsolutePath(std::string_view path);

}  // namespace zentor
