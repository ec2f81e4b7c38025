#pragma once

#include <cstddef>
#include <cstdint>

namespace zentor {

enum class SeekOrigin { kStart = 0, kCurrent = 1, kEnd = 2 };

// An open file of the host's, made by AppClass::NewAppIO. Destroying the object closes the file.
class AppIO {
 public:
  static constexpr uint8_t kEndOfFile = 255;

  virtual ~AppIO() = default;

  // Both count whole items, as fread and fwrite do.
  [[nodiscard]] virtual size_t Read(void* buffer, size_t item_size, size_t count) = 0;
  [[nodiscard]] virtual size_t Write(const void* data, size_t item_size, size_t count) = 0;
  [[nodiscard]] virtual bool Seek(int32_t offset, SeekOrigin origin) = 0;
  // The next byte, or kEndOfFile.
  virtual uint8_t GetChar() = 0;
  // Makes the next GetChar give `byte`.
  virtual void UngetChar(uint8_t byte) = 0;
  // Tells a read that was short at the end of the file from one that failed.
  virtual bool IsEOF() = 0;
};

}  // namespace zentor
