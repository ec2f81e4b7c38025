// Cipher block chaining, for every block cipher of the toolkit.
#pragma once

#include <algorithm>
#include <array>
#include <optional>

#include "engine/crypto/cipher/cipher.h"

namespace zentor {

inline constexpr size_t kSmallBlockSize = 8;
inline constexpr size_t kLargeBlockSize = 16;

// Where an info's value has its IV: it is a CT_ITEM, Rc2Parameters or Rc5Parameters.
CT_ITEM& IvOf(InfoValue& value);
// The rest of a set routine whose value has one of those types: copies the IV and registers the value.
CtError SetWithIv(const CT_INFO_RECORD& record, CT_ALGORITHM& object, InfoValue value, size_t block_size);

// The set routine of infos whose value is just the IV.
template <size_t kBlockSize>
CtError SetIvInfo(const CT_INFO_RECORD& record, CT_ALGORITHM& object, const InfoValue& value) {
  return std::holds_alternative<CT_ITEM>(value) ? SetWithIv(record, object, value, kBlockSize)
                                                : CtError::kBadInfo;
}

std::unique_ptr<AlgorithmImplementation> MakeChainedCipher(const CT_INFO_RECORD& record,
                                                           CT_ALGORITHM& object);
// Pads with 1 to a whole block of bytes that each hold their number, over the methods for `type`.
std::unique_ptr<AlgorithmImplementation> MakePaddingCipher(const CT_INFO_RECORD& record, CT_ALGORITHM& object,
                                                           const CT_INFO_RECORD& type, ModeFlags mode);

class ChainingMethod : public CipherMethod {
 public:
  // Takes effect when the current message ends.
  virtual void SetIv(ByteSpan iv) = 0;
};

// `Cipher` has a Block type, SetKey(setup), and Encrypt(block) and Decrypt(block), which work in place.
template <typename Cipher>
class CbcMethod : public ChainingMethod {
 public:
  MethodStatus Init(const MethodSetup& setup) override {
    if (const MethodStatus status = m_cipher.SetKey(setup); ctFailed(status)) return status;
    InfoValue info = setup.info;
    SetIv(IvOf(info));
    m_chain = m_iv;
    m_encrypts = setup.direction == CipherDirection::kEncrypt;
    m_mode = setup.mode;
    return MethodStatus::kOk;
  }

  MethodOutput Update(MutableBytes out, ByteSpan in, const StopCallback&) override {
    const std::optional<size_t> hold_back = HoldBack();
    if (!hold_back) return {MethodStatus::kNotKeyed};
    const size_t total = m_count + in.size();
    const size_t length = (total - std::min(total, *hold_back)) / kBlockSize * kBlockSize;
    if (length > out.size()) return {MethodStatus::kOutputTooSmall, m_encrypts ? length : 0};

    out = out.first(length);
    if (m_count > 0 && !out.empty()) {
      Keep(TakeFront(in, kBlockSize - m_count));
      Chain(TakeFront(out, kBlockSize), m_pending);
      m_count = 0;
    }
    while (!out.empty()) Chain(TakeFront(out, kBlockSize), TakeFront(in, kBlockSize));
    Keep(in);
    return {MethodStatus::kOk, length};
  }

  // Ends the message even when it fails.
  MethodOutput Final(MutableBytes out) override {
    const MethodOutput result = LastBlock(out);
    m_chain = m_iv;
    m_count = 0;
    return result;
  }

  size_t BlockSize() const override { return kBlockSize; }
  void SetIv(ByteSpan iv) final { ctMemCopy(m_iv, iv.first(kBlockSize)); }

 private:
  using Block = typename Cipher::Block;
  static constexpr size_t kBlockSize = sizeof(Block);

  // With padding, decryption keeps a byte, and so the last block, for its final step.
  std::optional<size_t> HoldBack() const {
    if (m_encrypts || m_mode == ModeFlags::kPlain) return 0;
    if (m_mode == ModeFlags::kPadded8 || (m_mode == ModeFlags::kPadded16 && kBlockSize == kLargeBlockSize)) {
      return 1;
    }
    return std::nullopt;
  }

  void Keep(ByteSpan bytes) {
    ctMemCopy(std::span(m_pending).subspan(m_count), bytes);
    m_count += bytes.size();
  }

  void Chain(MutableBytes out, ByteSpan in) {
    Block input;
    std::copy_n(in.data(), kBlockSize, input.data());
    Block block = input;
    if (m_encrypts) {
      AddChain(block);
      m_cipher.Encrypt(block);
      m_chain = block;
    } else {
      m_cipher.Decrypt(block);
      AddChain(block);
      m_chain = input;
    }
    std::copy_n(block.data(), kBlockSize, out.data());
  }

  void AddChain(Block& block) const {
    for (size_t i = 0; i < kBlockSize; ++i) block[i] ^= m_chain[i];
  }

  MethodOutput LastBlock(MutableBytes out) {
    if (m_count == 0) return {};
    if (!m_encrypts && m_count > out.size()) return {MethodStatus::kOutputTooSmall};
    if (m_count != kBlockSize) return {MethodStatus::kBadInputLength};
    Chain(out, m_pending);
    return {MethodStatus::kOk, kBlockSize};
  }

  Cipher m_cipher;
  Block m_iv{};
  Block m_chain{};
  Block m_pending{};
  size_t m_count = 0;
  bool m_encrypts = false;
  ModeFlags m_mode = ModeFlags::kPlain;
};

}  // namespace zentor
