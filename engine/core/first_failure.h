#pragma once

#include "engine/core/eb_status.h"

namespace zentor {

// For work that goes on after a failure, and then reports the first.
inline void KeepFirstFailure(EBStatus& first, EBStatus status) {
  if (first == EBStatus::kOk) first = status;
}

}  // namespace zentor
