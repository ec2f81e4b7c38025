// Reads any bytes as a card-statement file.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <tuple>

#include "engine/protocol/zac/zac_statement_file_reader.h"
#include "platform/os/bytes.h"
#include "tests/support/scratch_host.h"

// One host serves every run, so the statement path stays the same and each input takes the place
// of the last one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const zentor::ScratchHost host;
  const std::string path = host.Folder().PathOf("statement");
  // The stream is a temporary, so its destructor closes the file before the reader opens it.
  std::ofstream(path, std::ios::binary) << zentor::AsText({data, size});
  std::ignore =
      zentor::ZacStatementFileReader(zentor::kNoAccount, "371449635398431").ReadZacStatementFile(path);
  return 0;
}
