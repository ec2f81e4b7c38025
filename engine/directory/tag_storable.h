#pragma once

#include <cstdint>

#include "engine/core/eb_types.h"
#include "engine/core/tag_buff.h"

namespace zentor {

// What the engine adds to an OFX object so that it can be kept in a record.
class TagStorable {
 public:
  // Writes the object's body as one item. False when anything did not fit, and `outer` is then not intact.
  virtual bool AppendAsNestedTagBuff(TagBuff& outer, ItemTag tag);
  // Not const: some objects first settle a value that their source left open.
  [[nodiscard]] virtual bool SaveToTagBuff(TagBuff& body) = 0;
  // Takes the items in any order, and passes over those that it does not know.
  virtual void RestoreFromTagBuff(TagBuff& body) = 0;

  void RestoreFromNested(const TagItem& item);

 protected:
  ~TagStorable() = default;
};

// The directory's records keep every enumeration and small number in two bytes.
template <typename Value>
constexpr int16_t AsShort(Value value) {
  return static_cast<int16_t>(value);
}

}  // namespace zentor
