#include "engine/core/text_lines.h"

#include <algorithm>
#include <charconv>

#include "engine/host/app_io.h"

namespace zentor {
namespace {

constexpr size_t kMaxFieldWidth = 79;

bool g_at_end = false;

bool IsLineEnd(uint8_t byte) {
  return byte == '\r' || byte == '\n';
}

// Reads one line, of which a comment is read to its end however long it is.
bool ReadLine(AppIO& file, std::string& line, size_t max_length) {
  line.clear();
  while (line.size() < max_length || line.starts_with(';')) {
    const uint8_t byte = file.GetChar();
    if (byte == AppIO::kEndOfFile) return false;
    if (IsLineEnd(byte)) {
      if (const uint8_t next = file.GetChar(); !IsLineEnd(next)) file.UngetChar(next);
      return true;
    }
    if (line.size() < max_length) line += static_cast<char>(byte);
  }
  return false;
}

}  // namespace

bool GetTxtline(AppIO& file, std::string& line, size_t max_length, size_t* lines_read) {
  do {
    g_at_end = !ReadLine(file, line, max_length);
    if (lines_read != nullptr && !g_at_end) ++*lines_read;
  } while (!g_at_end && line.starts_with(';'));
  return !g_at_end;
}

bool txtln_eof() {
  return g_at_end;
}

std::string_view txtln_str(std::string_view line, size_t start, size_t width) {
  return Slice(line, start, std::min(width, kMaxFieldWidth));
}

int32_t txtln_int(std::string_view line, size_t start, size_t width) {
  return LeadingNumber(txtln_str(line, start, width));
}

int32_t txtln_lng(std::string_view line, size_t start, size_t width) {
  return txtln_int(line, start, width);
}

double txtln_dbl(std::string_view line, size_t start, size_t width) {
  std::string_view field = TrimStringLeading(txtln_str(line, start, width));
  if (field.starts_with('+')) field.remove_prefix(1);
  double number = 0;
  std::from_chars(field.data(), field.data() + field.size(), number);
  return number;
}

float txtln_flt(std::string_view line, size_t start, size_t width) {
  return static_cast<float>(txtln_dbl(line, start, width));
}

DelimitedField txtln_str_delim(std::string_view line, size_t start, size_t max_length, char delimiter) {
  std::string_view text = Slice(line, start, max_length);
  text = text.substr(0, text.find(delimiter));
  const size_t next = start + text.size() + 1;
  return {text, next < line.size() ? next : 0};
}

std::optional<KeyValue> txtln_tuple(std::string_view line) {
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos || equals == 0) return std::nullopt;
  return KeyValue{TrimString(line.substr(0, equals)),
                  TrimString(TrimStringLeadingChar(line.substr(equals + 1), ' '))};
}

std::string_view TrimString_n(std::string_view text, size_t count) {
  return TrimString(Cut(text, count));
}

std::string BlankString(int count) {
  return std::string(static_cast<size_t>(std::max(count, 0)), ' ');
}

std::string TXLWriteField(std::string_view text, size_t width, TXL_FIELD_ALIGNMENT alignment, char pad,
                          char overflow) {
  if (overflow != '\0' && text.size() > width) return std::string(width, overflow);
  std::string field(Cut(text, width));
  field.insert(alignment == TXL_FIELD_ALIGNMENT::kRight ? 0 : field.size(), width - field.size(), pad);
  return field;
}

void TXLWriteTerminatedString(std::span<char> field, std::string_view text) {
  if (field.empty()) return;
  text = Cut(text, field.size() - 1);
  std::fill(std::copy(text.begin(), text.end(), field.begin()), field.end(), '\0');
}

}  // namespace zentor
