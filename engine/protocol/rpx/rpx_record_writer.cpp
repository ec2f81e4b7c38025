#include "engine/protocol/rpx/rpx_record_writer.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "platform/ofx/text/oe_charset.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

// Either byte would end the record early, and what followed it would be read as a record of its own.
std::string OnOneLine(std::string_view text) {
  std::string line(text);
  std::ranges::replace_if(
      line, [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return line;
}

std::string OnTheWire(std::string_view text) {
  return ToWindows1252(text).value_or(std::string(text));
}

}  // namespace

RpxRecordWriter::RpxRecordWriter(std::string_view type, size_t size) : m_record(type) {
  m_record.resize(size, ' ');
}

void RpxRecordWriter::Bytes(rpx::Field field, ByteSpan bytes) {
  if (bytes.size() > field.width) return Spoil();
  m_record.replace(field.offset, bytes.size(), AsText(bytes));
}

void RpxRecordWriter::Identifier(rpx::Field field, std::string_view id) {
  Bytes(field, AsBytes(OnOneLine(id)));
}

void RpxRecordWriter::Text(rpx::Field field, std::string_view text) {
  if (const std::optional<std::string> narrow = ToWindows1252(text)) {
    return Identifier(field, Slice(*narrow, 0, field.width));
  }
  Identifier(field, Cut(text, field.width));
}

void RpxRecordWriter::Number(rpx::Field field, std::optional<int64_t> number) {
  if (!number || *number < 0) return Spoil();
  Identifier(field, fmt::format("{:0{}}", *number, field.width));
}

void RpxRecordWriter::Date(rpx::Field field, ONLINE_DATE_TYPE date) {
  Identifier(field, fmt::format("{:02}{:02}{:02}", ContractYear(YearOf(date)), MonthOf(date), DayOf(date)));
}

void RpxRecordWriter::Account(const rpx::AccountFields& fields, RpxAccountType type,
                              std::string_view routing_number, std::string_view number) {
  if (type == RpxAccountType::kNone) return Spoil();
  std::array<uint8_t, sizeof type> code;
  StoreLittleEndian(code, ToNumber(type));
  Bytes(fields.type, code);
  Identifier(fields.routing_number, routing_number);
  Identifier(fields.number, number);
}

void RpxRecordWriter::AppendLine(std::string_view text) {
  m_record += OnOneLine(OnTheWire(text)) + '\r';
}

rpx::Field RpxRecordWriter::AppendField(size_t width) {
  const rpx::Field field{m_record.size(), width};
  m_record.append(width, ' ');
  return field;
}

void RpxRecordWriter::AppendMail(std::string_view subject, std::string_view body) {
  AppendLine(subject);
  std::string lines = OnTheWire(body);
  std::ranges::replace(lines, '\n', '\r');
  if (lines.ends_with('\r')) lines.pop_back();  // The record's own CR ends the last line.
  m_record += lines;
}

std::optional<std::string> RpxRecordWriter::Finish() const {
  if (m_spoiled) return std::nullopt;
  return m_record + std::string(rpx::kRecordEnd);
}

}  // namespace zentor
