/*
 * Runs the toolkit's printable coder over a whole buffer, with a coder that Encode uses once and
 * Decode keeps and starts again for each Run.
 */
#include "engine/crypto/wrappers/coding.h"

#include "engine/crypto/printable/printable.h"

namespace zentor::SCE {
namespace {

std::unique_ptr<CT_ALGORITHM> MakeCoder() {
  auto coder = ctCreateAlgorithm();
  // No error is returned from here; the callers look only at the outcome of the Init call that
  // follows.
  if (ctFailed(ctSetAlgorithmInfo(coder.get(), ctInfoPrintable))) ctDestroyAlgorithm(coder);
  return coder;
}

}  // namespace

Encode::Encode(const Buffer& data) {
  const auto coder = MakeCoder();
  // Leaves m_output empty, which is how Result reports failure.
  if (ctFailed(ctEncodeInit(coder.get()))) return;
  m_output = FillBuffer(
      PrintableLength(data.Length()),
      [&](MutableBytes text) { return ctEncodeUpdate(coder.get(), text, data.Bytes()); },
      [&](MutableBytes text) { return ctEncodeFinal(coder.get(), text); });
}

Decode::Decode() : m_algorithm(MakeCoder()) {}

std::optional<Buffer> Decode::Run(const Buffer& text) {
  if (ctFailed(ctDecodeInit(m_algorithm.get()))) return std::nullopt;
  // The text's own length is the capacity, so empty text gives nothing before any update runs.
  return FillBuffer(
      text.Length(), [&](MutableBytes data) { return ctDecodeUpdate(m_algorithm.get(), data, text.Bytes()); },
      [&](MutableBytes data) { return ctDecodeFinal(m_algorithm.get(), data); });
}

}  // namespace zentor::SCE
