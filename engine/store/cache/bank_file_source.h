// The two sources of the institution directory's text, for a host's directory manager to read.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace zentor {

class AppIO;

class BankFileSource {
 public:
  virtual ~BankFileSource() = default;

  // Nullopt at the end of the source.
  virtual std::optional<std::string> GetNextLine() = 0;
};

// The directory built into the host as a text. Only a line feed ends a line, and the last line needs one too.
class BankFileSourceInit : public BankFileSource {
 public:
  BankFileSourceInit();

  std::optional<std::string> GetNextLine() override;

 private:
  std::string m_text;
  size_t m_next = 0;
};

// The update file "banks2.dat", without its comment lines. Empty when there is no such file.
class BankFileSourceUpdate : public BankFileSource {
 public:
  BankFileSourceUpdate();
  ~BankFileSourceUpdate() override;

  std::optional<std::string> GetNextLine() override;

 private:
  std::unique_ptr<AppIO> m_file;
};

}  // namespace zentor
