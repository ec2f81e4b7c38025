// Reads any bytes as the downloaded list of all institutions.
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "engine/queue/items/online_q_item_fi_list.h"
#include "platform/ofx/values/oe_buffer.h"
#include "platform/os/bytes.h"
#include "tests/support/scratch_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zentor;
  static const ScratchHost host;
  OEBuffer text;
  text.Write({data, size});
  OnlineQItemFIList list;
  std::ignore = list.ProcessResponse(text);
  return 0;
}
