#include "engine/core/tag_item.h"

#include "engine/core/text_lines.h"
#include "platform/ofx/values/oe_date_time.h"
#include "platform/ofx/values/oe_precision_integer.h"
#include "platform/ofx/values/oe_string.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

// The little-endian number in up to four bytes.
uint32_t NumberIn(ByteSpan bytes) {
  uint32_t number = 0;
  for (size_t i = bytes.size(); i-- > 0;) number = number << 8 | bytes[i];
  return number;
}

template <typename Number>
TAGBUFF_RETCD ReadNumber(ByteSpan data, Number& value) {
  if (data.size() != 1 && data.size() != 2 && data.size() != 4) return TAGBUFF_RETCD::kWrongLength;
  value = static_cast<Number>(NumberIn(data));
  return TAGBUFF_RETCD::kOk;
}

template <typename Value>
TAGBUFF_RETCD Import(ByteSpan data, Value& value) {
  return value.ImportBinary(data) ? TAGBUFF_RETCD::kOk : TAGBUFF_RETCD::kWrongLength;
}

}  // namespace

std::optional<TagItem> TagItem::Parse(ByteSpan bytes) {
  if (bytes.size() < ItemHeader::kSize) return std::nullopt;
  const auto header = LoadLittleEndian<uint16_t>(bytes);
  size_t start = ItemHeader::kSize;
  size_t size = (header >> ItemHeader::kSizeCodeShift & ItemHeader::kSizeCodeMask) + 1;
  if ((header & ItemHeader::kLongForm) != 0) {
    if (bytes.size() - start < size) return std::nullopt;
    const ByteSpan length_field = bytes.subspan(start, size);
    start += length_field.size();
    size = NumberIn(length_field);
  }
  if (bytes.size() - start < size) return std::nullopt;
  return TagItem(header & ItemHeader::kTagMask, bytes.subspan(start, size), start + size);
}

std::string_view TagItem::Text() const {
  return UpToNul(AsText(m_data));
}

TagItems TagItem::Nested() const {
  return TagItems(m_data);
}

TAGBUFF_RETCD TagItem::Read(uint32_t& value) const {
  return ReadNumber(m_data, value);
}
TAGBUFF_RETCD TagItem::Read(uint16_t& value) const {
  return ReadNumber(m_data, value);
}
TAGBUFF_RETCD TagItem::Read(int16_t& value) const {
  return ReadNumber(m_data, value);
}
TAGBUFF_RETCD TagItem::Read(uint8_t& value) const {
  return ReadNumber(m_data, value);
}
TAGBUFF_RETCD TagItem::Read(char& value) const {
  return ReadNumber(m_data, value);
}
TAGBUFF_RETCD TagItem::Read(bool& value) const {
  return ReadNumber(m_data, value);
}
TAGBUFF_RETCD TagItem::Read(OEDateTime& value) const {
  return Import(m_data, value);
}
TAGBUFF_RETCD TagItem::Read(OETime& value) const {
  return Import(m_data, value);
}
TAGBUFF_RETCD TagItem::Read(OEPrecisionInteger& value) const {
  return Import(m_data, value);
}

TAGBUFF_RETCD TagItem::Read(int32_t& value) const {
  if (m_data.size() != sizeof(int16_t)) return ReadNumber(m_data, value);
  value = LoadLittleEndian<int16_t>(m_data);
  return TAGBUFF_RETCD::kOk;
}

TAGBUFF_RETCD TagItem::Read(std::string& value) const {
  value = Text();
  return TAGBUFF_RETCD::kOk;
}

TAGBUFF_RETCD TagItem::Read(OEString& value) const {
  value = Text();
  return TAGBUFF_RETCD::kOk;
}

TAGBUFF_RETCD TagItem::Read(std::span<char> field) const {
  TXLWriteTerminatedString(field, Text());
  return TAGBUFF_RETCD::kOk;
}

std::optional<TagItem> TagItems::Find(ItemTag tag) const {
  for (const TagItem& item : *this) {
    if (item.Is(tag)) return item;
  }
  return std::nullopt;
}

bool TagItems::AreWhole() const {
  ByteSpan rest = m_body;
  while (const std::optional<TagItem> item = TagItem::Parse(rest)) rest = rest.subspan(item->StoredSize());
  return rest.empty();
}

}  // namespace zentor
