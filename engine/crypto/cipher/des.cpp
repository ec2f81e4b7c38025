#include "engine/crypto/cipher/des.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "platform/os/bytes.h"

namespace zentor {
namespace {

// As in FIPS 46-3, a permutation lists for each bit of the result the bit that it comes from; bit 1 is the
// highest.
template <size_t kBits>
using Permutation = std::array<uint8_t, kBits>;

// clang-format off
constexpr Permutation<64> kInitialPermutation{
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
    62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
    57, 49, 41, 33, 25, 17,  9, 1, 59, 51, 43, 35, 27, 19, 11, 3,
    61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};
constexpr Permutation<32> kRoundPermutation{
    16, 7, 20, 21, 29, 12, 28, 17,  1, 15, 23, 26,  5, 18, 31, 10,
     2, 8, 24, 14, 32, 27,  3,  9, 19, 13, 30,  6, 22, 11,  4, 25};
constexpr Permutation<56> kPermutedChoice1{
    57, 49, 41, 33, 25, 17,  9,  1, 58, 50, 42, 34, 26, 18,
    10,  2, 59, 51, 43, 35, 27, 19, 11,  3, 60, 52, 44, 36,
    63, 55, 47, 39, 31, 23, 15,  7, 62, 54, 46, 38, 30, 22,
    14,  6, 61, 53, 45, 37, 29, 21, 13,  5, 28, 20, 12,  4};
constexpr Permutation<48> kPermutedChoice2{
    14, 17, 11, 24,  1,  5,  3, 28, 15,  6, 21, 10, 23, 19, 12,  4,
    26,  8, 16,  7, 27, 20, 13,  2, 41, 52, 31, 37, 47, 55, 30, 40,
    51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
constexpr std::array<uint8_t, 16> kKeyRotations{1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

// Each number is one row of a box, with a column in each hexadecimal digit.
constexpr std::array<std::array<uint64_t, 4>, 8> kSBoxes{{
    {0xE4D12FB83A6C5907, 0x0F74E2D1A6CB9538, 0x41E8D62BFC973A50, 0xFC8249175B3EA06D},
    {0xF18E6B34972DC05A, 0x3D47F28EC01A69B5, 0x0E7BA4D158C6932F, 0xD8A13F42B67C05E9},
    {0xA09E63F51DC7B428, 0xD709346A285ECBF1, 0xD6498F30B12C5AE7, 0x1AD069874FE3B52C},
    {0x7DE3069A1285BC4F, 0xD8B56F03472C1AE9, 0xA690CB7DF13E5284, 0x3F06A1D8945BC72E},
    {0x2C417AB6853FD0E9, 0xEB2C47D150FA3986, 0x421BAD78F9C5630E, 0xB8C71E2D6F09A453},
    {0xC1AF92680D34E75B, 0xAF427C9561DE0B38, 0x9EF528C3704A1DB6, 0x432C95FABE17608D},
    {0x4B2EF08D3C975A61, 0xD0B7491AE35C2F86, 0x14BDC37EAF680592, 0x6BD814A7950FE23C},
    {0xD2846FB1A93E50C7, 0x1FD8A374C56B0E92, 0x7B419CE206ADF358, 0x21E74A8DFC90356B}}};
// clang-format on

template <size_t kBits>
constexpr uint64_t Permute(uint64_t value, size_t width, const Permutation<kBits>& permutation) {
  uint64_t result = 0;
  for (const uint8_t bit : permutation) result = result << 1 | (value >> (width - bit) & 1);
  return result;
}

// A permutation of a whole block, looked up four bits at a time.
class BlockPermutation {
 public:
  explicit constexpr BlockPermutation(const Permutation<64>& permutation) {
    for (size_t place = 0; place < 16; ++place) {
      for (uint64_t digit = 0; digit < 16; ++digit) {
        m_table[place][digit] = Permute(digit << 4 * place, 64, permutation);
      }
    }
  }

  uint64_t operator()(uint64_t block) const {
    uint64_t result = 0;
    for (size_t place = 0; place < 16; ++place) result |= m_table[place][block >> 4 * place & 0xF];
    return result;
  }

 private:
  std::array<std::array<uint64_t, 16>, 16> m_table{};
};

constexpr BlockPermutation kInitial(kInitialPermutation);
constexpr BlockPermutation kFinal([] {
  Permutation<64> inverse{};
  for (size_t i = 0; i < inverse.size(); ++i) {
    inverse[kInitialPermutation[i] - 1] = static_cast<uint8_t>(i + 1);
  }
  return inverse;
}());

// The boxes with the round's permutation already applied.
constexpr auto kRoundTables = [] {
  std::array<std::array<uint32_t, 64>, 8> tables{};
  for (size_t box = 0; box < 8; ++box) {
    for (size_t input = 0; input < 64; ++input) {
      const uint64_t row = kSBoxes[box][(input >> 4 & 2) | (input & 1)];
      const uint64_t output = row >> (60 - 4 * (input >> 1 & 0xF)) & 0xF;
      tables[box][input] = static_cast<uint32_t>(Permute(output << (28 - 4 * box), 32, kRoundPermutation));
    }
  }
  return tables;
}();

uint32_t Feistel(uint32_t half, const DesSubkey& subkey) {
  uint32_t result = 0;
  for (int box = 0; box < 8; ++box) {
    result |= kRoundTables[box][(std::rotl(half, 4 * box + 5) & 0x3F) ^ subkey[box]];
  }
  return result;
}

}  // namespace

DesSchedule deskey(std::span<const uint8_t, sizeof(DesBlock)> key, DesDirection direction) {
  DesSchedule schedule;
  constexpr uint64_t kHalfMask = (1 << 28) - 1;
  const uint64_t chosen = Permute(LoadBigEndian<uint64_t>(key), 64, kPermutedChoice1);
  std::array halves{chosen >> 28, chosen & kHalfMask};
  for (size_t round = 0; round < schedule.size(); ++round) {
    const int turn = kKeyRotations[round];
    for (uint64_t& half : halves) half = (half << turn | half >> (28 - turn)) & kHalfMask;
    const uint64_t subkey = Permute(halves[0] << 28 | halves[1], 56, kPermutedChoice2);
    for (size_t box = 0; box < 8; ++box) schedule[round][box] = subkey >> (42 - 6 * box) & 0x3F;
  }
  if (direction == DesDirection::kDecrypt) std::ranges::reverse(schedule);
  return schedule;
}

DesBlock des(const DesSchedule& schedule, const DesBlock& block) {
  return DesPasses({&schedule, 1}, block);
}

// Between two passes, the final and the initial permutation undo each other.
DesBlock DesPasses(std::span<const DesSchedule> schedules, const DesBlock& block) {
  const uint64_t permuted = kInitial(LoadBigEndian<uint64_t>(block));
  auto left = static_cast<uint32_t>(permuted >> 32);
  auto right = static_cast<uint32_t>(permuted);
  for (const DesSchedule& schedule : schedules) {
    for (const DesSubkey& subkey : schedule) left = std::exchange(right, left ^ Feistel(right, subkey));
    std::swap(left, right);
  }
  DesBlock result;
  StoreBigEndian(result, kFinal(uint64_t{left} << 32 | right));
  return result;
}

}  // namespace zentor
