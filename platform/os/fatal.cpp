/*
 * Prints the reason to standard error and aborts, so no destructors or exit handlers run.
 */
#include "platform/os/fatal.h"

#include <cstdio>
#include <cstdlib>

namespace zentor {

void Fatal(std::string_view reason) {
  std::fprintf(stderr, "zentor: cannot go on: %.*s\n", static_cast<int>(reason.size()), reason.data());
  std::abort();
}

}  // namespace zentor
