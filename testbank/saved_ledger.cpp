#include "testbank/saved_ledger.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>

#include "platform/os/fatal.h"
#include "platform/os/files.h"

namespace zentor::testbank {
namespace {

constexpr std::string_view kFirstLine = "zentor-testbank ledger 1\n";

enum class Reading { kWhole, kCutShort, kDamaged };

// Reads a number that ends with `end`, and moves past both.
template <typename Number>
Reading ReadNumber(std::string_view text, size_t& at, char end, Number& number) {
  const char* const last = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data() + at, last, number);
  if (stop == last) return Reading::kCutShort;
  if (error != std::errc() || *stop != end) return Reading::kDamaged;
  at = static_cast<size_t>(stop - text.data()) + 1;
  return Reading::kWhole;
}

// Reads the entry that starts at `at`, and moves past it.
Reading ReadEntry(std::string_view text, size_t& at, SavedLedger::Entry& entry) {
  const size_t blank = text.find(' ', at);
  if (blank == std::string_view::npos) return Reading::kCutShort;
  entry.kind = text.substr(at, blank - at);
  size_t next = blank + 1;
  if (const Reading time = ReadNumber(text, next, ' ', entry.time); time != Reading::kWhole) return time;
  while (next < text.size() && text[next] != '\n') {
    size_t length = 0;
    if (const Reading read = ReadNumber(text, next, ':', length); read != Reading::kWhole) return read;
    if (text.size() - next <= length) return Reading::kCutShort;
    entry.fields.emplace_back(text.substr(next, length));
    next += length;
    if (text[next] == ' ') {
      ++next;
    } else if (text[next] != '\n') {
      return Reading::kDamaged;
    }
  }
  if (next >= text.size()) return Reading::kCutShort;
  at = next + 1;
  return Reading::kWhole;
}

std::string Written(const SavedLedger::Entry& entry) {
  std::string line = fmt::format("{} {} ", entry.kind, entry.time);
  for (const std::string& field : entry.fields) {
    if (&field != &entry.fields.front()) line += ' ';
    line += fmt::format("{}:{}", field.size(), field);
  }
  return line + '\n';
}

}  // namespace

SavedLedger::~SavedLedger() {
  if (m_lock >= 0) close(m_lock);
}

bool SavedLedger::Open(const std::string& folder, std::string& complaint) {
  const std::string path = fmt::format("{}/{}", folder, kName);
  // It holds the customers' PINs.
  m_lock = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (m_lock < 0) {
    complaint = fmt::format("{} cannot be written: {}", path, std::strerror(errno));
    return false;
  }
  if (flock(m_lock, LOCK_EX | LOCK_NB) != 0) {
    complaint = fmt::format("Another bank is running on {}", folder);
    return false;
  }
  std::string text = ReadWholeFile(path).value_or("");
  // A bank that stopped inside its first line never opened.
  if (text.size() < kFirstLine.size() && kFirstLine.starts_with(text)) text.clear();
  size_t whole = 0;  // The length of the entries that were wholly written.
  if (!text.empty()) {
    if (!text.starts_with(kFirstLine)) {
      complaint = fmt::format("{} is not a ledger of this bank", path);
      return false;
    }
    whole = kFirstLine.size();
    for (Entry entry; whole < text.size(); entry = {}) {
      size_t at = whole;
      const Reading reading = ReadEntry(text, at, entry);
      if (reading == Reading::kCutShort) break;
      if (reading == Reading::kDamaged) {
        complaint = fmt::format("{} is damaged {} bytes in", path, whole);
        return false;
      }
      m_entries.push_back(std::move(entry));
      whole = at;
    }
  }
  std::error_code error;
  std::filesystem::resize_file(path, whole, error);
  if (error) {
    complaint = fmt::format("{} cannot be written: {}", path, error.message());
    return false;
  }

  m_file.open(path, std::ios::binary | std::ios::app);
  if (whole == 0) m_file << kFirstLine << std::flush;
  if (!m_file) {
    complaint = fmt::format("{} cannot be written", path);
    return false;
  }
  return true;
}

void SavedLedger::Note(const Entry& entry) {
  if (!(m_file << Written(entry) << std::flush)) Fatal("the bank's ledger cannot be written");
}

}  // namespace zentor::testbank
