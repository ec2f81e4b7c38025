#pragma once

#include <optional>
#include <span>

#include "engine/crypto/wrappers/buffer.h"

namespace zentor::SCE {

class secretSplitter {
 public:
  // The secret that was split into just these shares. Nothing when they do not go together in length or
  // number; shares of different secrets cannot be told apart.
  static std::optional<Buffer> Join(std::span<const SecureBytes> shares);
};

}  // namespace zentor::SCE
