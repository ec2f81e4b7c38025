// MD5 (RFC 1321), SHA-1 and SHA-256 (FIPS 180), which differ only in how they compress a block.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <span>

#include "engine/crypto/toolkit/memory.h"

namespace zentor {

inline constexpr size_t kHashBlockSize = 64;
using HashBlock = std::span<const uint8_t, kHashBlockSize>;

struct Md5Rounds {
  using State = std::array<uint32_t, 4>;
  static constexpr State kInitialState{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
  static constexpr std::endian kByteOrder = std::endian::little;
  static constexpr bool kRestartsAfterFinish = true;

  static void Compress(State& state, HashBlock block);
};

struct Sha1Rounds {
  using State = std::array<uint32_t, 5>;
  static constexpr State kInitialState{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  static constexpr std::endian kByteOrder = std::endian::big;
  static constexpr bool kRestartsAfterFinish = true;

  static void Compress(State& state, HashBlock block);
};

struct Sha256Rounds {
  using State = std::array<uint32_t, 8>;
  static constexpr State kInitialState{0x6A09E667, 0xBB67AE85, 0x3C6EF372, 0xA54FF53A,
                                       0x510E527F, 0x9B05688C, 0x1F83D9AB, 0x5BE0CD19};
  static constexpr std::endian kByteOrder = std::endian::big;
  static constexpr bool kRestartsAfterFinish = false;

  static void Compress(State& state, HashBlock block);
};

template <typename Rounds>
class BlockHash {
 public:
  using State = typename Rounds::State;
  static constexpr size_t kLength = sizeof(State);
  using Value = std::array<uint8_t, kLength>;

  ~BlockHash() {
    ctWipe(&m_state);
    ctWipe(&m_block);
  }

  BlockHash& Update(ByteSpan data) {
    m_total += data.size();
    Absorb(data);
    return *this;
  }

  // SHA-256 goes on from its finished state; the others are ready for a new message.
  Value Finish() {
    static constexpr std::array<uint8_t, kHashBlockSize> kPadding{0x80};
    std::array<uint8_t, sizeof(m_total)> bits;
    Store(bits, m_total * 8);
    Absorb(std::span(kPadding).first(kHashBlockSize - (m_buffered + bits.size()) % kHashBlockSize));
    Absorb(bits);
    const Value value = ToBytes(m_state);
    if (Rounds::kRestartsAfterFinish) *this = {};
    return value;
  }

  static Value ToBytes(const State& state) {
    Value value;
    for (size_t i = 0; i < state.size(); ++i) Store(std::span(value).subspan(4 * i), state[i]);
    return value;
  }

 private:
  template <typename Integer>
  static void Store(MutableBytes bytes, Integer value) {
    Rounds::kByteOrder == std::endian::big ? StoreBigEndian(bytes, value) : StoreLittleEndian(bytes, value);
  }

  void Absorb(ByteSpan data) {
    while (!data.empty()) {
      const ByteSpan piece = TakeFront(data, std::min(data.size(), kHashBlockSize - m_buffered));
      if (piece.size() == kHashBlockSize) {
        Rounds::Compress(m_state, piece.first<kHashBlockSize>());
        continue;
      }
      ctMemCopy(std::span(m_block).subspan(m_buffered), piece);
      m_buffered = (m_buffered + piece.size()) % kHashBlockSize;
      if (m_buffered == 0) Rounds::Compress(m_state, m_block);
    }
  }

  State m_state = Rounds::kInitialState;
  uint64_t m_total = 0;
  std::array<uint8_t, kHashBlockSize> m_block{};
  size_t m_buffered = 0;
};

using Md5 = BlockHash<Md5Rounds>;
using Sha1 = BlockHash<Sha1Rounds>;
using Sha256 = BlockHash<Sha256Rounds>;

}  // namespace zentor
