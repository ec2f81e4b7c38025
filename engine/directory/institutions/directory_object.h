// What the records of the institution directory have in common.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/eb_nested_object.h"

namespace zentor {

// The entries of one kind that hang below a directory record, each stored as an item with the tag.
template <typename Entry, uint16_t Tag>
class OlBankSubList : public EBNestedObjectList {
 public:
  static constexpr uint16_t kTag = Tag;

  OlBankSubList() : EBNestedObjectList(kTag, kGrowBy) {}

  // Appends an entry with its defaults. Null when the list is full.
  Entry* AddNew() {
    if (IsFull()) return nullptr;
    AddItem(std::make_unique<Entry>());
    return Get<Entry>(GetItemCount() - 1);
  }
  void AddStored(const TagItem& item) { ExtractItem(item, std::make_unique<Entry>()); }

  // The first entry whose field has the value, or null.
  template <typename Value>
  const Entry* Find(Value Entry::*field, const Value& value) const {
    for (int32_t i = 0; i < GetItemCount(); ++i) {
      if (Get<Entry>(i)->*field == value) return Get<Entry>(i);
    }
    return nullptr;
  }

 private:
  static constexpr int16_t kGrowBy = 2;
};

// What only one kind of service or function has to say.
struct OlDirectoryAttrs : EBNestedObject {
  using EBNestedObject::operator==;
  bool operator==(const OlDirectoryAttrs& other) const { return Equals(other); }

  virtual bool HasDefaultValues() const { return true; }

 protected:
  virtual bool Equals(const OlDirectoryAttrs& other) const = 0;
};

}  // namespace zentor
