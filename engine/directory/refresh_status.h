#pragma once

#include <cstdint>

namespace zentor {

// How fresh a stored profile or branding record is.
enum class RefreshStatus : int32_t {
  kUpToDate = 0,
  kNeedsUpdate = 1,
  kOverdue = 2,
  kTemporary = 3,  // A stand-in for one that has never been fetched.
};
using OlProfStatus = RefreshStatus;
using OlBrandStatus = RefreshStatus;

enum class UpdateUrgency { kLater, kSoon };

}  // namespace zentor
