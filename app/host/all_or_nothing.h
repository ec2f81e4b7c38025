#pragma once

#include "app/host/host.h"
#include "app/host/result.h"
#include "app/host/store/database.h"

namespace zentor {

// Runs an operation that gives a Result. When it fails, its writes are undone and the engine forgets what it
// had read.
template <typename Operation>
auto AllOrNothing(Host& host, Operation operation) -> decltype(operation()) {
  const auto attempt = [&]() -> decltype(operation()) {
    Transaction transaction(host.GetDatabase());
    auto result = operation();
    if (!result) return result;
    if (const Outcome committed = transaction.Commit(); !committed) return committed.Error();
    return result;
  };
  auto result = attempt();
  if (!result) Host::ResetCaches();
  return result;
}

}  // namespace zentor
