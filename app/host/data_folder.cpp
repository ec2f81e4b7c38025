/*
 * Opens, checks and locks the folder that holds a user's data, and works out the paths in it. Open
 * makes what is missing, finds the folder's real path, and then checks the owner and mode and
 * takes the lock on one open descriptor. That descriptor moves into the DataFolder, so the lock
 * lasts as long as the object. The static methods work from a path alone and normalise it as Open
 * does, so that they mean the same folder.
 */
#include "app/host/data_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include <fmt/format.h>

#include "platform/os/text.h"

namespace zentor {
namespace {

constexpr mode_t kOwnerOnly = S_IRWXU;
constexpr mode_t kOthersCanChange = S_IWGRP | S_IWOTH;
// With these masks a mode of 0775 is refused, 0755 is only warned about, and 0700 passes in
// silence.
constexpr mode_t kOthersCanSee = S_IRWXG | S_IRWXO;

// An unset variable and an empty one look the same to the caller.
std::string Environment(const char* name) {
  const char* const value = std::getenv(name);
  return value != nullptr ? value : "";
}

// "/data/zentor//" becomes "/data/zentor", while "/" stays. With a slash left at the end,
// MakeParents would take the folder itself for a parent.
std::string Normalised(std::string_view path) {
  std::string folder = AbsolutePath(path);
  while (folder.size() > 1 && folder.ends_with('/')) folder.pop_back();
  return folder;
}

// Reads errno, so it must be called straight after the call that failed.
Failure CannotOpen(const std::string& folder) {
  return Failure{fmt::format("The data folder {} cannot be opened: {}. Name another with --data.", folder,
                             std::strerror(errno))};
}

// Makes the folders on the way to `folder` that are missing, for their owner only, whatever the umask.
void MakeParents(const std::string& folder) {
  // The search starts at 1 to pass over the root's slash. For "/a/b/c" it makes "/a" and "/a/b",
  // and leaves the last part to the caller.
  for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
    const std::string parent = folder.substr(0, slash);
    // The umask cuts the mode given to mkdir: 0277 would leave 0500, in which the next folder
    // could not be made. A parent that was there before keeps its mode.
    if (mkdir(parent.c_str(), kOwnerOnly) == 0) chmod(parent.c_str(), kOwnerOnly);
  }
}

// A folder that cannot be read counts as not empty, so it is neither given a new mode nor taken
// for unused.
bool IsEmpty(const std::string& folder) {
  std::error_code error;
  return std::filesystem::is_empty(folder, error) && !error;
}

// What a folder's mode allows others, checked on the folder that is open, not on whatever its name now means.
Result<std::string> CheckMode(const std::string& folder, const FileDescriptor& open_folder) {
  // The result has three forms: a Failure refuses the folder, a text is a warning to pass on, and
  // an empty text means that there is nothing to tell.
  struct stat status {};
  if (fstat(open_folder.Get(), &status) != 0) {
    return Failure{fmt::format("The data folder {} cannot be opened: {}.", folder, std::strerror(errno))};
  }
  // Another user who owns the folder can change it whatever its mode says.
  if (status.st_uid != geteuid()) {
    return Failure{fmt::format(
        "The data folder {} belongs to another user, so its data cannot be trusted. Name a folder of your "
        "own with --data.",
        folder)};
  }
  if ((status.st_mode & kOthersCanChange) != 0) {
    return Failure{fmt::format(
        "Other users can change the data folder {}, so its data cannot be trusted. Make it yours alone with "
        "`chmod 700 {}` and try again.",
        folder, ShellWord(folder))};
  }
  // Root may write where the mode says that nobody can, but not on a read-only file system.
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    return Failure{fmt::format(
        "The data folder {} cannot be written: {}. Make it writable, or name another folder with --data.",
        folder, std::strerror(errno))};
  }
  if ((status.st_mode & kOthersCanSee) == 0) return std::string();
  // Only an empty folder has its mode changed without a word. Once it holds something, the mode is
  // left to the user, who gets the warning below.
  if (IsEmpty(folder) && fchmod(open_folder.Get(), kOwnerOnly) == 0) return std::string();
  return fmt::format("Other users can read the data folder {}. `chmod 700 {}` keeps it for you alone.",
                     folder, ShellWord(folder));
}

}  // namespace

