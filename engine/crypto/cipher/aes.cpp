/*
 * Runs AES under CbcMethod, with tables that are computed at compile time from field arithmetic.
 * SetKey expands the key and, for decryption, turns the schedule into that of the equivalent
 * inverse cipher. Encrypt and Decrypt can then share Transform and differ only in their tables.
 * AesMethod wraps the CBC steps to clear the vector state after them.
 */
#include <bit>

#include "engine/crypto/cipher/algorithms.h"
#include "engine/crypto/cipher/cbc.h"
#include "engine/crypto/toolkit/galois_field.h"
#include "engine/crypto/toolkit/processor.h"

namespace zentor {
namespace {

// Bytes are polynomials modulo x^8 + x^4 + x^3 + x + 1, as in FIPS 197; 3 generates the nonzero
// ones.
constexpr GaloisField kField(0x11B, 3);

using SBox = std::array<uint8_t, 256>;

constexpr SBox kSBox = [] {
  SBox box{};
  for (size_t i = 0; i < box.size(); ++i) {
    const uint8_t inverse = kField.Inverse(static_cast<uint8_t>(i));
    box[i] = 0x63;
    // The inverse and its rotations by 1 to 4 bits make up the affine step. For i = 1 the inverse
    // is 1, the turns add up to 0x1F, and 0x63 ^ 0x1F gives 0x7C.
    for (int turn = 0; turn < 5; ++turn) box[i] ^= std::rotl(inverse, turn);
  }
  return box;
}();

constexpr SBox kInverseSBox = [] {
  SBox box{};
  for (size_t i = 0; i < box.size(); ++i) box[kSBox[i]] = static_cast<uint8_t>(i);
  return box;
}();

// A column of the state is a word with its first row in the low byte.
constexpr uint8_t Row(uint32_t column, size_t row) {
  return static_cast<uint8_t>(column >> 8 * row);
}

// One direction of the cipher.
struct RoundTables {
  constexpr RoundTables(const SBox& substitution, std::array<uint8_t, 4> factors, size_t shift)
      : box(substitution), row_shift(shift) {
    for (size_t byte = 0; byte < box.size(); ++byte) {
      uint32_t column = 0;
      for (size_t row = 0; row < 4; ++row) {
        column |= uint32_t{kField.Multiply(box[byte], factors[row])} << 8 * row;
      }
      // The mixing matrix is circulant, so a byte one row further down adds the same column,
      // rotated by a byte. Forward, byte 0 becomes 0x63 and adds 0xA56363C6 from row 0.
      for (int row = 0; row < 4; ++row) mixed[row][byte] = std::rotl(column, 8 * row);
    }
  }

  SBox box;
  size_t row_shift;
  // What a byte in each row, substituted, adds to its mixed column.
  std::array<std::array<uint32_t, 256>, 4> mixed{};
};

constexpr RoundTables kForward(kSBox, {2, 1, 1, 3}, 1);
// Going 3 columns on undoes a shift by 1, as columns count modulo 4.
constexpr RoundTables kInverse(kInverseSBox, {14, 9, 13, 11}, 3);

uint32_t SubWord(uint32_t word) {
  uint32_t result = 0;
  for (size_t row = 0; row < 4; ++row) result |= uint32_t{kSBox[Row(word, row)]} << 8 * row;
  return result;
}

uint32_t InvMixColumn(uint32_t column) {
  uint32_t result = 0;
  // The inverse table begins with the inverse S-box, which kSBox cancels, so that just the
  // multiplication is left.
  for (size_t row = 0; row < 4; ++row) result ^= kInverse.mixed[row][kSBox[Row(column, row)]];
  return result;
}

class Aes {
 public:
  using Block = std::array<uint8_t, kLargeBlockSize>;

  MethodStatus SetKey(const MethodSetup& setup) {
    const CT_ITEM key = std::get<CT_ITEM>(setup.key);
    if (key.size() != 16 && key.size() != 24 && key.size() != 32) return MethodStatus::kBadKeyLength;
    Expand(key);
    if (setup.direction == CipherDirection::kDecrypt) Invert();
    return MethodStatus::kOk;
  }

  void Encrypt(Block& block) const { Transform<kForward>(block); }
  void Decrypt(Block& block) const { Transform<kInverse>(block); }

 private:
  using State = std::array<uint32_t, 4>;

  uint32_t& KeyWord(size_t index) { return m_round_keys[index / 4][index % 4]; }

