/*
 * Passes messages through a toolkit digest object, which each Initialise replaces, and leaves the
 * result in m_output for the copying methods to read.
 */
#include "engine/crypto/wrappers/digest.h"

#include "engine/crypto/digest/block_hash.h"
#include "engine/crypto/digest/digest.h"

namespace zentor::SCE {

// The capacity is the same for each type, and Finish sets the real length, such as 20 for SHA-1.
// m_ready must be declared after the members that Initialise uses.
Digest::Digest(const CT_INFO_RECORD& info) : m_info(info), m_output(Sha256::kLength), m_ready(Initialise()) {}

bool Digest::Initialise() {
  m_algorithm = ctCreateAlgorithm();
  m_ready = !ctFailed(ctSetAlgorithmInfo(m_algorithm.get(), m_info)) &&
            !ctFailed(ctDigestInit(m_algorithm.get(), nullptr, ctDigestChooser));
  return m_ready;
}

bool Digest::UpdateBytes(ByteSpan data) {
  // Empty data succeeds without reaching the toolkit, but only after a successful set-up.
  return m_ready && (data.empty() || !ctFailed(ctDigestUpdate(m_algorithm.get(), data)));
}

bool Digest::Finish() {
  const auto [error, length] = ctDigestFinal(m_algorithm.get(), m_output.Data());
  if (ctFailed(error)) return false;
  m_output.SetLength(length);
  return true;
}

std::optional<SecureBytes> Digest::FinishToArray() {
  if (!Finish()) return std::nullopt;
  return SecureBytes(m_output.Bytes().begin(), m_output.Bytes().end());
}

std::optional<Buffer> Digest::Compute(const Buffer& data) {
  if (!Update(data) || !Finish()) return std::nullopt;
  return Buffer(m_output.Bytes());
}

}  // namespace zentor::SCE
