#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentor {

// A text of "[section]" and "key=value" lines. Names are matched without regard to case, lines that begin
// with ';' or '#' are comments, and a change leaves all other lines as they are.
class IniFile {
 public:
  // A text whose lines would take more memory than a reader of outside text may is read as an empty one.
  explicit IniFile(std::string_view text = {});

  // A missing or unreadable file is an empty one.
  static IniFile Load(const std::string& path);
  // Replaces the file as a whole, for its owner only.
  [[nodiscard]] bool Save(const std::string& path) const;

  std::optional<std::string> GetString(std::string_view section, std::string_view key) const;
  // nullopt also for a value that is no number.
  std::optional<int32_t> GetInt(std::string_view section, std::string_view key) const;
  void SetString(std::string_view section, std::string_view key, std::string_view value);

 private:
  struct Place {
    std::optional<size_t> key_line;
    std::optional<size_t> section_end;
  };
  Place Locate(std::string_view section, std::string_view key) const;

  std::vector<std::string> m_lines;
};

}  // namespace zentor
