#include "tests/support/temporary_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/os/fatal.h"
#include "platform/os/files.h"

namespace zentor {

TemporaryFolder::TemporaryFolder() : m_path(std::filesystem::temp_directory_path() / "zentor-XXXXXX") {
  if (mkdtemp(m_path.data()) == nullptr) Fatal("no temporary folder can be made");
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

std::string TemporaryFolder::PathOf(std::string_view name) const {
  return std::filesystem::path(m_path) / name;
}

std::string TemporaryFolder::Write(std::string_view name, std::string_view content) const {
  std::string path = PathOf(name);
  if (!(std::ofstream(path, std::ios::binary) << content << std::flush)) {
    Fatal("a temporary file cannot be written");
  }
  return path;
}

std::string TemporaryFolder::Read(std::string_view name) const {
  return ReadWholeFile(PathOf(name)).value_or("");
}

bool TemporaryFolder::Has(std::string_view name) const {
  return std::filesystem::exists(PathOf(name));
}

}  // namespace zentor
