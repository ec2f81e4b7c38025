#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "engine/host/app_io.h"

namespace zentor {

class Database;

// A file for its owner only. What was written is on disk once the object is gone; if it is not, the database
// is told, so that nothing is stored that relies on the file.
class HostFile final : public AppIO {
 public:
  // `mode` is as for fopen, but "a+" writes wherever a Seek has moved to. Null when the file cannot be
  // opened.
  static std::unique_ptr<HostFile> Open(const std::string& path, std::string_view mode, Database& database);

  HostFile(std::string path, std::FILE* file, std::string_view mode, Database& database);
  ~HostFile() override;

  size_t Read(void* buffer, size_t item_size, size_t count) override;
  size_t Write(const void* data, size_t item_size, size_t count) override;
  bool Seek(int32_t offset, SeekOrigin origin) override;
  uint8_t GetChar() override;
  void UngetChar(uint8_t byte) override;
  bool IsEOF() override;

 private:
  std::string m_path;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> m_file;
  Database& m_database;
  bool m_appends;
  bool m_is_log;  // Opened only to append. Nothing relies on a log, so it is not worth a sync.
  bool m_written = false;
};

}  // namespace zentor
