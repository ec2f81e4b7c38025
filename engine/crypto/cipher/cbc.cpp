/*
 * Implements the cipher objects that chain blocks, with or without padding, and the infos that
 * replace their IV. Setting a next-IV info only stores the bytes in the ChainedCipher behind the
 * object. The next Init or Final puts them into effect and sets the owner's info again to match.
 * PaddingCipher builds on this: it counts input to pad the last block, and strips the padding
 * after decryption.
 */
#include "engine/crypto/cipher/cbc.h"

#include "engine/crypto/cipher/algorithms.h"
#include "engine/crypto/cipher/cipher_implementation.h"

namespace zentor {
namespace {

// A CBC cipher whose IV can be replaced between messages.
class ChainedCipher : public PlainCipher {
 public:
  // `record` finds the info on the owner and `type` selects the method; they differ for padded
  // ciphers. The owner must already have the info, since the result of Find is dereferenced.
  ChainedCipher(const CT_INFO_RECORD& record, CT_ALGORITHM& owner, const CT_INFO_RECORD& type, ModeFlags mode)
      : PlainCipher(type, *owner.Find(record), mode), m_record(record), m_owner(owner) {}

  // Keeps its own copy, and a later request replaces one that is still waiting.
  void RequestIv(ByteSpan iv) { m_next_iv.assign(iv.begin(), iv.end()); }

  CtError Init(CipherDirection direction, CT_KEY* key, Chooser chooser) override {
    // Comes first because PlainCipher::Init hands m_info, with its IV, to the method.
    if (const CtError error = ApplyContinuation(); ctFailed(error)) return error;
    return PlainCipher::Init(direction, key, chooser);
  }

 protected:
  CtOutput Final(MutableBytes out) override {
    auto* method = dynamic_cast<ChainingMethod*>(&*m_method);
    // Must precede the final step, where CbcMethod restarts its chain from the IV. The block still
    // pending uses the old chain value, so the current message is unaffected.
    if (method != nullptr && !m_next_iv.empty()) method->SetIv(m_next_iv);
    const CtOutput result = PlainCipher::Final(out);
    // After a failure the request stays in m_next_iv for the next Init or Final.
    return ctFailed(result.status) ? result : CtOutput{ApplyContinuation(), result.length};
  }

 private:
  // Sets the owner's info again, so that it shows the IV that is in use.
  CtError ApplyContinuation() {
    if (m_next_iv.empty()) return CtError::kOk;
    // For now m_info refers to the bytes of m_next_iv. The set routine copies them into the owner
    // and m_info is read back from there, so m_next_iv may be cleared only after that.
    IvOf(m_info) = m_next_iv;
    ctObjReset(m_owner);
    if (const CtError error = m_record.info_class.set(m_record, m_owner, m_info); ctFailed(error)) {
      return error;
    }
    m_info = *m_owner.Find(m_record);
    m_next_iv.clear();
    return CtError::kOk;
  }

  const CT_INFO_RECORD& m_record;
  CT_ALGORITHM& m_owner;
  SecureBytes m_next_iv;
};

class PaddingCipher final : public ChainedCipher {
 public:
  using ChainedCipher::ChainedCipher;

  CtError Init(CipherDirection direction, CT_KEY* key, Chooser chooser) override {
    // Bytes counted for an abandoned message would give the next one the wrong padding.
    m_pad_count = 0;
    return ChainedCipher::Init(direction, key, chooser);
  }

  CtOutput EncryptUpdate(const CipherStep& step) override {
    const CtOutput result = Update(step);
    if (!ctFailed(result.status)) m_pad_count = (m_pad_count + step.in.size()) % m_method->BlockSize();
    return result;
  }

  CtOutput EncryptFinal(const CipherStep& step) override {
    // From 1 to a whole block: with 16-byte blocks, 20 bytes of message get 12 bytes of value 12,
    // and 32 bytes get 16 of value 16.
    const size_t pad = m_method->BlockSize() - m_pad_count;
    const std::vector<uint8_t> padding(pad, static_cast<uint8_t>(pad));
    // The padding completes the last block, so the update delivers it and brings m_pad_count back
    // to 0. Final has no output left to give; it ends the message and applies a requested IV.
    const CtOutput result = EncryptUpdate({step.out, padding, step.random, step.stop});
    return ctFailed(result.status) ? result : CtOutput{Final({}).status, result.length};
  }

