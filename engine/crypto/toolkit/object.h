// What algorithm objects and key objects have in common: infos, and the memory that these point into.
#pragma once

#include <span>
#include <utility>
#include <vector>

#include "engine/crypto/toolkit/info_value.h"

namespace zentor {

// Names one form of an algorithm or of a key by its address.
struct InfoType {
  enum class Kind { kAlgorithm, kKey };

  Kind kind;
};

struct ToolkitObject : WipedObject {
  void Register(const InfoType& type, InfoValue value) { infos.emplace_back(&type, std::move(value)); }
  // Null when the object has no such info.
  const InfoValue* Find(const InfoType& type) const;

  std::vector<CT_MEMORY_ITEM> memory;
  std::vector<std::pair<const InfoType*, InfoValue>> infos;
};

// These give blocks that live until the object is reset or destroyed.

CtError ctObjAlloc(ToolkitObject& object, size_t size, MutableBytes& block);
// Points the item, or each of them, at a copy of its bytes.
CtError ctObjAllocCopy(ToolkitObject& object, CT_ITEM& item);
CtError ctObjAllocCopy(ToolkitObject& object, const std::vector<CT_ITEM*>& items);
MutableBytes ctObjAddItem(ToolkitObject& object, CT_MEMORY_ITEM item);
// Moves a block, with as much of its contents as fits, to one of another size.
CtError ctObjRealloc(ToolkitObject& object, size_t size, MutableBytes& block);

void ctObjReleaseAll(ToolkitObject& object);
// Also forgets the infos.
void ctObjReset(ToolkitObject& object);

}  // namespace zentor
