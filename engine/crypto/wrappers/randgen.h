#pragma once

#include <memory>
#include <optional>

#include "engine/crypto/toolkit/algorithm.h"

namespace zentor::SCE {

// A generator that is seeded from the kernel's, and from the state of the machine.
class randgen {
 public:
  randgen();

  bool IsReady() const { return m_generator != nullptr; }
  // Null unless it is ready.
  CT_ALGORITHM* RandomObject() const { return m_generator.get(); }
  std::optional<SecureBytes> Generate(size_t length);

 private:
  std::unique_ptr<CT_ALGORITHM> m_generator;
};

}  // namespace zentor::SCE
