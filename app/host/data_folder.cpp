#include "app/host/data_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>

namespace zentor {
namespace {

std::string Environment(const char* name) {
  const char* const value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

Result<DataFolder> DataFolder::Open(std::string_view path) {
  std::string folder = AbsolutePath(path);
  while (folder.size() > 1 && folder.ends_with('/')) folder.pop_back();

  // If the parents cannot be made, neither can the folder, and that failure has the better message.
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(folder).parent_path(), ignored);
  const bool exists = mkdir(folder.c_str(), S_IRWXU) == 0 || errno == EEXIST;
  FileDescriptor lock(exists ? open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1);
  if (!lock) {
    return Failure{fmt::format("The data folder {} cannot be opened: {}. Name another with --data.", folder,
                               std::strerror(errno))};
  }
  if (flock(lock.Get(), LOCK_EX | LOCK_NB) != 0) {
    return Failure{fmt::format(
        "The data folder {} is in use by another process. Try again when that has finished.", folder)};
  }
  return DataFolder(std::move(folder), std::move(lock));
}

Result<std::string> DataFolder::DefaultPath() {
  if (std::string path = Environment("ZENTOR_DATA"); !path.empty()) return path;
  if (const std::string data_home = Environment("XDG_DATA_HOME"); data_home.starts_with('/')) {
    return data_home + "/zentor";
  }
  if (const std::string home = Environment("HOME"); !home.empty()) return home + "/.local/share/zentor";
  return Failure{"There is no home folder to keep the data in. Name a folder with --data."};
}

std::string DataFolder::Resolve(std::string_view name) const {
  return name.starts_with('/') ? std::string(name) : fmt::format("{}/{}", m_path, name);
}

std::string AbsolutePath(std::string_view path) {
  std::error_code ignored;
  return std::filesystem::absolute(path, ignored);
}

}  // namespace zentor
