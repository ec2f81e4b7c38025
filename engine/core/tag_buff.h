#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/core/eb_types.h"
#include "engine/core/io_buff.h"
#include "engine/core/tag_item.h"

namespace zentor {

// A stream of tagged items with a cursor. The typed reads and writes stand on two operations, which read and
// write one item.
class TagBuffInterface {
 public:
  virtual ~TagBuffInterface() = default;

  virtual const uint8_t* GetBufferPointer() const = 0;
  // The cursor; after writing, the number of bytes written.
  virtual uint32_t GetCurrentOffset() const = 0;

  // Each writes one whole item at the cursor, or nothing. A number is stored at the width of its type.
  TAGBUFF_RETCD Write(ItemTag tag, const OEDateTime& value);
  TAGBUFF_RETCD Write(ItemTag tag, const OETime& value);
  TAGBUFF_RETCD Write(ItemTag tag, const OEPrecisionInteger& value);
  TAGBUFF_RETCD Write(ItemTag tag, ByteSpan data) { return WriteTaggedData(tag, data); }
  TAGBUFF_RETCD Write(ItemTag tag, std::string_view text);
  TAGBUFF_RETCD Write(ItemTag tag, const char* text);  // Null writes nothing, and succeeds.
  TAGBUFF_RETCD Write(ItemTag tag, int32_t value);
  TAGBUFF_RETCD Write(ItemTag tag, uint32_t value);
  TAGBUFF_RETCD Write(ItemTag tag, int16_t value);
  TAGBUFF_RETCD Write(ItemTag tag, uint16_t value);
  TAGBUFF_RETCD Write(ItemTag tag, char value);
  TAGBUFF_RETCD Write(ItemTag tag, uint8_t value);
  template <Enumeration Enum>
  TAGBUFF_RETCD Write(ItemTag tag, Enum value) {
    return Write(tag, ToNumber(value));
  }
  // These have no stored width of their own; see WriteFlag and WriteTime.
  TAGBUFF_RETCD Write(ItemTag, bool) = delete;
  TAGBUFF_RETCD Write(ItemTag, int64_t) = delete;
  TAGBUFF_RETCD Write(ItemTag, uint64_t) = delete;

  TAGBUFF_RETCD WriteFlag(ItemTag tag, bool flag) { return Write(tag, static_cast<int16_t>(flag)); }
  TAGBUFF_RETCD WriteTime(ItemTag tag, TimeValue time) { return Write(tag, static_cast<uint32_t>(time)); }
  // Copies an item of another body.
  TAGBUFF_RETCD Write(const TagItem& item) { return WriteTaggedData(item.Tag(), item.Data()); }

  // Reads the next item into anything that TagItem::Read takes. The cursor moves past the item even when
  // it does not suit the type.
  template <typename T>
  [[nodiscard]] TAGBUFF_RETCD Read(T& value) {
    const std::optional<TagItem> item = ReadTaggedData();
    return item ? item->Read(value) : TAGBUFF_RETCD::kEndOfData;
  }
  // The next item's data, where it lies.
  [[nodiscard]] TAGBUFF_RETCD Read(ByteSpan& data);
  // Copies the next item's data, which must fit, and gives its size.
  [[nodiscard]] TAGBUFF_RETCD Read(std::span<uint8_t> destination, uint32_t& size);

  // These two look at the next item and leave the cursor where it is.
  [[nodiscard]] virtual TAGBUFF_RETCD ReadTag(uint16_t& tag) const = 0;
  [[nodiscard]] virtual TAGBUFF_RETCD ReadLength(uint32_t& length) const = 0;
  virtual void Rewind() = 0;
  // Moves forward to the next item with the tag, or else past the last whole item.
  [[nodiscard]] virtual TAGBUFF_RETCD FindTag(ItemTag tag) = 0;
  virtual TAGBUFF_RETCD SkipTag() = 0;
  // Writes all the data of another TagBuff at the cursor.
  virtual TAGBUFF_RETCD CopyFromTagBuff(const TagBuffInterface& other) = 0;

 protected:
  virtual TAGBUFF_RETCD WriteTaggedData(ItemTag tag, ByteSpan data) = 0;
  virtual std::optional<TagItem> ReadTaggedData() = 0;
};

// The body of a stored record: up to 64 KiB of tagged items.
//
// A buffer remembers its first failed write, and ZEB::Save refuses such a body, so a writer can write field
// after field and leave the checking to the end.
class TagBuff final : public IoBuff2, public TagBuffInterface {
 public:
  TagBuff() = default;
  TagBuff(uint32_t initial_size, uint32_t grow_by) : IoBuff2(initial_size, grow_by) {}
  // Over existing items, with the cursor at the first.
  TagBuff(ByteSpan body, BytesUse use);

  using TagBuffInterface::Read;
  using TagBuffInterface::Write;

  const uint8_t* GetBufferPointer() const override { return Bytes().data(); }
  uint32_t GetCurrentOffset() const override { return Cursor(); }
  TAGBUFF_RETCD ReadTag(uint16_t& tag) const override;
  TAGBUFF_RETCD ReadLength(uint32_t& length) const override;
  void Rewind() override { SetCursor(0); }
  TAGBUFF_RETCD FindTag(ItemTag tag) override;
  TAGBUFF_RETCD SkipTag() override;
  TAGBUFF_RETCD CopyFromTagBuff(const TagBuffInterface& other) override;

  // Writes another body as one item; an empty one is left out. A failure in that body counts as one here.
  TAGBUFF_RETCD WriteNested(ItemTag tag, const TagBuff& body);

  // Every item from the start, wherever the cursor is.
  TagItems Items() const { return TagItems(Bytes()); }

  // True while no write has failed.
  [[nodiscard]] bool IsIntact() const { return m_first_failure == TAGBUFF_RETCD::kOk; }

 private:
  TAGBUFF_RETCD WriteTaggedData(ItemTag tag, ByteSpan data) override;
  std::optional<TagItem> ReadTaggedData() override;
  TAGBUFF_RETCD Remember(TAGBUFF_RETCD result);

  TAGBUFF_RETCD m_first_failure = TAGBUFF_RETCD::kOk;
};

// Reads the next item as text; at the end of the data the text becomes empty.
TagBuff& operator>>(TagBuff& buff, OEString& text);

}  // namespace zentor
