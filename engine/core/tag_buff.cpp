#include "engine/core/tag_buff.h"

#include <algorithm>
#include <string>

#include "platform/ofx/values/oe_date_time.h"
#include "platform/ofx/values/oe_precision_integer.h"
#include "platform/ofx/values/oe_string.h"

namespace zentor {
namespace {

using enum TAGBUFF_RETCD;

TAGBUFF_RETCD FromBufferCode(IOB_RETCD code) {
  switch (code) {
    case IOB_RETCD::kOk: return kOk;
    case IOB_RETCD::kOutOfRoom: return kEndOfData;
    case IOB_RETCD::kCannotGrow: return kCannotGrow;
    case IOB_RETCD::kNoBlock: return kNoBlock;
  }
  return kFailed;
}

// 0 for data that takes the short form.
size_t LengthFieldSize(size_t data_size) {
  if (data_size <= ItemHeader::kMaxShortData) return 0;
  if (data_size <= UINT8_MAX) return 1;
  return data_size <= UINT16_MAX ? 2 : 4;
}

}  // namespace

TAGBUFF_RETCD TagBuffInterface::Write(ItemTag tag, const OEDateTime& value) {
  return WriteTaggedData(tag, value.ExportBinary());
}
TAGBUFF_RETCD TagBuffInterface::Write(ItemTag tag, const OETime& value) {
  return WriteTaggedData(tag, value.ExportBinary());
}
TAGBUFF_RETCD TagBuffInterface::Write(ItemTag tag, const OEPrecisionInteger& value) {
  return WriteTaggedData(tag, value.ExportBinary());
}

TAGBUFF_RETCD TagBuffInterface::Write(ItemTag tag, std::string_view text) {
  const std::string terminated(text);
  return WriteTaggedData(tag, AsBytes({terminated.c_str(), terminated.size() + 1}));
}

TAGBUFF_RETCD TagBuffInterface::Write(ItemTag tag, const char* text) {
  return text != nullptr ? Write(tag, std::string_view(text)) : kOk;
}
TAGBUFF_RETCD TagBuffInterface::Write(ItemTag tag, int32_t value) {
  return WriteTaggedData(tag, ToLittleEndian(value));
}
TAGBUFF_RETCD TagBuffInterface::Write(ItemTag tag, uint32_t value) {
  return WriteTaggedData(tag, ToLittleEndian(value));
}
TAGBUFF_RETCD TagBuffInterface::Write(ItemTag tag, int16_t value) {
  return WriteTaggedData(tag, ToLittleEndian(value));
}
TAGBUFF_RETCD TagBuffInterface::Write(ItemTag tag, uint16_t value) {
  return WriteTaggedData(tag, ToLittleEndian(value));
}
TAGBUFF_RETCD TagBuffInterface::Write(ItemTag tag, char value) {
  return WriteTaggedData(tag, ToLittleEndian(value));
}
TAGBUFF_RETCD TagBuffInterface::Write(ItemTag tag, uint8_t value) {
  return WriteTaggedData(tag, ToLittleEndian(value));
}

TAGBUFF_RETCD TagBuffInterface::Read(ByteSpan& data) {
  const std::optional<TagItem> item = ReadTaggedData();
  if (!item) return kEndOfData;
  data = item->Data();
  return kOk;
}

TAGBUFF_RETCD TagBuffInterface::Read(std::span<uint8_t> destination, uint32_t& size) {
  ByteSpan data;
  if (const TAGBUFF_RETCD result = Read(data); result != kOk) return result;
  if (data.size() > destination.size()) return kWrongLength;
  std::copy(data.begin(), data.end(), destination.begin());
  size = static_cast<uint32_t>(data.size());
  return kOk;
}

TagBuff::TagBuff(ByteSpan body, BytesUse use) : IoBuff2(body, use) {
  Rewind();
  if (Length() != body.size()) Remember(kCannotGrow);
}

TAGBUFF_RETCD TagBuff::ReadTag(uint16_t& tag) const {
  const std::optional<TagItem> item = TagItem::Parse(Unread());
  if (!item) return kEndOfData;
  tag = item->Tag();
  return kOk;
}

TAGBUFF_RETCD TagBuff::ReadLength(uint32_t& length) const {
  const std::optional<TagItem> item = TagItem::Parse(Unread());
  if (!item) return kEndOfData;
  length = static_cast<uint32_t>(item->Data().size());
  return kOk;
}

TAGBUFF_RETCD TagBuff::FindTag(ItemTag tag) {
  for (uint16_t next = 0; ReadTag(next) == kOk; SkipTag()) {
    if (next == tag.value) return kOk;
  }
  return kEndOfData;
}

TAGBUFF_RETCD TagBuff::SkipTag() {
  return ReadTaggedData() ? kOk : kEndOfData;
}

TAGBUFF_RETCD TagBuff::CopyFromTagBuff(const TagBuffInterface& other) {
  const auto* source = dynamic_cast<const TagBuff*>(&other);
  if (source == nullptr) return Remember(kNoBlock);
  if (!source->IsIntact()) return Remember(source->m_first_failure);
  return Remember(FromBufferCode(WriteAll({source->Bytes()})));
}

TAGBUFF_RETCD TagBuff::WriteNested(ItemTag tag, const TagBuff& body) {
  if (!body.IsIntact()) return Remember(body.m_first_failure);
  return body.Length() == 0 ? kOk : WriteTaggedData(tag, body.Bytes());
}

TAGBUFF_RETCD TagBuff::WriteTaggedData(ItemTag tag, ByteSpan data) {
  if (tag.value > ItemHeader::kTagMask) return Remember(kTagOutOfRange);
  if (data.empty()) return Remember(kWrongLength);

  const size_t field_size = LengthFieldSize(data.size());
  const size_t size_code = (field_size != 0 ? field_size : data.size()) - 1;
  const uint16_t form = field_size != 0 ? ItemHeader::kLongForm : 0;
  const auto header =
      ToLittleEndian(static_cast<uint16_t>(tag.value | size_code << ItemHeader::kSizeCodeShift | form));
  const auto length = ToLittleEndian(static_cast<uint32_t>(data.size()));
  return Remember(FromBufferCode(WriteAll({header, ByteSpan(length).first(field_size), data})));
}

std::optional<TagItem> TagBuff::ReadTaggedData() {
  const std::optional<TagItem> item = TagItem::Parse(Unread());
  if (item) SetCursor(Cursor() + static_cast<uint32_t>(item->StoredSize()));
  return item;
}

TAGBUFF_RETCD TagBuff::Remember(TAGBUFF_RETCD result) {
  if (IsIntact()) m_first_failure = result;
  return result;
}

TagBuff& operator>>(TagBuff& buff, OEString& text) {
  if (buff.Read(text) != kOk) text.Clear();
  return buff;
}

}  // namespace zentor
