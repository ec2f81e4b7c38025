// Reads any bytes as a ZEL file, converting it into a data folder that holds no accounts or payees yet.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "app/host/convert/zel_conversion.h"
#include "platform/os/bytes.h"
#include "tests/support/scratch_host.h"
#include "tests/support/temporary_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zentor;
  static const TemporaryFolder files;
  const std::string path = files.PathOf("fuzzed.zel");
  std::ofstream(path, std::ios::binary | std::ios::trunc) << AsText({data, size});
  static auto host = std::make_unique<ScratchHost>();
  const Result<ConversionReport> report = ConvertZelFile(host->GetHost(), path);
  if (report && (report->accounts > 0 || report->payees > 0)) host = std::make_unique<ScratchHost>();
  return 0;
}
