// The BER decoder and the readers of keys and OAEP parameters. Whatever they accept must be written in a form
// that reads back the same, and a stream must decode as its bytes do in memory.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <tuple>
#include <vector>

#include "engine/crypto/ber/ber_decoder.h"
#include "engine/crypto/ber/ber_handlers.h"
#include "engine/crypto/rsa/rsa.h"

namespace zentor {
namespace {

using Bytes = std::vector<uint8_t>;

void Require(bool condition) {
  if (!condition) std::abort();
}

Bytes BytesOf(const InfoValue& value) {
  return {std::get<CT_ITEM>(value).begin(), std::get<CT_ITEM>(value).end()};
}

// Only small keys, to keep the runs quick. Their numbers need not fit together.
void TryToUse(CT_KEY* key, size_t encoded_size) {
  if (encoded_size > 200) return;
  for (const CT_INFO_RECORD* type : {&ctInfoRSAPublic, &ctInfoRSAPrivate}) {
    const auto rsa = ctCreateAlgorithm();
    Require(!ctFailed(ctSetAlgorithmInfo(rsa.get(), *type)));
    if (ctFailed(ctDecryptInit(rsa.get(), key, ctDecryptChooser))) continue;
    const Bytes block(ctCipherBlockSize(rsa.get()).length, 1);
    Bytes out(block.size());
    std::ignore = ctDecryptUpdate(rsa.get(), out, block);
  }
}

std::optional<Bytes> RewriteKey(const KeyInfoRecord& form, ByteSpan input) {
  const auto key = ctCreateKey();
  if (ctFailed(ctSetKeyInfo(key.get(), form, input))) return std::nullopt;
  TryToUse(key.get(), input.size());
  InfoValue written;
  Require(!ctFailed(ctGetKeyInfo(key.get(), form, written)));
  return BytesOf(written);
}

std::optional<Bytes> RewriteOaep(ByteSpan input) {
  const auto object = ctCreateAlgorithm();
  if (ctFailed(ctSetAlgorithmInfo(object.get(), ctInfoRSAOAEPBER, input))) return std::nullopt;
  InfoValue written;
  Require(!ctFailed(ctGetAlgorithmInfo(object.get(), ctInfoRSAOAEPBER, written)));
  return BytesOf(written);
}

// The kinds of row that no key has.
constexpr auto kRows = std::to_array<CT_BER_TEMPLATE_ROW>({
    {kBerSequence | CT_BER_REPEATED},
    {kBerContextTag | CT_BER_CONTAINER | CT_BER_STREAM_READ, kAsItem, 1},
    {(kBerContextTag + 1) | CT_BER_OPTIONAL},
    {kBerOctetString, kAsItem, 1},
    {CT_BER_ANY | CT_BER_OPTIONAL, {}, 1},
    {CT_BER_END},
});

void DecodeBothWays(ByteSpan input) {
  CT_ITEM item;
  const std::vector<BerField> fields{{}, &item};
  const Output<BerStatus> in_memory = ctBerDecode(kRows, input, fields);
  Require(in_memory.length <= input.size());
  BerSource stream([&](MutableBytes buffer) {
    const ByteSpan piece = TakeFront(input, std::min(input.size(), buffer.size()));
    ctMemCopy(buffer, piece);
    return piece.size();
  });
  Require(ctBerDecode(kRows, stream, fields).length == in_memory.length);
}

}  // namespace
}  // namespace zentor

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zentor;
  const ByteSpan input(data, size);
  DecodeBothWays(input);
  for (const KeyInfoRecord* form : {&ctKeyInfoRSAPrivateBER, &ctKeyInfoRSAPublicBER}) {
    if (const auto written = RewriteKey(*form, input)) Require(RewriteKey(*form, *written) == written);
  }
  if (const auto written = RewriteOaep(input)) Require(RewriteOaep(*written) == written);
  return 0;
}
