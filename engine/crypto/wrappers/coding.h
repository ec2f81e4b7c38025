// Whole buffers to and from printable form. An empty input fails.
#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "engine/crypto/toolkit/algorithm.h"
#include "engine/crypto/wrappers/buffer.h"

namespace zentor::SCE {

class Encode {
 public:
  explicit Encode(const Buffer& data);

  // Hands the text over, once.
  std::optional<Buffer> Result() { return std::exchange(m_output, std::nullopt); }

 private:
  std::optional<Buffer> m_output;
};

class Decode {
 public:
  Decode();

  std::optional<Buffer> Run(const Buffer& text);

 private:
  std::unique_ptr<CT_ALGORITHM> m_algorithm;
};

}  // namespace zentor::SCE
