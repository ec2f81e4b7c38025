#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/eb_array.h"
#include "engine/core/tag_buff.h"

namespace zentor {

class AppIO;

// A value with fields of its own, which is stored as one item of an outer record.
class EBNestedObject {
 public:
  virtual ~EBNestedObject() = default;

  // Read and write the object's own fields.
  virtual void operator<<(TagBuff& body) = 0;
  virtual void operator>>(TagBuff& body) const = 0;
  virtual void DumpRec(AppIO& file) const;
  virtual void SetProperty(std::string_view /*name*/, std::string_view /*value*/) {}
  virtual bool operator==(const EBNestedObject& /*other*/) const { return true; }

  bool AppendAsNestedTagBuff(TagBuff& outer, ItemTag tag) const;
  // Reads the object from the next item of `outer`; false when there is none.
  [[nodiscard]] bool ExtractFromNestedTagBuff(TagBuff& outer);
  void ExtractFromNestedTagBuff(const TagItem& item);
};

// Nested objects, owned by the list and stored as one item each under the list's tag.
class EBNestedObjectList : private EBVoidPtrArray {
 public:
  explicit EBNestedObjectList(ItemTag tag, int16_t grow_by = kDefaultGrowBy);
  EBNestedObjectList(const EBNestedObjectList&) = delete;
  EBNestedObjectList& operator=(const EBNestedObjectList&) = delete;
  ~EBNestedObjectList() override;

  using EBVoidPtrArray::GetItemCount;
  using EBVoidPtrArray::IsEmpty;
  using EBVoidPtrArray::IsFull;

  // The entry as the class that it is; null for an index outside the list.
  template <typename T = EBNestedObject>
  T* Get(int32_t index) const {
    return static_cast<T*>(EBVoidPtrArray::Get<EBNestedObject>(index));
  }

  // A null item is not added.
  void AddItem(std::unique_ptr<EBNestedObject> item);
  // Reads `item` from the next item of `outer` and adds it. False, with that item passed over, when `item`
  // is null or the list is full.
  bool ExtractItem(TagBuff& outer, std::unique_ptr<EBNestedObject> item);
  bool ExtractItem(const TagItem& stored, std::unique_ptr<EBNestedObject> item);
  void AppendItemsToTagBuff(TagBuff& outer) const;
  void DumpRec(AppIO& file) const;

  void RemoveAll() { DeleteAllPtrs(); }
  void DeleteAllItems() final;
  void DeletePtr(int32_t index) final;

  // Equal entries in the same order.
  bool operator==(const EBNestedObjectList& other) const;

 private:
  using EBVoidPtrArray::AddItem;

  ItemTag m_tag;
};

}  // namespace zentor
