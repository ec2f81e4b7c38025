/*
 * Splits a secret into shares and joins them again, working on single bytes in a field of 256
 * elements. Each byte of the secret is the constant term of its own polynomial, whose other
 * coefficients are random; joining interpolates back to x = 0, where only that term is left. A
 * split runs from the first EncryptUpdate to EncryptFinal, and m_produced both counts the shares
 * and supplies x. A join fills equal slots until m_needed shares are held, and DecryptFinal then
 * weighs them against each other.
 */
#include "engine/crypto/sharing/secret_sharing.h"

#include <optional>
#include <vector>

#include "engine/crypto/cipher/cipher_implementation.h"
#include "engine/crypto/random/random.h"
#include "engine/crypto/toolkit/galois_field.h"

namespace zentor {
namespace {

// Splitting and joining must agree on the polynomial: under another one, existing shares no longer
// join to their secret.
constexpr GaloisField kField(0x11D, 2);
constexpr size_t kMinShares = 2;
// x is one nonzero byte, which leaves 255 distinct shares.
constexpr size_t kMaxShares = 255;

// A share holds, for each byte of the secret, the value of that byte's polynomial at x; then x.
class SecretSharing final : public CipherImplementation {
 public:
  explicit SecretSharing(size_t needed) : m_needed(needed) {}

  CtError Init(CipherDirection, CT_KEY*, Chooser) override {
    m_produced = m_collected = 0;
    return CtError::kOk;
  }

  CtOutput EncryptUpdate(const CipherStep& step) override {
    // A first call that fails leaves m_produced at 0, so the next one draws new coefficients.
    if (m_produced == 0) {
      if (const CtError error = StartSplit(step.in, step.random); ctFailed(error)) return {error};
    }
    // Compares the view, not the contents: the caller must pass the same buffer, unchanged, for
    // each share of a split.
    if (step.in.data() != m_secret.data() || step.in.size() != m_secret.size()) return {CtError::kBadInput};
    const size_t length = m_secret.size() + 1;
    if (length > step.out.size()) return {CtError::kOutputTooSmall, length};
    // A 256th share would wrap x to 0, where the polynomial's value is the secret itself.
    if (m_produced == kMaxShares) return {CtError::kWrongShareCount, length};
    const auto x = static_cast<uint8_t>(++m_produced);
    for (size_t i = 0; i < m_secret.size(); ++i) step.out[i] = Evaluate(i, x);
    step.out[m_secret.size()] = x;
    return {CtError::kOk, length};
  }

  CtOutput EncryptFinal(const CipherStep&) override {
    if (m_produced < m_needed) return {CtError::kWrongShareCount};
    m_produced = 0;
    return {};
  }

  CtOutput DecryptUpdate(const CipherStep& step) override {
    if (step.in.empty()) return {CtError::kBadInput};
    // The first share fixes the length that the others must have.
    if (m_collected == 0) {
      if (const CtError error = m_shares.Resize(m_needed * step.in.size()); ctFailed(error)) return {error};
    }
    // Shares beyond the needed number are accepted and ignored.
    if (m_collected == m_needed) return {};
    if (step.in.size() != ShareLength()) return {CtError::kBadInputLength};
    ctMemCopy(Share(m_collected++), step.in);
    return {};
  }

  CtOutput DecryptFinal(const CipherStep& step) override {
    if (m_collected != m_needed) return {CtError::kTooFewSharesCollected};
    const size_t length = ShareLength() - 1;
    if (length > step.out.size()) return {CtError::kOutputTooSmall, length};
    const std::optional<std::vector<uint8_t>> weights = LagrangeWeights();
    if (!weights) return {CtError::kBadInput, length};
    for (size_t i = 0; i < length; ++i) {
      step.out[i] = 0;
      // With two shares, secret byte 5 and coefficient 3, x = 1 holds 3*1 ^ 5 = 6 and x = 2 holds
      // 3*2 ^ 5 = 3. The weights are 2/3 and 1/3, so the sum is (6*2 ^ 3)/3 = 15/3 = 5.
      for (size_t k = 0; k < m_needed; ++k) step.out[i] ^= kField.Multiply((*weights)[k], Share(k)[i]);
    }
    m_collected = 0;
    return {CtError::kOk, length};
  }

 private:
  size_t Degree() const { return m_needed - 1; }
  size_t ShareLength() const { return m_shares.Bytes().size() / m_needed; }
  MutableBytes Share(size_t index) const {
    return m_shares.Bytes().subspan(index * ShareLength(), ShareLength());
  }

  CtError StartSplit(ByteSpan secret, CT_ALGORITHM* random) {
    if (secret.empty()) return CtError::kBadInput;
    if (const CtError error = m_coefficients.Resize(Degree() * secret.size()); ctFailed(error)) return error;
    m_secret = secret;
    return ctGenerateRandomBytes(random, m_coefficients.Bytes());
  }

  uint8_t Evaluate(size_t position, uint8_t x) const {
    const ByteSpan coefficients = m_coefficients.Bytes().subspan(position * Degree(), Degree());
    uint8_t value = 0;
    // Horner's rule, from the highest coefficient down: coefficients[k] ends up multiplied by x k
    // + 1 times.
    for (size_t k = Degree(); k-- > 0;) value = kField.Multiply(value ^ coefficients[k], x);
    return value ^ m_secret[position];
  }

  // What each share counts for in the value at 0. Nothing when two shares have the same x.
  std::optional<std::vector<uint8_t>> LagrangeWeights() const {
    std::vector<uint8_t> weights(m_needed, 1);
    for (size_t k = 0; k < m_needed; ++k) {
      for (size_t j = 0; j < m_needed; ++j) {
        if (j == k) continue;
        const uint8_t x = Share(j).back();
        const uint8_t distance = x ^ Share(k).back();
        // Inverse(0) gives 0, so without this test a repeated share would go unnoticed and spoil
        // the result.
        if (distance == 0) return std::nullopt;
        weights[k] = kField.Multiply(weights[k], kField.Multiply(x, kField.Inverse(distance)));
      }
    }
    return weights;
  }

  size_t m_needed;
  ByteSpan m_secret;  // Read only while its owner passes it again.
  CT_MEMORY_ITEM m_coefficients;
  size_t m_produced = 0;
  CT_MEMORY_ITEM m_shares;
  size_t m_collected = 0;
};

CtError SetShareCount(const CT_INFO_RECORD& record, CT_ALGORITHM& object, const InfoValue& value) {
  const auto* shares = std::get_if<ShareCount>(&value);
  if (shares == nullptr || shares->count < kMinShares || shares->count > kMaxShares) return CtError::kBadInfo;
  object.Register(record, value);
  return CtError::kOk;
}

std::unique_ptr<AlgorithmImplementation> MakeSharing(const CT_INFO_RECORD& record, CT_ALGORITHM& object) {
  // The value is present and in range because ctSetAlgorithmInfo runs SetShareCount first.
  return std::make_unique<SecretSharing>(std::get<ShareCount>(*object.Find(record)).count);
}

}  // namespace

constinit const CT_INFO_RECORD ctInfoSecretSharing{{SetShareCount, MakeSharing}};

}  // namespace zentor
