/*
 * Reads and replaces whole files through descriptors that close themselves. A replacement is
 * written to a draft beside the target, flushed, renamed over it, and made durable by flushing the
 * folder. That order is what keeps a crash from leaving half a file under the real name.
 */
#include "platform/os/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <utility>

namespace zentor {

// The source is left with -1, so that only one object closes the descriptor.
FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1)) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  // The descriptor held before passes to `other`, whose destructor closes it.
  std::swap(m_descriptor, other.m_descriptor);
  return *this;
}

FileDescriptor::~FileDescriptor() {
  if (m_descriptor >= 0) close(m_descriptor);
}

size_t FileDescriptor::Write(std::string_view bytes) const {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = write(m_descriptor, bytes.data() + done, bytes.size() - done);
    // A signal came before anything was written, so the same bytes are tried again.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    done += static_cast<size_t>(written);
  }
  return done;
}

std::optional<std::string> ReadWholeFile(const std::string& path, size_t most, WholeFile kind) {
  // Opening a pipe would wait for its writer.
  const int waits = kind == WholeFile::kRegular ? O_NONBLOCK : 0;
  const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | waits));
  struct stat status {};
  if (!file || fstat(file.Get(), &status) != 0) return std::nullopt;
  if (kind == WholeFile::kRegular && !S_ISREG(status.st_mode)) {
    // fstat succeeded and set no error, so the reason is given by hand.
    errno = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
    return std::nullopt;
  }

  std::string content;
  // The size is only a hint for the allocation. Files under /proc report 0 and still have content,
  // so the loop reads until read returns 0.
  content.reserve(std::min(static_cast<size_t>(std::max<off_t>(status.st_size, 0)), most));
  std::array<char, 16'384> piece;
  while (content.size() < most) {
    const ssize_t size = read(file.Get(), piece.data(), std::min(piece.size(), most - content.size()));
    if (size == 0) break;
    if (size > 0) content.append(piece.data(), static_cast<size_t>(size));
    if (size < 0 && errno != EINTR) return std::nullopt;
  }
  return content;
}

bool ReplaceFile(const std::string& path, std::string_view content) {
  const std::string draft = path + ".new";
  const FileDescriptor file(
      open(draft.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
  if (!file) return false;
  // The flush comes before the rename, or a crash could leave the new name on content that never
  // reached the disk.
  if (file.Write(content) != content.size() || fsync(file.Get()) != 0 ||
      std::rename(draft.c_str(), path.c_str()) != 0) {
    unlink(draft.c_str());
    return false;
  }
  // False here means that the new content is already in place but may not survive a crash.
  return SyncFolderOf(path);
}

bool SyncFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  // "a/b.ini" gives "a/", "/b.ini" gives "/", and a bare "b.ini" gives the current folder.
  const std::string name = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const FileDescriptor folder(open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return folder && fsync(folder.Get()) == 0;
}

}  // namespace zentor
