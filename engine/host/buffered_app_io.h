#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>

#include "engine/host/app_io.h"

namespace zentor {

// Gathers the small writes of a long output into few large ones on a file that it borrows. Any other call
// first writes out what is gathered, and so does the end of the object.
class BufferedAppIO final : public AppIO {
 public:
  explicit BufferedAppIO(AppIO& file) : m_file(file) {}
  BufferedAppIO(const BufferedAppIO&) = delete;
  BufferedAppIO& operator=(const BufferedAppIO&) = delete;
  ~BufferedAppIO() override { std::ignore = Flush(); }

  // Once a write to the file has fallen short, every later one writes nothing.
  [[nodiscard]] size_t Write(const void* data, size_t item_size, size_t count) override;
  // False when some of what was gathered did not reach the file.
  [[nodiscard]] bool Flush();

  [[nodiscard]] size_t Read(void* buffer, size_t item_size, size_t count) override;
  [[nodiscard]] bool Seek(int32_t offset, SeekOrigin origin) override;
  uint8_t GetChar() override;
  void UngetChar(uint8_t byte) override;
  bool IsEOF() override;

 private:
  static constexpr size_t kCapacity = 64 * 1024;

  AppIO& m_file;
  std::string m_gathered;
  bool m_failed = false;
};

}  // namespace zentor
