// Reads any bytes as a bank's marketing index, and asks it for every feature.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <tuple>

#include "app/host/marketing/host_marketing.h"
#include "platform/os/bytes.h"
#include "tests/support/scratch_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zentor;
  static const ScratchHost host;
  HostMarketingIndex index(BID{9500});
  // The index names its own file, so the bytes must be there before ParseIndex runs.
  host.Folder().Write(index.GetIndexFileName(), std::string(AsText({data, size})));
  index.ParseIndex();
  std::ignore = index.GetIndexExpirationDate();
  // Counts through the enum's numbers from 0 up to and including kHostFeature3; a feature numbered
  // after that one is not asked for until this bound moves.
  for (int feature = 0; feature <= static_cast<int>(MarketingFeatureID::kHostFeature3); ++feature) {
    std::ignore = index.NewItemForFeature(static_cast<MarketingFeatureID>(feature));
  }
  return 0;
}
