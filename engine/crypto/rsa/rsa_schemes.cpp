// The RSA infos, and the implementation that encrypts a message as one formatted block.
#include "engine/crypto/cipher/cipher_implementation.h"
#include "engine/crypto/rsa/block_formats.h"
#include "engine/crypto/rsa/oaep_parameters.h"
#include "engine/crypto/rsa/rsa.h"

namespace zentor {
namespace {

// Pairs a raw RSA info with the block formats for each direction. The two can differ: a PKCS #1
// block of type 1 is made with the private key and undone with the public one, and type 2 goes the
// other way round.
struct Scheme {
  const CT_INFO_RECORD& raw_type;
  const BlockFormat* for_encryption;  // Null where the scheme does not go in that direction.
  const BlockFormat* for_decryption;
};

constexpr Scheme kPkcs1Private{ctInfoRSAPrivate, &kBlockType1, &kBlockType2};
constexpr Scheme kPkcs1Public{ctInfoRSAPublic, &kBlockType2, &kBlockType1};
constexpr Scheme kOaepPublic{ctInfoRSAPublic, &kOaepBlock, nullptr};
constexpr Scheme kOaepPrivate{ctInfoRSAPrivate, nullptr, &kOaepBlock};

// Updates only collect the input; the final step does the work.
class BlockEncryption final : public PlainCipher {
 public:
  BlockEncryption(const Scheme& scheme, ByteSpan label)
      : PlainCipher(scheme.raw_type), m_scheme(scheme), m_label(label) {}

  CtOutput BlockSize() const override { return {CtError::kNotSupported}; }

  CtError Init(CipherDirection direction, CT_KEY* key, Chooser chooser) override {
    if (const CtError error = PlainCipher::Init(direction, key, chooser); ctFailed(error)) return error;
    const size_t block_size = m_method->BlockSize();
    if (block_size <= kPkcs1Overhead) return CtError::kNotSupported;
    // Encryption has to leave room for the formatting, so a 128-byte block takes up to 128 -
    // kPkcs1Overhead bytes of message; decryption takes the whole block. The check above keeps
    // this subtraction from wrapping.
    m_limit = direction == CipherDirection::kEncrypt ? block_size - kPkcs1Overhead : block_size;
    // Assigning a fresh vector hands the old buffer to WipingAllocator, which overwrites it;
    // clear() would leave the bytes in place.
    m_input = SecureBytes();
    return CtError::kOk;
  }

  // The message stays as it is until this succeeds, so that it can be tried again.
  CtOutput EncryptFinal(const CipherStep& step) override {
    if (m_scheme.for_encryption == nullptr) return {CtError::kNotSupported};
    SecureBytes block(m_method->BlockSize());
    if (const CtError error = m_scheme.for_encryption->format(block, m_input, m_label, step.random);
        ctFailed(error)) {
      return {error};
    }
    return Transform(step.out, block, step.stop);
  }

  CtOutput DecryptFinal(const CipherStep& step) override {
    SecureBytes block(m_method->BlockSize());
    if (!m_input.empty() && m_input.size() != block.size()) return {CtError::kBadInputLength};
    const auto [error, length] = Transform(block, m_input, step.stop);
    if (ctFailed(error)) return {error};
    if (m_scheme.for_decryption == nullptr) return {CtError::kNotSupported};
    const auto message = m_scheme.for_decryption->unformat(MutableBytes(block).first(length), m_label);
    // Holds a decrypted message to the limit that Init sets for encryption. A failed unformat and
    // an overlong message give the same status.
    if (!message || message->size() + kPkcs1Overhead > block.size()) return {CtError::kBadInput};
    if (message->size() > step.out.size()) return {CtError::kOutputTooSmall, message->size()};
    ctMemCopy(step.out, *message);
    return {CtError::kOk, message->size()};
  }

 private:
  CtOutput Update(const CipherStep& step) override {
    // Checked before the insert, so a refused part leaves the earlier ones intact: with a limit of
    // 128 and 100 bytes held, 28 more fit and 29 do not.
    if (m_input.size() + step.in.size() > m_limit) return {CtError::kBadInputLength};
    m_input.insert(m_input.end(), step.in.begin(), step.in.end());
    return {};
  }

  // Runs the raw method on one block, then closes it with Final. The length comes from Update;
  // Final adds only its status. A failed Update returns before m_input is dropped, which is what
  // lets EncryptFinal be repeated.
  CtOutput Transform(MutableBytes out, ByteSpan block, const StopCallback& stop) {
    const CtOutput result = ctMapStatus(m_method->Update(out, block, stop));
    if (ctFailed(result.status)) return result;
    // DecryptFinal passes m_input itself as `block`, so that view must not be read after this.
    m_input = SecureBytes();
    return {Final({}).status, result.length};
  }

  const Scheme& m_scheme;
  // Views bytes that belong to the algorithm object's info, so it is valid only while the object
  // holds that info.
  ByteSpan m_label;
  SecureBytes m_input;
  size_t m_limit = 0;
};

template <const Scheme& kScheme>
std::unique_ptr<AlgorithmImplementation> MakeScheme(const CT_INFO_RECORD& record, CT_ALGORITHM& object) {
  // An info that was set without a value holds no OaepParameters; get_if then gives null and the
  // label stays empty.
  const auto* oaep = std::get_if<OaepParameters>(object.Find(record));
  return std::make_unique<BlockEncryption>(kScheme, oaep != nullptr ? oaep->label : ByteSpan());
}

std::unique_ptr<AlgorithmImplementation> MakeOaepFromBer(const CT_INFO_RECORD&, CT_ALGORITHM& object) {
  // The label is looked up under ctInfoRSAOAEPPrivate, not under the BER record, so it is found
  // only if the parameters are registered there.
  return MakeScheme<kOaepPrivate>(ctInfoRSAOAEPPrivate, object);
}

}  // namespace

constinit const CT_INFO_RECORD ctInfoRSAPublic{{SetWithoutValue, PlainCipher::Make}};
constinit const CT_INFO_RECORD ctInfoRSAPrivate{{SetWithoutValue, PlainCipher::Make}};
constinit const CT_INFO_RECORD ctInfoRSAPKCS1Public{{SetWithoutValue, MakeScheme<kPkcs1Public>}};
constinit const CT_INFO_RECORD ctInfoRSAPKCS1Private{{SetWithoutValue, MakeScheme<kPkcs1Private>}};
constinit const CT_INFO_RECORD ctInfoRSAOAEPPublic{{SetOaepParameters, MakeScheme<kOaepPublic>}};
constinit const CT_INFO_RECORD ctInfoRSAOAEPPrivate{{SetOaepParameters, MakeScheme<kOaepPrivate>}};
// The get routine lets ctGetAlgorithmInfo derive the BER form from an object that was set up
// through another info.
constinit const CT_INFO_RECORD ctInfoRSAOAEPBER{{ctOaepAlgIdFromBer, MakeOaepFromBer, ctOaepAlgIdToBer}};

}  // namespace zentor
