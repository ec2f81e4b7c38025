/*
 * Hands out the directory's text line by line, from the host's built-in text or from an update
 * file, until nullopt.
 */
#include "engine/store/cache/bank_file_source.h"

#include "engine/core/text_lines.h"
#include "engine/host/app_class.h"
#include "engine/host/app_io.h"
#include "engine/host/globals.h"
#include "engine/host/host_text.h"

namespace zentor {
namespace {

constexpr std::string_view kUpdateFileName = "banks2.dat";
constexpr size_t kMaxLineLength = 80;

}  // namespace

BankFileSourceInit::BankFileSourceInit() : m_text(DODGS(TextId::kBuiltInBankDirectory)) {}

std::optional<std::string> BankFileSourceInit::GetNextLine() {
  // For "A\nB\n", m_next moves from 0 to 2 to 4, and the third search finds nothing.
  const size_t end = m_text.find('\n', m_next);
  if (end == std::string::npos) return std::nullopt;
  std::string line = m_text.substr(m_next, end - m_next);
  m_next = end + 1;
  return line;
}

BankFileSourceUpdate::BankFileSourceUpdate()
    : m_file(TheAppClass().NewAppIO(kUpdateFileName, "rb", /*in_exe_dir=*/true)) {}

// Defined here, where AppIO is a complete type, as unique_ptr needs to delete it.
BankFileSourceUpdate::~BankFileSourceUpdate() = default;

std::optional<std::string> BankFileSourceUpdate::GetNextLine() {
  std::string line;
  if (!m_file || !GetTxtline(*m_file, line, kMaxLineLength)) return std::nullopt;
  return line;
}

}  // namespace zentor
