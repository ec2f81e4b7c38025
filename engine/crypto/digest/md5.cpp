/*
 * Mixes one 64-byte block into the MD5 state in a single loop of 64 steps, with the sine constants
 * computed at compile time and the word order and rotations taken from a table by round.
 */
#include <numbers>

#include "engine/crypto/digest/block_hash.h"

namespace zentor {
namespace {

// Taking pi away flips just the sign of a sine, so the Taylor series of what is left gives the
// absolute value: 4 becomes 0.858, whose sine is 0.757, while sin 4 is -0.757.
constexpr double AbsoluteSine(double x) {
  while (x > std::numbers::pi) x -= std::numbers::pi;
  double sum = 0;
  double term = x;
  for (int n = 2; n < 40; n += 2) {
    sum += term;
    term *= -x * x / (n * (n + 1));
  }
  return sum;
}

constexpr auto kSines = [] {
  std::array<uint32_t, 64> table{};
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint32_t>(AbsoluteSine(i + 1.0) * 0x1p32);
  return table;
}();

// Step i of a round takes message word first_word + i * word_stride.
struct Round {
  size_t first_word;
  size_t word_stride;
  std::array<int, 4> rotations;
};

constexpr std::array<Round, 4> kRounds{
    {{0, 1, {7, 12, 17, 22}}, {1, 5, {5, 9, 14, 20}}, {5, 3, {4, 11, 16, 23}}, {0, 7, {6, 10, 15, 21}}}};

uint32_t Mix(size_t round, uint32_t b, uint32_t c, uint32_t d) {
  switch (round) {
    case 0: return (b & c) | (~b & d);
    case 1: return (b & d) | (c & ~d);
    case 2: return b ^ c ^ d;
    default: return c ^ (b | ~d);
  }
}

}  // namespace

void Md5Rounds::Compress(State& state, HashBlock block) {
  auto [a, b, c, d] = state;
#pragma GCC unroll 64
  for (size_t i = 0; i < kSines.size(); ++i) {
    const Round& round = kRounds[i / 16];
    // i is not restarted for each round, since 16 strides vanish modulo 16: step 17 takes word (1
    // + 17 * 5) % 16 = 6.
    const size_t word = (round.first_word + i * round.word_stride) % 16;
    const uint32_t sum =
        a + Mix(i / 16, b, c, d) + kSines[i] + LoadLittleEndian<uint32_t>(block.subspan(4 * word));
    a = d;
    d = c;
    c = b;
    b += std::rotl(sum, round.rotations[i % 4]);
  }
  state = {state[0] + a, state[1] + b, state[2] + c, state[3] + d};
}

}  // namespace zentor
