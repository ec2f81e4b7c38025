/*
 * Forwards the public cipher calls to the CipherImplementation behind an algorithm object. Start
 * handles both inits and Run handles the updates and final steps, so that each public function
 * only names its direction or operation. An init has to come before the other calls, because it
 * chooses the method that they run on.
 */
#include "engine/crypto/cipher/cipher.h"

#include "engine/crypto/cipher/cipher_implementation.h"
#include "engine/crypto/toolkit/dispatch.h"

namespace zentor {
namespace {

CtError Start(CT_ALGORITHM* object, CipherDirection direction, CT_KEY* key, Chooser chooser) {
  return DispatchInit<CipherImplementation>(object,
                                            [&](auto& self) { return self.Init(direction, key, chooser); });
}

// The member pointer names a virtual method, so the call reaches the override of the object's own
// class, such as the padding in PaddingCipher.
CtOutput Run(CT_ALGORITHM* object, CtOutput (CipherImplementation::*operation)(const CipherStep&),
             const CipherStep& step) {
  return Dispatch<CipherImplementation>(object, [&](auto& self) { return (self.*operation)(step); });
}

}  // namespace

// Passes no info and no mode, so the method is set up with an empty value and kPlain.
std::unique_ptr<AlgorithmImplementation> PlainCipher::Make(const CT_INFO_RECORD& record, CT_ALGORITHM&) {
  return std::make_unique<PlainCipher>(record);
}

CtError PlainCipher::Init(CipherDirection direction, CT_KEY* key, Chooser chooser) {
  // The type and the key steer the choice. The info, direction and mode go along for the method's
  // own setup, where CbcMethod::Init reads the IV and decides how much to hold back.
  return m_method.Choose(chooser, m_type, key, {.info = m_info, .direction = direction, .mode = m_mode});
}

CtError ctEncryptInit(CT_ALGORITHM* object, CT_KEY* key, Chooser chooser) {
  return Start(object, CipherDirection::kEncrypt, key, chooser);
}

CtOutput ctEncryptUpdate(CT_ALGORITHM* object, MutableBytes out, ByteSpan in, CT_ALGORITHM* random,
                         const StopCallback& stop) {
  return Run(object, &CipherImplementation::EncryptUpdate, {out, in, random, stop});
}

CtOutput ctEncryptFinal(CT_ALGORITHM* object, MutableBytes out, CT_ALGORITHM* random,
                        const StopCallback& stop) {
  // A final step has empty input, and what it delivers comes from bytes that earlier updates left
  // in the method.
  return Run(object, &CipherImplementation::EncryptFinal, {out, {}, random, stop});
}

CtError ctDecryptInit(CT_ALGORITHM* object, CT_KEY* key, Chooser chooser) {
  return Start(object, CipherDirection::kDecrypt, key, chooser);
}

CtOutput ctDecryptUpdate(CT_ALGORITHM* object, MutableBytes out, ByteSpan in, CT_ALGORITHM* random,
                         const StopCallback& stop) {
  return Run(object, &CipherImplementation::DecryptUpdate, {out, in, random, stop});
}

CtOutput ctDecryptFinal(CT_ALGORITHM* object, MutableBytes out, CT_ALGORITHM* random,
                        const StopCallback& stop) {
  return Run(object, &CipherImplementation::DecryptFinal, {out, {}, random, stop});
}

CtOutput ctCipherBlockSize(CT_ALGORITHM* object) {
  // An implementation that does not override BlockSize answers kNotSupported.
  return Dispatch<CipherImplementation>(object, [](auto& self) { return self.BlockSize(); });
}

}  // namespace zentor
