#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/os/bytes.h"

namespace zentor {

class AppIO;
class OEBuffer;

// Keeps a local file from being read at a glance; it is no protection. Scrambling twice gives the bytes back.
void ScrambleBytes(std::span<uint8_t> bytes);

// One local file, reached through the host's file objects.
class OlFile {
 public:
  enum class Kind { kBinary, kText };
  enum class Access { kRead, kWrite, kAppend };
  enum class Coding { kPlain, kScrambled };
  // kDetect takes a file as plain when "<OFX>" is in its first 2048 bytes.
  enum class Decoding { kPlain, kScrambled, kDetect };

  OlFile(std::string_view path, Kind kind, Access access);
  ~OlFile();

  // `in_exe_dir` goes to AppClass::NewAppIO.
  [[nodiscard]] bool Open(bool in_exe_dir);
  void Close();
  // Both close the file first. After a failed rename the object keeps its old path.
  bool Delete();
  [[nodiscard]] bool Rename(std::string_view new_path);

  // False unless the file is open and took every byte.
  [[nodiscard]] bool Write(ByteSpan bytes, Coding coding = Coding::kPlain);
  [[nodiscard]] bool WriteBuffer(const OEBuffer& buffer);
  // Reads at `offset`, or else where the last read ended. Gives the number of bytes read, which is short
  // only at the end of the file; nullopt on an error.
  [[nodiscard]] std::optional<size_t> Read(std::span<uint8_t> bytes,
                                           std::optional<int32_t> offset = std::nullopt);
  // Appends the rest of the file, or its next `most` bytes where it holds more, and gives the number
  // appended; after a read error, appends nothing and gives 0.
  [[nodiscard]] size_t ReadAll(OEBuffer& out, Decoding decoding, size_t most = SIZE_MAX);
  // 0 when the host cannot tell.
  int64_t GetFileSize() const;

 private:
  std::string m_path;
  Kind m_kind;
  Access m_access;
  std::unique_ptr<AppIO> m_file;
};

}  // namespace zentor