  void Expand(ByteSpan key) {
    const size_t key_words = key.size() / 4;
    // Keys of 4, 6 or 8 words give 10, 12 or 14 rounds. The longest schedule has 15 round keys,
    // which fills m_round_keys.
    m_rounds = key_words + 6;
    for (size_t i = 0; i < key_words; ++i) KeyWord(i) = LoadLittleEndian<uint32_t>(key.subspan(4 * i));
    uint8_t round_constant = 1;
    for (size_t i = key_words; i < 4 * (m_rounds + 1); ++i) {
      uint32_t word = KeyWord(i - 1);
      if (i % key_words == 0) {
        // The first byte of a word is its low one, so the rotation goes right and the constant
        // lands in row 0.
        word = SubWord(std::rotr(word, 8)) ^ round_constant;
        round_constant = kField.Multiply(round_constant, 2);
      } else if (key_words > 6 && i % key_words == 4) {
        word = SubWord(word);
      }
      KeyWord(i) = KeyWord(i - key_words) ^ word;
    }
  }

  // The equivalent inverse cipher has the same shape as the forward one.
  void Invert() {
    std::ranges::reverse(std::span(m_round_keys).first(m_rounds + 1));
    // Transform mixes the columns before it adds a round key, so the inverse needs keys that are
    // mixed as well. The first and last keys are added to unmixed columns and stay as they are:
    // with 10 rounds, words 4 to 39 change.
    for (size_t i = 4; i < 4 * m_rounds; ++i) KeyWord(i) = InvMixColumn(KeyWord(i));
  }

  template <const RoundTables& kTables>
  static uint8_t Shifted(const State& state, size_t column, size_t row) {
    // For column 3 of row 1, the forward cipher reads column 0 and the inverse reads column 2.
    return Row(state[(column + row * kTables.row_shift) % 4], row);
  }

  template <const RoundTables& kTables>
  void Transform(Block& block) const {
    // The cast must put the first byte of each column in the low byte, where Row expects it.
    static_assert(std::endian::native == std::endian::little);
    auto state = std::bit_cast<State>(block);
    for (size_t column = 0; column < 4; ++column) state[column] ^= m_round_keys[0][column];
    for (size_t round = 1; round < m_rounds; ++round) {
      State next = m_round_keys[round];
#pragma GCC unroll 16
      for (size_t i = 0; i < 16; ++i) {
        next[i / 4] ^= kTables.mixed[i % 4][Shifted<kTables>(state, i / 4, i % 4)];
      }
      state = next;
    }
    State last = m_round_keys[m_rounds];
#pragma GCC unroll 16
    for (size_t i = 0; i < 16; ++i) {
      // The last round does not mix columns, so it takes the bare substitution from the box.
      last[i / 4] ^= uint32_t{kTables.box[Shifted<kTables>(state, i / 4, i % 4)]} << 8 * (i % 4);
    }
    block = std::bit_cast<Block>(last);
  }

  size_t m_rounds = 0;
  std::array<State, 15> m_round_keys{};
};

class AesMethod final : public CbcMethod<Aes> {
 public:
  MethodOutput Update(MutableBytes out, ByteSpan in, const StopCallback& stop) override {
    return LeaveVectorUnit(CbcMethod::Update(out, in, stop));
  }
  MethodOutput Final(MutableBytes out) override { return LeaveVectorUnit(CbcMethod::Final(out)); }

 private:
  // The argument is evaluated before the body runs, so the CBC step is over by the time the state
  // is cleared. This happens for failed steps too.
  static MethodOutput LeaveVectorUnit(MethodOutput result) {
    ClearVectorState(kFeatureSse);
    return result;
  }
};

// What the methods implement. It is offered only with padding.
constexpr CT_INFO_RECORD kAesCbc{{SetIvInfo<kLargeBlockSize>}};

std::unique_ptr<AlgorithmImplementation> MakePaddedAes(const CT_INFO_RECORD& record, CT_ALGORITHM& object) {
  // The IV is looked up on the object under `record`, while the method is chosen for kAesCbc, the
  // type that ctMethodAESCBC names.
  return MakePaddingCipher(record, object, kAesCbc, ModeFlags::kPadded16);
}

}  // namespace

constinit const CT_INFO_RECORD ctInfoAESCBCPad{{SetIvInfo<kLargeBlockSize>, MakePaddedAes}};
constinit const CipherMethods ctMethodAESCBC{kAesCbc, ctKeyInfoItem, MakeMethodContext<AesMethod>};

}  // namespace zentor
