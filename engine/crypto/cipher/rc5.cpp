#include <bit>

#include "engine/crypto/cipher/algorithms.h"
#include "engine/crypto/cipher/cbc.h"

namespace zentor {
namespace {

constexpr uint32_t kLatestVersion = 16;
constexpr uint32_t kMaxRounds = 255;
constexpr uint32_t kWordBits = 32;
constexpr size_t kMaxKeySize = 255;

int Turn(uint32_t word) {
  return static_cast<int>(word % kWordBits);
}

class Rc5 {
 public:
  using Block = std::array<uint8_t, kSmallBlockSize>;

  MethodStatus SetKey(const MethodSetup& setup) {
    constexpr uint32_t kP32 = 0xB7E15163;
    constexpr uint32_t kQ32 = 0x9E3779B9;
    const CT_ITEM key = std::get<CT_ITEM>(setup.key);
    const uint32_t rounds = std::get<Rc5Parameters>(setup.info).rounds;
    if (key.size() > kMaxKeySize || rounds > kMaxRounds) return MethodStatus::kBadParameter;

    SecureVector<uint32_t> key_words(std::max<size_t>(1, (key.size() + 3) / 4));
    for (size_t i = 0; i < key.size(); ++i) key_words[i / 4] |= uint32_t{key[i]} << 8 * (i % 4);
    m_table.resize(2 * rounds + 2);
    for (uint32_t i = 0; i < m_table.size(); ++i) m_table[i] = kP32 + i * kQ32;
    uint32_t a = 0;
    uint32_t b = 0;
    for (size_t i = 0; i < 3 * std::max(m_table.size(), key_words.size()); ++i) {
      uint32_t& entry = m_table[i % m_table.size()];
      uint32_t& key_word = key_words[i % key_words.size()];
      a = entry = std::rotl(entry + a + b, 3);
      b = key_word = std::rotl(key_word + a + b, Turn(a + b));
    }
    return MethodStatus::kOk;
  }

  void Encrypt(Block& block) const {
    auto [a, b] = std::bit_cast<Words>(block);
    a += m_table[0];
    b += m_table[1];
    for (size_t i = 2; i < m_table.size(); i += 2) {
      a = std::rotl(a ^ b, Turn(b)) + m_table[i];
      b = std::rotl(b ^ a, Turn(a)) + m_table[i + 1];
    }
    block = std::bit_cast<Block>(Words{a, b});
  }

  void Decrypt(Block& block) const {
    auto [a, b] = std::bit_cast<Words>(block);
    for (size_t i = m_table.size() - 2; i >= 2; i -= 2) {
      b = std::rotr(b - m_table[i + 1], Turn(a)) ^ a;
      a = std::rotr(a - m_table[i], Turn(b)) ^ b;
    }
    block = std::bit_cast<Block>(Words{a - m_table[0], b - m_table[1]});
  }

 private:
  static_assert(std::endian::native == std::endian::little);
  using Words = std::array<uint32_t, 2>;

  SecureVector<uint32_t> m_table;
};

CtError SetParameters(const CT_INFO_RECORD& record, CT_ALGORITHM& object, const InfoValue& value) {
  const auto* parameters = std::get_if<Rc5Parameters>(&value);
  if (parameters == nullptr) return CtError::kBadInfo;
  if (parameters->version > kLatestVersion || parameters->rounds > kMaxRounds ||
      parameters->word_bits != kWordBits) {
    return CtError::kWrongAlgorithmInfo;
  }
  return SetWithIv(record, object, value, kSmallBlockSize);
}

std::unique_ptr<AlgorithmImplementation> MakePaddedRc5(const CT_INFO_RECORD& record, CT_ALGORITHM& object) {
  return MakePaddingCipher(record, object, ctInfoRC5CBC, ModeFlags::kPadded8);
}

}  // namespace

constinit const CT_INFO_RECORD ctInfoRC5CBC{{SetParameters, MakeChainedCipher}};
constinit const CT_INFO_RECORD ctInfoRC5CBCPad{{SetParameters, MakePaddedRc5}};
constinit const CipherMethods ctMethodRC5CBC{ctInfoRC5CBC, ctKeyInfoItem, MakeMethodContext<CbcMethod<Rc5>>};

}  // namespace zentor
