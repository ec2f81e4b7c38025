// Reads any bytes as each of the card exchange's three replies.
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "engine/protocol/zac/zac_reply_reader.h"
#include "tests/support/scratch_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const zentor::ScratchHost host;
  zentor::ZacReplyReader reader(zentor::kNoAccount);
  std::ignore = reader.ParseCycleDates({data, size});
  std::ignore = reader.ParseCycleHeader({data, size});
  std::ignore = reader.ParseMiniStatement({data, size});
  return 0;
}
