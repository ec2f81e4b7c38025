// Reading the tagged items that record bodies are made of (see docs/formats.md):
//
//   for (const TagItem& item : TagItems(body)) {
//     switch (item.Tag<PayeeTag>()) {
//       case PayeeTag::kName: item.Read(m_name); break;
//       case PayeeTag::kDaysToPay: item.Read(m_days_to_pay); break;
//     }
//   }
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/eb_types.h"
#include "platform/os/bytes.h"

namespace zentor {

class OEDateTime;
class OEPrecisionInteger;
class OEString;
class OETime;
class TagItems;

enum class TAGBUFF_RETCD : int16_t {
  kOk = 0,
  kEndOfData = -7993,  // No further whole item; also a full buffer that may not grow.
  kWrongLength = -7994,
  kTagOutOfRange = -7996,
  kCannotGrow = -7997,
  kNoBlock = -7998,
  kFailed = -7999,
};

// A tag, given as a number or as an enumerator of the record's own tag list.
struct ItemTag {
  constexpr ItemTag(uint16_t number) : value(number) {}
  template <Enumeration Enum>
  constexpr ItemTag(Enum tag) : value(static_cast<uint16_t>(tag)) {}

  friend bool operator==(ItemTag, ItemTag) = default;

  uint16_t value;
};

// The 16-bit word before each item: the tag, a size code, and whether that code gives the size of the data
// itself or of a length field before it.
struct ItemHeader {
  static constexpr size_t kSize = 2;
  static constexpr uint16_t kTagMask = 0x07FF;
  static constexpr int kSizeCodeShift = 11;
  static constexpr uint16_t kSizeCodeMask = 0x3;
  static constexpr uint16_t kLongForm = 0x2000;
  static constexpr size_t kMaxShortData = 4;
};

// One item, as a view of the bytes that hold it. Nothing is ever read beyond them.
class TagItem {
 public:
  TagItem(ItemTag tag, ByteSpan data, size_t stored_size)
      : m_tag(tag), m_data(data), m_stored_size(stored_size) {}

  // The item that `bytes` begin with, unless it is cut short.
  static std::optional<TagItem> Parse(ByteSpan bytes);

  template <typename Enum = uint16_t>
  Enum Tag() const {
    return static_cast<Enum>(m_tag.value);
  }
  bool Is(ItemTag tag) const { return m_tag == tag; }
  ByteSpan Data() const { return m_data; }
  // The size with header and length field.
  size_t StoredSize() const { return m_stored_size; }
  // The data up to its first NUL.
  std::string_view Text() const;
  // The items of a nested body.
  TagItems Nested() const;

  // A number can be read from an item of 1, 2 or 4 bytes. A failed read leaves `value` as it was, so a
  // reader that is content with the field's default need not look at the result.
  TAGBUFF_RETCD Read(uint32_t& value) const;
  TAGBUFF_RETCD Read(int32_t& value) const;  // Extends the sign of a 2-byte item only.
  TAGBUFF_RETCD Read(uint16_t& value) const;
  TAGBUFF_RETCD Read(int16_t& value) const;
  TAGBUFF_RETCD Read(uint8_t& value) const;
  TAGBUFF_RETCD Read(char& value) const;
  TAGBUFF_RETCD Read(bool& value) const;  // Any number but 0 is true.
  TAGBUFF_RETCD Read(std::string& value) const;
  TAGBUFF_RETCD Read(OEString& value) const;
  TAGBUFF_RETCD Read(OEDateTime& value) const;
  TAGBUFF_RETCD Read(OETime& value) const;
  TAGBUFF_RETCD Read(OEPrecisionInteger& value) const;
  // The text, cut to fit with its NUL, and padded with NULs.
  TAGBUFF_RETCD Read(std::span<char> field) const;

  template <Enumeration Enum>
  TAGBUFF_RETCD Read(Enum& value) const {
    auto number = static_cast<std::underlying_type_t<Enum>>(value);
    const TAGBUFF_RETCD result = Read(number);
    value = static_cast<Enum>(number);
    return result;
  }

  // The value as a T, or `fallback` when it cannot be read as one.
  template <typename T>
  T Get(T fallback = {}) const {
    Read(fallback);
    return fallback;
  }

 private:
  ItemTag m_tag;
  ByteSpan m_data;
  size_t m_stored_size;
};

// The items of a body, in order, up to the last whole one. The bytes must outlive it.
class TagItems {
 public:
  class Iterator {
   public:
    explicit Iterator(ByteSpan rest) : m_rest(rest), m_item(TagItem::Parse(rest)) {}

    const TagItem& operator*() const { return *m_item; }
    Iterator& operator++() { return *this = Iterator(m_rest.subspan(m_item->StoredSize())); }
    bool operator==(std::nullopt_t) const { return !m_item; }

   private:
    ByteSpan m_rest;
    std::optional<TagItem> m_item;
  };

  explicit TagItems(ByteSpan body) : m_body(body) {}

  Iterator begin() const { return Iterator(m_body); }
  std::nullopt_t end() const { return std::nullopt; }

  // The first item with the tag.
  std::optional<TagItem> Find(ItemTag tag) const;

  // Whether the items fill the body exactly, with nothing cut short or left over at its end. Iterating stops
  // quietly before such a remainder; a reader that must not take a cut body for a shorter one asks first.
  bool AreWhole() const;

 private:
  ByteSpan m_body;
};

}  // namespace zentor
