#include "app/host/interfaces/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fmt/format.h>

#include "app/host/store/database.h"
#include "platform/os/files.h"

namespace zentor {

std::unique_ptr<HostFile> HostFile::Open(const std::string& path, std::string_view mode, Database& database) {
  const bool read_only = mode.starts_with('r') && mode.find('+') == std::string_view::npos;
  // A file that is written is the folder's own: a link put in its place could send the data anywhere.
  // Nor is anything but a file opened: a pipe would hang the run, waiting for its other end.
  int flags = O_CLOEXEC | O_NONBLOCK | (read_only ? O_RDONLY : O_RDWR | O_NOFOLLOW);
  if (mode.starts_with('w')) flags |= O_CREAT | O_TRUNC;
  if (mode.starts_with('a')) flags |= O_CREAT;

  const int descriptor = open(path.c_str(), flags, S_IRUSR | S_IWUSR);
  if (descriptor < 0) return nullptr;
  struct stat status {};
  // On a file, not waiting changes nothing.
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(descriptor);
    return nullptr;
  }
  std::FILE* const file = fdopen(descriptor, read_only ? "rb" : "r+b");
  if (file == nullptr) {
    close(descriptor);
    return nullptr;
  }
  return std::make_unique<HostFile>(path, file, mode, database);
}

HostFile::HostFile(std::string path, std::FILE* file, std::string_view mode, Database& database)
    : m_path(std::move(path)),
      m_file(file, &std::fclose),
      m_database(database),
      m_appends(mode.starts_with('a')),
      m_is_log(m_appends && mode.find('+') == std::string_view::npos) {}

HostFile::~HostFile() {
  if (!m_written || m_is_log) return;
  // Pipes and devices cannot be synced, and need not be.
  const bool synced = fsync(fileno(m_file.get())) == 0 ? SyncFolderOf(m_path) : errno == EINVAL;
  if (!synced) {
    m_database.Fail(fmt::format("The file {} could not be saved: {}. Check the disk and try again.", m_path,
                                std::strerror(errno)));
  }
}

size_t HostFile::Read(void* buffer, size_t item_size, size_t count) {
  return count != 0 ? std::fread(buffer, item_size, count, m_file.get()) : 0;
}

size_t HostFile::Write(const void* data, size_t item_size, size_t count) {
  if (count == 0) return 0;
  m_written = true;
  // The C library wants a seek between a read and a write, even one that goes nowhere.
  std::fseek(m_file.get(), 0, m_appends ? SEEK_END : SEEK_CUR);
  const size_t written = std::fwrite(data, item_size, count, m_file.get());
  // A full disk must show here, where the caller can still be told; the user is told why, unless only a log
  // went short.
  if (std::fflush(m_file.get()) == 0) return written;
  if (!m_is_log && (errno == ENOSPC || errno == EDQUOT)) m_database.Fail(DiskFullFailure(m_path).message);
  return 0;
}

bool HostFile::Seek(int32_t offset, SeekOrigin origin) {
  m_appends = false;
  const int whence = origin == SeekOrigin::kStart     ? SEEK_SET
                     : origin == SeekOrigin::kCurrent ? SEEK_CUR
                                                      : SEEK_END;
  return std::fseek(m_file.get(), offset, whence) == 0;
}

uint8_t HostFile::GetChar() {
  const int byte = std::fgetc(m_file.get());
  return byte != EOF ? static_cast<uint8_t>(byte) : kEndOfFile;
}

void HostFile::UngetChar(uint8_t byte) {
  std::ungetc(byte, m_file.get());
}

bool HostFile::IsEOF() {
  return std::feof(m_file.get()) != 0 && std::ferror(m_file.get()) == 0;
}

}  // namespace zentor
