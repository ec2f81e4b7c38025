#include "engine/directory/tag_storable.h"

#include <tuple>

namespace zentor {

bool TagStorable::AppendAsNestedTagBuff(TagBuff& outer, ItemTag tag) {
  TagBuff body;
  std::ignore = SaveToTagBuff(body);  // The body remembers a failure, and passes it on.
  return outer.WriteNested(tag, body) == TAGBUFF_RETCD::kOk;
}

void TagStorable::RestoreFromNested(const TagItem& item) {
  TagBuff body(item.Data(), BytesUse::kBorrow);
  RestoreFromTagBuff(body);
}

}  // namespace zentor
