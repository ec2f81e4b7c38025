#include "engine/core/ol_file.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/host/app_class.h"
#include "engine/host/app_io.h"
#include "engine/host/app_util.h"
#include "engine/host/globals.h"
#include "platform/ofx/values/oe_buffer.h"

namespace zentor {
namespace {

// Files that are already scrambled can be read only with this value.
constexpr uint8_t kScrambleMask = 0x15;
constexpr size_t kWritePiece = 16'384;
constexpr size_t kReadPiece = 2'048;
constexpr int64_t kMostReserved = 64 << 20;  // The host's word for a file's size is only a hint.

}  // namespace

void ScrambleBytes(std::span<uint8_t> bytes) {
  for (uint8_t& byte : bytes) {
    if (byte >= ' ' && byte < 0x80) byte ^= kScrambleMask;
  }
}

OlFile::OlFile(std::string_view path, Kind kind, Access access)
    : m_path(path), m_kind(kind), m_access(access) {}

OlFile::~OlFile() = default;

bool OlFile::Open(bool in_exe_dir) {
  std::string mode = m_access == Access::kRead ? "r" : m_access == Access::kWrite ? "w" : "a";
  if (m_kind == Kind::kBinary) mode += 'b';
  Close();
  m_file = TheAppClass().NewAppIO(m_path, mode, in_exe_dir);
  return m_file != nullptr;
}

void OlFile::Close() {
  m_file.reset();
}

bool OlFile::Delete() {
  Close();
  return TheAppUtil().DeleteFile(m_path);
}

bool OlFile::Rename(std::string_view new_path) {
  Close();
  if (!TheAppUtil().RenameFile(m_path, new_path)) return false;
  m_path = new_path;
  return true;
}

bool OlFile::Write(ByteSpan bytes, Coding coding) {
  if (!m_file) return false;
  std::vector<uint8_t> piece;
  for (; !bytes.empty(); bytes = bytes.subspan(piece.size())) {
    piece.assign(bytes.data(), bytes.data() + std::min(bytes.size(), kWritePiece));
    if (coding == Coding::kScrambled) ScrambleBytes(piece);
    if (m_file->Write(piece.data(), 1, piece.size()) != piece.size()) return false;
  }
  return true;
}

bool OlFile::WriteBuffer(const OEBuffer& buffer) {
  return Write(buffer.Bytes());
}

std::optional<size_t> OlFile::Read(std::span<uint8_t> bytes, std::optional<int32_t> offset) {
  if (!m_file || (offset && !m_file->Seek(*offset, SeekOrigin::kStart))) return std::nullopt;
  const size_t count = m_file->Read(bytes.data(), 1, bytes.size());
  if (count < bytes.size() && !m_file->IsEOF()) return std::nullopt;
  return count;
}

size_t OlFile::ReadAll(OEBuffer& out, Decoding decoding, size_t most) {
  std::vector<uint8_t> content;
  content.reserve(std::min(static_cast<size_t>(std::clamp<int64_t>(GetFileSize(), 0, kMostReserved)), most));
  std::array<uint8_t, kReadPiece> piece;
  while (content.size() < most) {
    const std::optional<size_t> count =
        Read(std::span(piece).first(std::min(piece.size(), most - content.size())));
    if (!count) return 0;
    if (*count == 0) break;
    content.insert(content.end(), piece.data(), piece.data() + *count);
  }

  const bool looks_plain = AsText(content).substr(0, kReadPiece).find("<OFX>") != std::string_view::npos;
  if (decoding == Decoding::kScrambled || (decoding == Decoding::kDetect && !looks_plain)) {
    ScrambleBytes(content);
  }
  out.Write(AsText(content));
  return content.size();
}

int64_t OlFile::GetFileSize() const {
  return TheAppUtil().GetFileSize(m_path).value_or(0);
}

}  // namespace zentor
