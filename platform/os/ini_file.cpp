/*
 * Keeps a settings text as a list of raw lines and searches it afresh for each access. Locate does
 * the search for both reading and writing: it finds the key's line, or else the place in the
 * section where a new line belongs. Because only that one line is replaced or inserted, comments,
 * blank lines and order survive a Load, SetString and Save.
 */
#include "platform/os/ini_file.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "platform/os/files.h"
#include "platform/os/reader_budget.h"
#include "platform/os/text.h"

namespace zentor {

IniFile::IniFile(std::string_view text) {
  // A line takes its own size and a string beside it, with the spare room of a list that has just grown.
  constexpr size_t kLineBytes = 2 * sizeof(std::string);
  ReaderBudget budget(text.size());
  // `<=` lets the text after the last line break count as a line, even when it is empty. So the
  // loop runs at least once, and back() below has a line to look at.
  for (size_t begin = 0; begin <= text.size();) {
    const size_t end = std::min(text.find('\n', begin), text.size());
    if (!budget.Charge(kLineBytes + end - begin)) {
      m_lines.clear();
      return;
    }
    m_lines.emplace_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  // "a=1\n" splits into "a=1" and an empty piece. That piece is dropped because Save writes the
  // final line break itself; otherwise each load and save would add a blank line.
  if (m_lines.back().empty()) m_lines.pop_back();
}

IniFile IniFile::Load(const std::string& path) {
  return IniFile(ReadWholeFile(path).value_or(""));
}

bool IniFile::Save(const std::string& path) const {
  return ReplaceFile(path, fmt::format("{}\n", fmt::join(m_lines, "\n")));
}

// The first matching key wins. When a section's name occurs twice, both parts are searched, and
// section_end ends up in the later one if the key is in neither.
IniFile::Place IniFile::Locate(std::string_view section, std::string_view key) const {
  Place place;
  bool in_section = false;
  for (size_t i = 0; i < m_lines.size(); ++i) {
    const std::string_view line = Trim(m_lines[i]);
    if (line.empty() || line.starts_with(';') || line.starts_with('#')) continue;
    if (line.starts_with('[')) {
      // For "[Bank]" the bracket is at 5, so four characters are taken. Without a closing bracket
      // the count is huge and the rest of the line is the name.
      in_section = EqualsIgnoreCase(Trim(line.substr(1, line.find(']') - 1)), section);
    }
    if (!in_section) continue;

    // Blank and comment lines were skipped above, so a new key goes right after the last header or
    // entry of the section, ahead of any blank lines before the next one.
    place.section_end = i + 1;
    const size_t equals = line.find('=');
    if (equals != std::string_view::npos && EqualsIgnoreCase(Trim(line.substr(0, equals)), key)) {
      place.key_line = i;
      break;
    }
  }
  return place;
}

std::optional<std::string> IniFile::GetString(std::string_view section, std::string_view key) const {
  const Place place = Locate(section, key);
  if (!place.key_line) return std::nullopt;
  const std::string_view line = m_lines[*place.key_line];
  // Only the first '=' separates, so "a=b=c" gives "b=c" for the key "a".
  return std::string(Trim(line.substr(line.find('=') + 1)));
}

std::optional<int32_t> IniFile::GetInt(std::string_view section, std::string_view key) const {
  // A missing key becomes an empty text, which ParseNumber refuses like any other text that is no
  // number.
  const std::optional<int64_t> number = ParseNumber(GetString(section, key).value_or(""));
  if (!number || !std::in_range<int32_t>(*number)) return std::nullopt;
  return static_cast<int32_t>(*number);
}

void IniFile::SetString(std::string_view section, std::string_view key, std::string_view value) {
  // A line break in a value would start a line of its own.
  std::string line = Printable(fmt::format("{}={}", key, value));
  const Place place = Locate(section, key);
  if (place.key_line) {
    // The whole line is replaced, so the key takes the caller's spelling and any spaces around '='
    // are lost.
    m_lines[*place.key_line] = std::move(line);
  } else if (place.section_end) {
    m_lines.insert(m_lines.begin() + static_cast<ptrdiff_t>(*place.section_end), std::move(line));
  } else {
    m_lines.push_back(fmt::format("[{}]", section));
    m_lines.push_back(std::move(line));
  }
}

}  // namespace zentor
