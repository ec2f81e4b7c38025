#pragma once

#include <string>
#include <string_view>

namespace zentor {

// A new, empty folder that is removed, with all that is in it, at the end of its scope.
class TemporaryFolder {
 public:
  TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder();

  const std::string& Path() const { return m_path; }
  std::string PathOf(std::string_view name) const;

  // Writes a file there, and gives its path.
  std::string Write(std::string_view name, std::string_view content) const;
  // Empty when there is no such file.
  std::string Read(std::string_view name) const;
  bool Has(std::string_view name) const;

 private:
  std::string m_path;
};

}  // namespace zentor
