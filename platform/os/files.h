// Whole files, by path.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zentor {

// What a whole file may be. A pipe or a device is read only where a stream is asked for: in the place of a
// file, it would hang its reader or feed it without end.
enum class WholeFile : uint8_t { kRegular, kOrStream };

// nullopt, with errno set, when the file cannot be read to its end, or is not of the kind asked for. Reading
// stops after `most` bytes, so that a stream that never ends is read no further.
std::optional<std::string> ReadWholeFile(const std::string& path, size_t most = SIZE_MAX,
                                         WholeFile kind = WholeFile::kRegular);

// Gives the file this content, for its owner only, never through a symbolic link. It is on disk on return,
// and after a failure or a crash the file is either the old one or the new one.
[[nodiscard]] bool ReplaceFile(const std::string& path, std::string_view content);

// Makes the creation, renaming or removal of `path` durable.
[[nodiscard]] bool SyncFolderOf(const std::string& path);

// Closes a file descriptor at the end of its scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int descriptor = -1) : m_descriptor(descriptor) {}
  FileDescriptor(FileDescriptor&& other) noexcept;
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  ~FileDescriptor();

  explicit operator bool() const { return m_descriptor >= 0; }
  int Get() const { return m_descriptor; }

  // Writes at the file's position and gives the number of bytes written, which is short only on an error.
  [[nodiscard]] size_t Write(std::string_view bytes) const;

 private:
  int m_descriptor;
};

}  // namespace zentor
