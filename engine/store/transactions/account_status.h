#pragma once

#include <cstdint>

namespace zentor {

// What a statement says of its account. A card service may send other values, which are kept as they are.
enum class EBAccountStatus : int32_t {
  kOpen = 0,
  kClosed = 1,
};

}  // namespace zentor
