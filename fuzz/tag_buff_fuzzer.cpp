// Reads any bytes as a record body, in every way that a reader can, and checks that writing the items again
// loses nothing.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "app/host/interfaces/host_memory.h"
#include "engine/core/tag_buff.h"
#include "engine/host/globals.h"
#include "platform/ofx/values/oe_date_time.h"
#include "platform/ofx/values/oe_precision_integer.h"

namespace zentor {
namespace {

constexpr int kDeepestNesting = 8;

// Takes the data of every item as a body of its own, whether or not it was written as one. The
// depth starts at 0, so kDeepestNesting lets the calls go down to depth 8 and no further.
void ReadEveryWay(const TagItems& items, int depth) {
  for (const TagItem& item : items) {
    std::array<char, 5> field;
    item.Read(field);
    item.Get<int32_t>();
    item.Get<std::string>();
    item.Get<OEDateTime>().GetDateString();
    item.Get<OETime>().GetDateString();
    item.Get<OEPrecisionInteger>().ToString();
    if (depth < kDeepestNesting) ReadEveryWay(item.Nested(), depth + 1);
  }
}

void Fuzz(ByteSpan body) {
  ReadEveryWay(TagItems(body), 0);

  TagBuff copy;
  for (const TagItem& item : TagItems(body)) {
    if (!item.Data().empty()) copy.Write(item);
  }
  // A copy that could not take everything proves nothing about lost items, so it is not compared.
  if (!copy.IsIntact()) return;

  TagBuff original(body, BytesUse::kBorrow);
  for (const TagItem& item : copy.Items()) {
    ByteSpan data;
    // The copy left out empty items, so the original's are passed over here too. Running out of
    // items before the copy does means that one was made up.
    while (data.empty()) {
      if (original.Read(data) != TAGBUFF_RETCD::kOk) std::abort();
    }
    if (AsText(data) != AsText(item.Data())) std::abort();
  }
}

}  // namespace
}  // namespace zentor

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zentor::InitGlobals(nullptr, nullptr, &zentor::HostMemory::Instance(), nullptr, nullptr, nullptr, nullptr,
                      nullptr, nullptr);
  zentor::Fuzz({data, size});
  return 0;
}
