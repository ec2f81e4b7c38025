#pragma once

#include <functional>
#include <memory>
#include <sstream>

#include "app/host/host.h"
#include "app/host/terminal.h"
#include "tests/support/temporary_folder.h"

namespace zentor {

// The reference host on a temporary data folder, for tests, benchmarks and fuzzers.
class ScratchHost {
 public:
  ScratchHost() { Reopen(); }

  Host& GetHost() { return *m_host; }
  const TemporaryFolder& Folder() const { return m_folder; }

  // Closes the data folder and opens it again, as a new process would.
  void Reopen(const std::string& ca_file = {});
  // Closes the data folder, lets `change` work on its files as another program would, and opens it again.
  void WhileClosed(const std::function<void()>& change);
  // Closes it, as a process that ends would, until Reopen. GetHost may not be called meanwhile.
  void Close() { m_host.reset(); }

  // Stops the clock at local noon of that day, until the next Reopen.
  void SetToday(int year, int month, int day);

  // The terminal's three streams.
  std::stringstream input;
  std::ostringstream output;
  std::ostringstream errors;

 private:
  TemporaryFolder m_folder;
  Terminal m_terminal{input, output, errors};
  std::unique_ptr<Host> m_host;
};

}  // namespace zentor
