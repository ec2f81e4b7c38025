/*
 * Builds and takes apart the blocks that go through the RSA operation: PKCS #1 types 1 and 2, and
 * OAEP with SHA-1 and MGF1. Other code reaches the functions through the constants at the end,
 * each of which pairs a format function with the one that undoes it. Types 1 and 2 share Frame and
 * Unframe and differ in their padding; OAEP masks its seed and data areas in place. A message that
 * comes out is a view into the block, so it lasts only as long as the block's bytes.
 */
#include "engine/crypto/rsa/block_formats.h"

#include <algorithm>
#include <array>

#include "engine/crypto/digest/block_hash.h"
#include "engine/crypto/random/random.h"
#include "engine/crypto/rsa/rsa.h"

namespace zentor {
namespace {

constexpr size_t kPrefixSize = 2;
constexpr uint8_t kType1Padding = 0xFF;
constexpr uint8_t kOaepSeparator = 0x01;

// Writes all but the padding, and gives the room for that.
std::optional<MutableBytes> Frame(MutableBytes block, uint8_t type, ByteSpan message) {
  // The extra 1 is the zero that ends the padding. A message of 10 bytes in a block of 128 takes
  // 13, which leaves 115 bytes of padding from index 2.
  if (message.size() + kPrefixSize + 1 > block.size()) return std::nullopt;
  // Clearing supplies the leading 00 and the separator, and marks each padding byte as not yet
  // drawn for the loop in FormatType2.
  ctMemSet(block, 0);
  block[1] = type;
  ctMemCopy(block.last(message.size()), message);
  return block.subspan(kPrefixSize, block.size() - kPrefixSize - 1 - message.size());
}

std::optional<ByteSpan> Unframe(ByteSpan block, uint8_t type) {
  if (block.size() < kPrefixSize || block[0] != 0 || block[1] != type) return std::nullopt;
  const auto separator = std::find(block.begin() + kPrefixSize, block.end(), 0);
  if (separator == block.end()) return std::nullopt;
  return ByteSpan(separator + 1, block.end());
}

CtError FormatType1(MutableBytes block, ByteSpan message, ByteSpan, CT_ALGORITHM*) {
  const std::optional<MutableBytes> padding = Frame(block, 1, message);
  if (!padding) return CtError::kBadInputLength;
  ctMemSet(*padding, kType1Padding);
  return CtError::kOk;
}

std::optional<ByteSpan> UnformatType1(MutableBytes block, ByteSpan) {
  const std::optional<ByteSpan> message = Unframe(block, 1);
  if (!message) return std::nullopt;
  const ByteSpan padding = block.subspan(kPrefixSize, block.size() - kPrefixSize - 1 - message->size());
  return std::ranges::all_of(padding, [](uint8_t byte) { return byte == kType1Padding; }) ? message
                                                                                          : std::nullopt;
}

CtError FormatType2(MutableBytes block, ByteSpan message, ByteSpan, CT_ALGORITHM* random) {
  const std::optional<MutableBytes> padding = Frame(block, 2, message);
  if (!padding) return CtError::kBadInputLength;
  for (uint8_t& byte : *padding) {
    // Unframe would take a zero within the padding for the separator, so a byte is drawn again
    // until it is nonzero.
    while (byte == 0) {
      if (const CtError error = ctGenerateRandomBytes(random, {&byte, 1}); ctFailed(error)) return error;
    }
  }
  return CtError::kOk;
}

std::optional<ByteSpan> UnformatType2(MutableBytes block, ByteSpan) {
  return Unframe(block, 2);
}

// target ^= MGF1(seed).
void ApplyMask(MutableBytes target, ByteSpan seed) {
  for (uint32_t counter = 0; !target.empty(); ++counter) {
    std::array<uint8_t, sizeof(counter)> suffix;
    StoreBigEndian(suffix, counter);
    // Each round gives 20 bytes of mask. A target of 107 bytes takes six rounds, and the last uses
    // only 7 of its bytes.
    Sha1::Value mask = Sha1().Update(seed).Update(suffix).Finish();
    const MutableBytes piece = TakeFront(target, std::min(mask.size(), target.size()));
    for (size_t i = 0; i < piece.size(); ++i) piece[i] ^= mask[i];
    ctWipe(&mask);
  }
}

// 00, seed, data. The data is the label's hash, zeros, the separator and the message.
struct OaepLayout {
  explicit OaepLayout(MutableBytes block)
      : seed(block.subspan(1, Sha1::kLength)), data(block.subspan(1 + Sha1::kLength)) {}

  MutableBytes seed;
  MutableBytes data;
};

CtError FormatOaep(MutableBytes block, ByteSpan message, ByteSpan label, CT_ALGORITHM* random) {
  if (message.size() + kOaepOverhead > block.size()) return CtError::kBadInputLength;
  ctMemSet(block, 0);
  const auto [seed, data] = OaepLayout(block);
  if (const CtError error = ctGenerateRandomBytes(random, seed); ctFailed(error)) return error;
  ctMemCopy(data, Sha1().Update(label).Finish());
  // In a block of 128 with a message of 10, data has 107 bytes: the hash at 0 to 19, zeros up to
  // 95, the separator at 96 and the message from 97.
  data[data.size() - message.size() - 1] = kOaepSeparator;
  ctMemCopy(data.last(message.size()), message);
  // The data is masked from the clear seed, then the seed from the masked data. UnformatOaep has
  // to undo the two in the opposite order.
  ApplyMask(data, seed);
  ApplyMask(seed, data);
  return CtError::kOk;
}

// Every check runs whatever the others found: an attacker must not learn which one failed.
std::optional<ByteSpan> UnformatOaep(MutableBytes block, ByteSpan label) {
  if (block.size() < kOaepOverhead) return std::nullopt;
  const auto [seed, data] = OaepLayout(block);
  ApplyMask(seed, data);
  ApplyMask(data, seed);
  const Sha1::Value label_hash = Sha1().Update(label).Finish();
  unsigned faults = block[0];
  for (size_t i = 0; i < label_hash.size(); ++i) faults |= data[i] ^ label_hash[i];
  size_t separator = data.size() - 1;
  // Going downwards, the lowest nonzero byte after the hash wins. If there is none, the index
  // stays on the last byte, whose zero then fails the separator test.
  for (size_t i = data.size(); i-- > label_hash.size();) separator = data[i] != 0 ? i : separator;
  faults |= data[separator] ^ kOaepSeparator;
  if (faults != 0) return std::nullopt;
  return data.subspan(separator + 1);
}

}  // namespace

constinit const BlockFormat kBlockType1{FormatType1, UnformatType1};
constinit const BlockFormat kBlockType2{FormatType2, UnformatType2};
constinit const BlockFormat kOaepBlock{FormatOaep, UnformatOaep};

}  // namespace zentor
