/*
 * Feeds the shares one by one to a toolkit joiner, whose final step writes the secret into a
 * buffer as long as the first share.
 */
#include "engine/crypto/wrappers/secret_splitter.h"

#include "engine/crypto/sharing/secret_sharing.h"

namespace zentor::SCE {

std::optional<Buffer> secretSplitter::Join(std::span<const SecureBytes> shares) {
  const auto joiner = ctCreateAlgorithm();
  // Joining runs as a decryption that takes neither a key nor a chooser.
  if (ctFailed(ctSetAlgorithmInfo(joiner.get(), ctInfoSecretSharing,
                                  ShareCount{static_cast<uint32_t>(shares.size())})) ||
      ctFailed(ctDecryptInit(joiner.get(), nullptr, {}))) {
    return std::nullopt;
  }
  // Ignores its buffer and reports length 0 on success, so the final step gets the whole buffer.
  // The first refused share ends the loop, and FillBuffer then gives nothing.
  const auto collect = [&](MutableBytes) {
    for (const SecureBytes& share : shares) {
      if (const CtOutput result = ctDecryptUpdate(joiner.get(), {}, share); ctFailed(result.status)) {
        return result;
      }
    }
    return CtOutput{};
  };
  return FillBuffer(shares.front().size(), collect,
                    [&](MutableBytes out) { return ctDecryptFinal(joiner.get(), out); });
}

}  // namespace zentor::SCE
