/*
 * Keeps an object's memory as a list of items that it owns. New blocks are appended, and copying
 * redirects the caller's item to such a block. A resize appends the new block before it erases the
 * old.
 */
#include "engine/crypto/toolkit/object.h"

#include <algorithm>

namespace zentor {

// Compares addresses, not contents; if a type was registered twice, the earlier entry wins.
const InfoValue* ToolkitObject::Find(const InfoType& type) const {
  for (const auto& [registered, value] : infos) {
    if (registered == &type) return &value;
  }
  return nullptr;
}

CtError ctObjAlloc(ToolkitObject& object, size_t size, MutableBytes& block) {
  CT_MEMORY_ITEM item;
  if (const CtError error = item.Resize(size); ctFailed(error)) return error;
  block = ctObjAddItem(object, std::move(item));
  return CtError::kOk;
}

CtError ctObjAllocCopy(ToolkitObject& object, CT_ITEM& item) {
  MutableBytes copy;
  if (const CtError error = ctObjAlloc(object, item.size(), copy); ctFailed(error)) return error;
  ctMemCopy(copy, item);
  item = copy;
  return CtError::kOk;
}

CtError ctObjAllocCopy(ToolkitObject& object, const std::vector<CT_ITEM*>& items) {
  // A failure midway leaves the earlier items pointing at their copies.
  for (CT_ITEM* item : items) {
    if (const CtError error = ctObjAllocCopy(object, *item); ctFailed(error)) return error;
  }
  return CtError::kOk;
}

MutableBytes ctObjAddItem(ToolkitObject& object, CT_MEMORY_ITEM item) {
  return object.memory.emplace_back(std::move(item)).Bytes();
}

CtError ctObjRealloc(ToolkitObject& object, size_t size, MutableBytes& block) {
  // ctObjAlloc overwrites `block`, so the old span is saved first. If the allocation fails,
  // `block` and its contents are unchanged.
  const ByteSpan old = block;
  if (const CtError error = ctObjAlloc(object, size, block); ctFailed(error)) return error;
  // Going from 32 bytes to 20 copies 20, and so does going from 20 to 32.
  ctMemCopy(block, old.first(std::min(size, old.size())));
  std::erase_if(object.memory, [&](const CT_MEMORY_ITEM& item) { return item.Bytes().data() == old.data(); });
  return CtError::kOk;
}

// The infos stay registered, so values that pointed into this memory must not be read afterwards.
void ctObjReleaseAll(ToolkitObject& object) {
  object.memory.clear();
}

void ctObjReset(ToolkitObject& object) {
  ctObjReleaseAll(object);
  object.infos.clear();
}

}  // namespace zentor
