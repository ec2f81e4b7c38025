#include "engine/core/eb_nested_object.h"

#include <utility>

#include "engine/core/record_dump.h"

namespace zentor {

void EBNestedObject::DumpRec(AppIO& file) const {
  LogPiece(file, "???");
}

bool EBNestedObject::AppendAsNestedTagBuff(TagBuff& outer, ItemTag tag) const {
  TagBuff body;
  *this >> body;
  return outer.WriteNested(tag, body) == TAGBUFF_RETCD::kOk;
}

bool EBNestedObject::ExtractFromNestedTagBuff(TagBuff& outer) {
  const std::optional<TagItem> item = TagItem::Parse(outer.Unread());
  if (!item) return false;
  outer.SkipTag();
  ExtractFromNestedTagBuff(*item);
  return true;
}

void EBNestedObject::ExtractFromNestedTagBuff(const TagItem& item) {
  TagBuff body(item.Data(), BytesUse::kBorrow);
  *this << body;
}

EBNestedObjectList::EBNestedObjectList(ItemTag tag, int16_t grow_by) : EBVoidPtrArray(grow_by), m_tag(tag) {}

EBNestedObjectList::~EBNestedObjectList() {
  DeleteAllItems();
}

void EBNestedObjectList::AddItem(std::unique_ptr<EBNestedObject> item) {
  if (item) AddPtr(item.release());
}

bool EBNestedObjectList::ExtractItem(TagBuff& outer, std::unique_ptr<EBNestedObject> item) {
  const std::optional<TagItem> stored = TagItem::Parse(outer.Unread());
  outer.SkipTag();
  return stored && ExtractItem(*stored, std::move(item));
}

bool EBNestedObjectList::ExtractItem(const TagItem& stored, std::unique_ptr<EBNestedObject> item) {
  if (!item || IsFull()) return false;
  item->ExtractFromNestedTagBuff(stored);
  AddItem(std::move(item));
  return true;
}

void EBNestedObjectList::AppendItemsToTagBuff(TagBuff& outer) const {
  for (int32_t i = 0; i < GetItemCount(); ++i) Get(i)->AppendAsNestedTagBuff(outer, m_tag);
}

void EBNestedObjectList::DumpRec(AppIO& file) const {
  for (int32_t i = 0; i < GetItemCount(); ++i) Get(i)->DumpRec(file);
}

void EBNestedObjectList::DeleteAllItems() {
  while (!IsEmpty()) DeletePtr(EBArray::GetItemCount() - 1);
}

void EBNestedObjectList::DeletePtr(int32_t index) {
  const std::unique_ptr<EBNestedObject> entry(Get(index));
  EBVoidPtrArray::DeletePtr(index);
}

bool EBNestedObjectList::operator==(const EBNestedObjectList& other) const {
  if (GetItemCount() != other.GetItemCount()) return false;
  for (int32_t i = 0; i < GetItemCount(); ++i) {
    if (*Get(i) != *other.Get(i)) return false;
  }
  return true;
}

}  // namespace zentor