Result<DataFolder> DataFolder::Open(std::string_view path,
                                    std::initializer_list<std::string_view> own_files) {
  const std::string given = Normalised(path);
  // If the parents cannot be made, neither can the folder, and that failure has the better message.
  MakeParents(given);
  // EEXIST also comes back when the name is a file. O_DIRECTORY below turns that away.
  if (mkdir(given.c_str(), kOwnerOnly) != 0 && errno != EEXIST) return CannotOpen(given);

  // The way to the folder may pass through links; nothing inside it is reached through one.
  const std::unique_ptr<char, decltype(&std::free)> real(realpath(given.c_str(), nullptr), &std::free);
  if (!real) return CannotOpen(given);
  std::string folder = real.get();
  // After realpath the last part is no link, so O_NOFOLLOW fails only if one was put there since.
  // A child process that inherited the descriptor would share the lock and could hold it after
  // this process ends, hence O_CLOEXEC.
  FileDescriptor lock(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!lock) return CannotOpen(folder);
  Result<std::string> warning = CheckMode(folder, lock);
  if (!warning) return warning.Error();
  for (const std::string_view name : own_files) {
    if (Outcome plain = CheckIsPlainFile(fmt::format("{}/{}", folder, name)); !plain) return plain.Error();
  }
  // LOCK_NB makes this fail at once instead of waiting for the other process.
  if (flock(lock.Get(), LOCK_EX | LOCK_NB) != 0) {
    return Failure{fmt::format(
        "The data folder {} is in use by another process. Try again when that has finished.", folder)};
  }
  return DataFolder(std::move(folder), std::move(lock), std::move(*warning));
}

Result<std::string> DataFolder::DefaultPath() {
  if (std::string path = Environment("ZENTOR_DATA"); !path.empty()) return path;
  // A relative XDG_DATA_HOME is passed over, as the XDG rules ask, and HOME is tried next.
  if (const std::string data_home = Environment("XDG_DATA_HOME"); data_home.starts_with('/')) {
    return data_home + "/zentor";
  }
  if (const std::string home = Environment("HOME"); !home.empty()) return home + "/.local/share/zentor";
  return Failure{"There is no home folder to keep the data in. Name a folder with --data."};
}

bool DataFolder::IsUnused(std::string_view path) {
  const std::string folder = Normalised(path);
  std::error_code error;
  // exists() gives false both for a missing folder and for a failed look. Only the first leaves
  // `error` clear, so a folder that cannot be looked at is not called unused.
  return !std::filesystem::exists(folder, error) ? !error : IsEmpty(folder);
}

void DataFolder::Withdraw(std::string_view path, bool made) {
  const std::string folder = Normalised(path);
  const FileDescriptor lock(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // flock also conflicts with a lock that this process holds through another descriptor, so the
  // DataFolder must be gone before this is called.
  if (!lock || flock(lock.Get(), LOCK_EX | LOCK_NB) != 0) return;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    std::filesystem::remove_all(entry.path(), error);
  }
  // rmdir removes only an empty folder, so one in which something could not be deleted stays.
  if (made) rmdir(folder.c_str());
}

std::string DataFolder::Resolve(std::string_view name) const {
  return name.starts_with('/') ? std::string(name) : fmt::format("{}/{}", m_path, name);
}

Outcome CheckIsPlainFile(const std::string& path) {
  struct stat status {};
  // lstat describes the link itself, where stat would describe what it points to and the test for
  // links could never succeed.
  if (lstat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode)) return kDone;
  if (S_ISLNK(status.st_mode)) {
    return Failure{
        fmt::format("The data folder's file {} is a symbolic link, which Zentor does not follow. Put the "
                    "file itself there.",
                    path)};
  }
  const std::string_view kind = S_ISDIR(status.st_mode)    ? "a folder"
                                : S_ISFIFO(status.st_mode) ? "a pipe"
                                : S_ISSOCK(status.st_mode) ? "a socket"
                                                           : "a device";
  return Failure{
      fmt::format("The data folder's file {} is not a file but {}, which Zentor does not open. Put the file "
                  "itself there, "
                  "or remove it.",
                  path, kind)};
}

std::string AbsolutePath(std::string_view path) {
  std::error_code ignored;
  return std::filesystem::absolute(path, ignored);
}

}  // namespace zentor
