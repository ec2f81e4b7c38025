#include "engine/convert/zel_scrambler.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <vector>

#include "engine/core/eb_types.h"
#include "platform/os/bytes.h"

namespace zentor {
namespace {

constexpr size_t kWindowSize = sizeof(uint32_t);
constexpr size_t kShortestText = 8;
constexpr uint8_t kNoNulMarker = 1;

// Files are readable only with the values that wrote them, so these never change.
constexpr uint16_t kSeedMultiplier = 0x9E37;
constexpr size_t kPositionStep = 7;
constexpr size_t kRotationCount = 31;

// Odd keys rotate to the left and even keys to the right, by 1 to 31 bits.
int Rotation(ScramblerKey key, size_t position) {
  const size_t value = ToNumber(key);
  if (value == 0) return 0;
  const auto amount = static_cast<int>((value + position * kPositionStep) % kRotationCount + 1);
  return value % 2 == 1 ? amount : -amount;
}

void RotateWindow(std::span<uint8_t> block, size_t position, int amount) {
  const std::span<uint8_t> window = block.subspan(position);
  StoreLittleEndian(window, std::rotl(LoadLittleEndian<uint32_t>(window), amount));
}

size_t WindowCount(std::span<const uint8_t> block) {
  return block.size() < kWindowSize ? 0 : block.size() - kWindowSize + 1;
}

// Never a blank, because keys are padded with blanks in front of their scrambled fields.
std::optional<uint8_t> ChooseMarker(const std::vector<uint8_t>& bytes) {
  const auto occurs = [&](int value) { return std::find(bytes.begin(), bytes.end(), value) != bytes.end(); };
  if (!occurs(0)) return kNoNulMarker;
  for (int marker = kNoNulMarker + 1; marker <= std::numeric_limits<uint8_t>::max(); ++marker) {
    if (marker != ' ' && !occurs(marker)) return static_cast<uint8_t>(marker);
  }
  return std::nullopt;
}

}  // namespace

ScramblerKey BuildEncryptionKey(uint16_t seed) {
  return ScramblerKey{static_cast<uint16_t>(uint32_t{seed} * kSeedMultiplier)};
}

std::optional<std::string> EncryptString(std::string_view text, ScramblerKey key) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  bytes.resize(std::max(bytes.size(), kShortestText));
  ScrambleRecordData(bytes, key);

  const std::optional<uint8_t> marker = ChooseMarker(bytes);
  if (!marker) return std::nullopt;
  std::replace(bytes.begin(), bytes.end(), uint8_t{0}, *marker);
  return static_cast<char>(*marker) + std::string(bytes.begin(), bytes.end());
}

std::optional<std::string> DecryptString(std::string_view scrambled, ScramblerKey key) {
  if (scrambled.size() <= kShortestText) return std::nullopt;
  const auto marker = static_cast<uint8_t>(scrambled.front());
  std::vector<uint8_t> bytes(scrambled.begin() + 1, scrambled.end());
  if (marker != kNoNulMarker) std::replace(bytes.begin(), bytes.end(), marker, uint8_t{0});
  UnscrambleRecordData(bytes, key);
  return std::string(bytes.begin(), std::find(bytes.begin(), bytes.end(), 0));
}

void ScrambleRecordData(std::span<uint8_t> block, ScramblerKey key) {
  for (size_t position = 0; position < WindowCount(block); ++position) {
    RotateWindow(block, position, Rotation(key, position));
  }
}

void UnscrambleRecordData(std::span<uint8_t> block, ScramblerKey key) {
  for (size_t position = WindowCount(block); position-- > 0;) {
    RotateWindow(block, position, -Rotation(key, position));
  }
}

}  // namespace zentor