  // With pad bytes that differ, the message is delivered along with the error.
  CtOutput DecryptFinal(const CipherStep& step) override {
    // The block is decrypted aside, so `out` needs room only for the message without its padding.
    SecureBytes block(m_method->BlockSize());
    const CtOutput last = Final(block);
    if (ctFailed(last.status)) return {last.status};
    // Input without any block ends here, as the final step then succeeds with length 0.
    if (last.length != block.size()) return {CtError::kBadInputLength};
    const uint8_t pad = block.back();
    if (pad == 0 || pad > block.size()) return {CtError::kBadInput};
    const ByteSpan message = ByteSpan(block).first(block.size() - pad);
    if (message.size() > step.out.size()) return {CtError::kOutputTooSmall, message.size()};
    ctMemCopy(step.out, message);
    const bool padded_well = std::ranges::count(ByteSpan(block).last(pad), pad) == pad;
    return {padded_well ? CtError::kOk : CtError::kBadInput, message.size()};
  }

 private:
  size_t m_pad_count = 0;
};

template <size_t kBlockSize>
CtError SetNextIv(const CT_INFO_RECORD& record, CT_ALGORITHM& object, const InfoValue& value) {
  auto* cipher = dynamic_cast<ChainedCipher*>(object.implementation.get());
  // SetWithIv noted which follow-up fits the block size, so an 8-byte IV info is refused by a
  // cipher with 16-byte blocks.
  if (cipher == nullptr || object.accepted_follow_up != record.follow_up) return CtError::kNoImplementation;
  const auto* iv = std::get_if<CT_ITEM>(&value);
  if (iv == nullptr || iv->size() < kBlockSize) return CtError::kBadInfo;
  cipher->RequestIv(iv->first(kBlockSize));
  return CtError::kOk;
}

}  // namespace

constinit const CT_INFO_RECORD ctInfoNextIV8{{SetNextIv<kSmallBlockSize>}, FollowUp::kNextIv8};
constinit const CT_INFO_RECORD ctInfoNextIV16{{SetNextIv<kLargeBlockSize>}, FollowUp::kNextIv16};

CT_ITEM& IvOf(InfoValue& value) {
  if (auto* rc2 = std::get_if<Rc2Parameters>(&value)) return rc2->iv;
  if (auto* rc5 = std::get_if<Rc5Parameters>(&value)) return rc5->iv;
  // Throws for a value of any other type, so callers check first, as SetIvInfo does.
  return std::get<CT_ITEM>(value);
}

CtError SetWithIv(const CT_INFO_RECORD& record, CT_ALGORITHM& object, InfoValue value, size_t block_size) {
  // Refers into the local `value`, so cutting the IV and pointing it to the object's copy both
  // show in what is registered.
  CT_ITEM& iv = IvOf(value);
  if (iv.size() < block_size) return CtError::kBadInfo;
  iv = iv.first(block_size);
  if (const CtError error = ctObjAllocCopy(object, iv); ctFailed(error)) return error;
  object.Register(record, std::move(value));
  object.accepted_follow_up = block_size == kLargeBlockSize ? FollowUp::kNextIv16 : FollowUp::kNextIv8;
  return CtError::kOk;
}

std::unique_ptr<AlgorithmImplementation> MakeChainedCipher(const CT_INFO_RECORD& record,
                                                           CT_ALGORITHM& object) {
  return std::make_unique<ChainedCipher>(record, object, record, ModeFlags::kPlain);
}

std::unique_ptr<AlgorithmImplementation> MakePaddingCipher(const CT_INFO_RECORD& record, CT_ALGORITHM& object,
                                                           const CT_INFO_RECORD& type, ModeFlags mode) {
  return std::make_unique<PaddingCipher>(record, object, type, mode);
}

}  // namespace zentor
