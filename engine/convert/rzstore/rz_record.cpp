#include "engine/convert/rzstore/rz_record.h"

#include <utility>

#include <fmt/format.h>

#include "engine/convert/zel_record_types.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

// Types 900 to 962 have a code of one character, from 'A' on. Others are written out in hexadecimal.
constexpr int kFirstShortType = 900;
constexpr int kLastShortType = 962;
constexpr int kShortCodeOffset = kFirstShortType - 'A';
constexpr char kAnyTypeCode = '*';
constexpr char kLongCode = '@';
constexpr size_t kLongCodeDigits = 4;

std::string TypeCode(RecordType type) {
  const int number = static_cast<uint16_t>(type);
  if (type == zel::kAnyType) return {kAnyTypeCode};
  if (number >= kFirstShortType && number <= kLastShortType) {
    return {static_cast<char>(number - kShortCodeOffset)};
  }
  return fmt::format("{}{:0{}X}", kLongCode, number, kLongCodeDigits);
}

}  // namespace

RZRecord RZRecord::FromRow(recorddb::Row row) {
  const char code = row.key.empty() ? kAnyTypeCode : row.key.front();
  RZRecord record{{zel::kAnyType, row.id, std::string(Slice(row.key, 1))}, std::move(row.data)};
  if (code == kLongCode) {
    record.name.type =
        static_cast<RecordType>(ParseNumber(Slice(row.key, 1, kLongCodeDigits), 16).value_or(0));
    record.name.key.erase(0, kLongCodeDigits);
  } else if (code != kAnyTypeCode) {
    record.name.type = static_cast<RecordType>(static_cast<uint8_t>(code) + kShortCodeOffset);
  }
  return record;
}

recorddb::Row RZRecord::ToRow() const {
  return {name.id, TypeCode(name.type) + name.key, data};
}

}  // namespace zentor
