#pragma once

#include <memory>
#include <optional>

#include "engine/crypto/toolkit/algorithm.h"
#include "engine/crypto/wrappers/buffer.h"

namespace zentor::SCE {

// One message digest. With an info type that is no digest's, every operation fails.
class Digest {
 public:
  explicit Digest(const CT_INFO_RECORD& info);

  // Starts a new message. The constructor has started the first.
  [[nodiscard]] bool Initialise();
  [[nodiscard]] bool Update(const Buffer& data) { return UpdateBytes(data.Bytes()); }
  [[nodiscard]] bool UpdateBytes(ByteSpan data);
  [[nodiscard]] bool Finish();
  // Finishes, and gives a copy of the digest.
  std::optional<SecureBytes> FinishToArray();
  // Updates, finishes, and gives a copy of the digest.
  std::optional<Buffer> Compute(const Buffer& data);

 private:
  const CT_INFO_RECORD& m_info;
  std::unique_ptr<CT_ALGORITHM> m_algorithm;
  Buffer m_output;
  bool m_ready;
};

}  // namespace zentor::SCE
