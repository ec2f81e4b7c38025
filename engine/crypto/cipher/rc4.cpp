#include <array>
#include <numeric>
#include <utility>

#include "engine/crypto/cipher/algorithms.h"
#include "engine/crypto/cipher/cipher_implementation.h"

namespace zentor {
namespace {

class Rc4Method final : public CipherMethod {
 public:
  MethodStatus Init(const MethodSetup& setup) override {
    const CT_ITEM key = std::get<CT_ITEM>(setup.key);
    if (key.empty() || key.size() > m_state.size()) return MethodStatus::kBadKeyLength;
    std::iota(m_state.begin(), m_state.end(), 0);
    uint8_t j = 0;
    for (size_t i = 0; i < m_state.size(); ++i) {
      j += m_state[i] + key[i % key.size()];
      std::swap(m_state[i], m_state[j]);
    }
    m_keyed = true;
    return MethodStatus::kOk;
  }

  MethodOutput Update(MutableBytes out, ByteSpan in, const StopCallback&) override {
    if (in.size() > out.size()) return {MethodStatus::kOutputTooSmall};
    if (!m_keyed && !in.empty()) return {MethodStatus::kNotKeyed};
    for (size_t i = 0; i < in.size(); ++i) out[i] = in[i] ^ NextByte();
    return {MethodStatus::kOk, in.size()};
  }

  MethodOutput Final(MutableBytes) override {
    return {std::exchange(m_keyed, false) ? MethodStatus::kOk : MethodStatus::kNotKeyed};
  }

  size_t BlockSize() const override { return 1; }

 private:
  uint8_t NextByte() {
    m_j += m_state[++m_i];
    std::swap(m_state[m_i], m_state[m_j]);
    return m_state[(m_state[m_i] + m_state[m_j]) & 0xFF];
  }

  bool m_keyed = false;
  uint8_t m_i = 0;
  uint8_t m_j = 0;
  std::array<uint8_t, 256> m_state{};
};

}  // namespace

constinit const CT_INFO_RECORD ctInfoRC4{{SetWithoutValue, PlainCipher::Make}};
constinit const CipherMethods ctMethodRC4{ctInfoRC4, ctKeyInfoItem, MakeMethodContext<Rc4Method>};

}  // namespace zentor
