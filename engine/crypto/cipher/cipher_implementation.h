// What stands behind the encrypt and decrypt operations.
#pragma once

#include <utility>

#include "engine/crypto/cipher/cipher.h"

namespace zentor {

// The arguments of one update, or of a final step, which has no input.
struct CipherStep {
  MutableBytes out;
  ByteSpan in;
  // Null unless the caller gave a generator.
  CT_ALGORITHM* random;
  // Only a reference, so a step must not outlive the call that it was made for.
  const StopCallback& stop;
};

class CipherImplementation : public AlgorithmImplementation {
 public:
  // Optional for an implementation, unlike the operations below.
  virtual CtOutput BlockSize() const { return {CtError::kNotSupported}; }
  virtual CtError Init(CipherDirection direction, CT_KEY* key, Chooser chooser) = 0;
  virtual CtOutput EncryptUpdate(const CipherStep& step) = 0;
  virtual CtOutput DecryptUpdate(const CipherStep& step) = 0;
  virtual CtOutput EncryptFinal(const CipherStep& step) = 0;
  virtual CtOutput DecryptFinal(const CipherStep& step) = 0;
};

// Hands every step to the method that it chose for `type`.
class PlainCipher : public CipherImplementation {
 public:
  // `type` is kept by reference and must outlive the cipher.
  explicit PlainCipher(const CT_INFO_RECORD& type, InfoValue info = {}, ModeFlags mode = ModeFlags::kPlain)
      : m_info(std::move(info)), m_type(type), m_mode(mode) {}

  static std::unique_ptr<AlgorithmImplementation> Make(const CT_INFO_RECORD& record, CT_ALGORITHM& object);

  // Like every step, this dereferences the method, so Init must have succeeded before.
  CtOutput BlockSize() const override { return {CtError::kOk, m_method->BlockSize()}; }
  CtError Init(CipherDirection direction, CT_KEY* key, Chooser chooser) override;
  CtOutput EncryptUpdate(const CipherStep& step) override { return Update(step); }
  CtOutput DecryptUpdate(const CipherStep& step) override { return Update(step); }
  CtOutput EncryptFinal(const CipherStep& step) override { return Final(step.out); }
  CtOutput DecryptFinal(const CipherStep& step) override { return Final(step.out); }

 protected:
  // Both directions come through here, as the method learned its direction in Init. The generator
  // in the step is not passed on.
  virtual CtOutput Update(const CipherStep& step) {
    return ctMapStatus(m_method->Update(step.out, step.in, step.stop));
  }
  // An override changes the final step of both directions at once, which is how ChainedCipher
  // brings in a new IV.
  virtual CtOutput Final(MutableBytes out) { return ctMapStatus(m_method->Final(out)); }

  ActiveMethod<CipherMethod> m_method;
  // Read by the method at Init. ChainedCipher rewrites the IV in it, so a later Init starts from
  // the IV that was set last.
  InfoValue m_info;

 private:
  const CT_INFO_RECORD& m_type;
  // Tells a decrypting method whether to keep back its last block for the padding.
  ModeFlags m_mode;
};

}  // namespace zentor
