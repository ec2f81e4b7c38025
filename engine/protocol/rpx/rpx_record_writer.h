#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/protocol/rpx/rpx_layout.h"
#include "engine/protocol/rpx/rpx_records.h"
#include "platform/os/bytes.h"

namespace zentor {

// Fills in one request record, which starts out blank. A value that cannot be written spoils the record, so a
// caller writes field after field and checks once. CR and LF in a text are written as blanks.
//
// Fields are as wide as their bytes, so texts go in Windows-1252, a character to a byte, wherever it has
// their every character; any other text goes in UTF-8.
class RpxRecordWriter {
 public:
  template <typename Layout>
  static RpxRecordWriter For() {
    return RpxRecordWriter(Layout::kType, Layout::kSize);
  }

  // Left-aligned. A text is cut to the field; an identifier must fit.
  void Text(rpx::Field field, std::string_view text);
  void Identifier(rpx::Field field, std::string_view id);
  void Letter(rpx::Field field, char letter) { Text(field, {&letter, 1}); }

  // With leading zeros. It must be there, not be negative, and fit.
  void Number(rpx::Field field, std::optional<int64_t> number);

  // "YYMMDD".
  void Date(rpx::Field field, ONLINE_DATE_TYPE date);

  void Bytes(rpx::Field field, ByteSpan bytes);
  void Account(const rpx::AccountFields& fields, RpxAccountType type, std::string_view routing_number,
               std::string_view number);

  // These lengthen the record. AppendLine adds the text and a CR, and AppendField a blank field.
  void AppendLine(std::string_view text);
  rpx::Field AppendField(size_t width);
  void AppendMail(std::string_view subject, std::string_view body);

  void Spoil() { m_spoiled = true; }

  // The record with its CR LF; nothing when it is spoiled.
  std::optional<std::string> Finish() const;

 private:
  RpxRecordWriter(std::string_view type, size_t size);

  std::string m_record;
  bool m_spoiled = false;
};

}  // namespace zentor
