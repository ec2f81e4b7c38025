#include "app/host/online/transmission_logs.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "engine/core/ol_file.h"
#include "engine/host/app_file_class.h"
#include "engine/host/globals.h"
#include "platform/ofx/text/oe_charset.h"
#include "platform/os/bytes.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

// What is read and given at a time; a line longer than this is given in parts.
constexpr size_t kPieceBytes = 64 * 1024;
constexpr std::string_view kWhiteSpace = " \t\n\v\f";

struct LogFiles {
  std::array<std::string, 2> old_and_current;
  OlFile::Coding coding;
};

LogFiles FilesOf(LogKind kind) {
  AppFileClass& files = TheAppFileClass();
  switch (kind) {
    case LogKind::kOfx:
      return {{files.GetOFXOldLogFileName(), files.GetOFXLogFileName()}, OlFile::Coding::kScrambled};
    case LogKind::kRpx:
      return {{files.GetRPXOldLogFileName(), files.GetRPXLogFileName()}, OlFile::Coding::kScrambled};
    case LogKind::kCard:
      return {{files.GetZACOldLogFileName(), files.GetZACLogFileName()}, OlFile::Coding::kPlain};
    case LogKind::kConnection: break;
  }
  return {{files.GetOldConnLogFileName(), files.GetConnLogFileName()}, OlFile::Coding::kPlain};
}

bool IsContinuationByte(char c) {
  constexpr uint8_t kContinuationMask = 0xC0;
  constexpr uint8_t kContinuation = 0x80;
  return (static_cast<uint8_t>(c) & kContinuationMask) == kContinuation;
}

// The log's bytes as they are read, cut into pieces for `take`, trimmed at the log's two ends.
class LogPieces {
 public:
  explicit LogPieces(const std::function<bool(std::string_view)>& take) : m_take(take) {}

  // False once `take` has had enough.
  bool Add(std::string_view bytes) {
    const size_t known = m_pending.size();
    m_pending.append(bytes);
    m_pending.erase(std::remove(m_pending.begin() + static_cast<ptrdiff_t>(known), m_pending.end(), '\r'),
                    m_pending.end());
    if (!m_started) {
      m_pending.erase(0, m_pending.find_first_not_of(kWhiteSpace));
      m_started = !m_pending.empty();
    }
    while (m_pending.size() >= kPieceBytes) {
      if (!Give(Cut())) return false;
    }
    return true;
  }

  void End() {
    m_pending.erase(m_pending.find_last_not_of(kWhiteSpace) + 1);
    if (!m_pending.empty() && !Give(m_pending.size())) return;
    if (m_line_open) std::ignore = m_take("\n");
  }

 private:
  // Where the pending bytes are cut, never at their start: after the last line break before their last byte
  // that is not white space, which may be the log's last, else before a tag, else between two letters.
  size_t Cut() const {
    const std::string_view pending = m_pending;
    const size_t content_end = pending.find_last_not_of(kWhiteSpace) + 1;
    // White space alone is given as it comes, in case more follows.
    if (content_end == 0) return pending.size();
    const std::string_view content = pending.substr(0, content_end);
    if (const size_t line_end = content.rfind('\n'); line_end != std::string_view::npos) return line_end + 1;
    if (const size_t tag = content.rfind('<'); tag != std::string_view::npos && tag > 0) return tag;
    // Not inside a letter of UTF-8, which may be cut short at the end of what has been read.
    constexpr size_t kLongestLetter = 4;
    if (content_end <= kLongestLetter) return content_end;
    size_t cut = content_end - kLongestLetter;
    for (size_t back = 1; back < kLongestLetter && cut > 1 && IsContinuationByte(pending[cut]); ++back) --cut;
    return cut;
  }

  bool Give(size_t count) {
    const std::string_view bytes = std::string_view(m_pending).substr(0, count);
    std::string text;
    text.reserve(bytes.size());
    bool first = true;
    for (const std::string_view line : Split(bytes, '\n')) {
      if (!std::exchange(first, false)) text += '\n';
      text += ToUtf8(line, DetectCharset(line));
    }
    m_pending.erase(0, count);
    if (text.empty()) return true;
    m_line_open = !text.ends_with('\n');
    return m_take(text);
  }

  const std::function<bool(std::string_view)>& m_take;
  std::string m_pending;
  bool m_started = false;
  bool m_line_open = false;
};

}  // namespace

Outcome ReadLog(const DataFolder& folder, LogKind kind, const std::function<bool(std::string_view)>& take) {
  const LogFiles log = FilesOf(kind);
  LogPieces pieces(take);
  std::array<uint8_t, kPieceBytes> bytes;
  for (const std::string& name : log.old_and_current) {
    if (Outcome plain = CheckIsPlainFile(folder.Resolve(name)); !plain) return plain;
    OlFile file(name, OlFile::Kind::kBinary, OlFile::Access::kRead);
    if (file.GetFileSize() == 0) continue;
    if (!file.Open(/*in_exe_dir=*/false)) {
      return Failure{
          fmt::format("The log {} in the data folder cannot be read. Check its permissions.", name)};
    }
    for (;;) {
      const std::optional<size_t> count = file.Read(bytes);
      if (!count) {
        return Failure{fmt::format("The log {} in the data folder cannot be read.", name)};
      }
      if (*count == 0) break;
      const std::span<uint8_t> read = std::span(bytes).first(*count);
      if (log.coding == OlFile::Coding::kScrambled) ScrambleBytes(read);
      if (!pieces.Add(AsText(read))) return kDone;
    }
  }
  pieces.End();
  return kDone;
}

}  // namespace zentor
