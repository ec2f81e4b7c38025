/*
 * Mixes one 64-byte block into the state of SHA-1 or SHA-256. Both load the block into a Window,
 * which then extends the message schedule in place, run their steps on copies of the state words,
 * and add the results to the old state at the end. The SHA-256 constants are computed at compile
 * time from the primes.
 */
#include "engine/crypto/digest/block_hash.h"

namespace zentor {
namespace {

using std::rotl;
using std::rotr;

// The last sixteen words of the message schedule.
class Window {
 public:
  explicit Window(HashBlock block) {
    for (size_t i = 0; i < kSize; ++i) m_words[i] = LoadBigEndian<uint32_t>(block.subspan(4 * i));
  }
  ~Window() { ctWipe(&m_words); }

  // Word i takes the slot of word i - 16, so the old word must be used before the new one is
  // stored.
  uint32_t& operator[](size_t i) { return m_words[i % kSize]; }

  static constexpr size_t kSize = 16;

 private:
  std::array<uint32_t, kSize> m_words;
};

uint32_t Choice(uint32_t x, uint32_t y, uint32_t z) {
  return z ^ (x & (y ^ z));
}

uint32_t Majority(uint32_t x, uint32_t y, uint32_t z) {
  // Where y and z agree, the mask is 0 and y stands; where they differ, the result is x, which has
  // the casting vote.
  return y ^ ((x ^ y) & (y ^ z));
}

uint32_t Sha1Mix(size_t round, uint32_t b, uint32_t c, uint32_t d) {
  switch (round) {
    case 0: return Choice(b, c, d) + 0x5A827999;
    case 1: return (b ^ c ^ d) + 0x6ED9EBA1;
    case 2: return Majority(b, c, d) + 0x8F1BBCDC;
    default: return (b ^ c ^ d) + 0xCA62C1D6;
  }
}

constexpr bool IsPrime(int n) {
  for (int divisor = 2; divisor * divisor <= n; ++divisor) {
    if (n % divisor == 0) return false;
  }
  return true;
}

constexpr double CubeRoot(double n) {
  double root = n;
  for (int i = 0; i < 32; ++i) root = (2 * root + n / (root * root)) / 3;
  return root;
}

// The first 32 bits of the fractions of the cube roots of the first primes.
constexpr auto kSha256Constants = [] {
  std::array<uint32_t, 64> table{};
  size_t count = 0;
  for (int n = 2; count < table.size(); ++n) {
    // The step through 64 bits drops the whole part, which a direct conversion to 32 bits could
    // not hold: the cube root of 2 is 1.2599, which scales to 0x1428A2F98 and leaves 0x428A2F98.
    if (IsPrime(n)) table[count++] = static_cast<uint32_t>(static_cast<uint64_t>(CubeRoot(n) * 0x1p32));
  }
  return table;
}();

}  // namespace

void Sha1Rounds::Compress(State& state, HashBlock block) {
  Window w(block);
  auto [a, b, c, d, e] = state;
#pragma GCC unroll 80
  for (size_t i = 0; i < 80; ++i) {
    if (i >= Window::kSize) w[i] = rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    const uint32_t sum = rotl(a, 5) + Sha1Mix(i / 20, b, c, d) + e + w[i];
    e = d;
    d = c;
    c = rotl(b, 30);
    b = a;
    a = sum;
  }
  state = {state[0] + a, state[1] + b, state[2] + c, state[3] + d, state[4] + e};
}

void Sha256Rounds::Compress(State& state, HashBlock block) {
  Window w(block);
  auto [a, b, c, d, e, f, g, h] = state;
#pragma GCC unroll 64
  for (size_t i = 0; i < kSha256Constants.size(); ++i) {
    if (i >= Window::kSize) {
      const uint32_t early = w[i - 15];
      const uint32_t late = w[i - 2];
      // Adding in place works because the slot still holds w[i - 16], the remaining term of the
      // sum.
      w[i] += (rotr(early, 7) ^ rotr(early, 18) ^ early >> 3) + w[i - 7] +
              (rotr(late, 17) ^ rotr(late, 19) ^ late >> 10);
    }
    const uint32_t t1 =
        h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + Choice(e, f, g) + kSha256Constants[i] + w[i];
    const uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + Majority(a, b, c);
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  const State sums{a, b, c, d, e, f, g, h};
  for (size_t i = 0; i < state.size(); ++i) state[i] += sums[i];
}

}  // namespace zentor
