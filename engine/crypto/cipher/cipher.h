// Encryption and decryption on algorithm objects, whatever the cipher.
#pragma once

#include "engine/crypto/toolkit/method.h"

namespace zentor {

// Every cipher of the toolkit, RSA included.
extern const Chooser ctEncryptChooser;
extern const Chooser ctDecryptChooser;

// `random` is an initialised generator, for the ciphers that need one. `out` must not overlap `in`, except
// with RC4, where they may be the same.

CtError ctEncryptInit(CT_ALGORITHM* object, CT_KEY* key, Chooser chooser);
CtOutput ctEncryptUpdate(CT_ALGORITHM* object, MutableBytes out, ByteSpan in, CT_ALGORITHM* random = nullptr,
                         const StopCallback& stop = {});
CtOutput ctEncryptFinal(CT_ALGORITHM* object, MutableBytes out, CT_ALGORITHM* random = nullptr,
                        const StopCallback& stop = {});

CtError ctDecryptInit(CT_ALGORITHM* object, CT_KEY* key, Chooser chooser);
CtOutput ctDecryptUpdate(CT_ALGORITHM* object, MutableBytes out, ByteSpan in, CT_ALGORITHM* random = nullptr,
                         const StopCallback& stop = {});
CtOutput ctDecryptFinal(CT_ALGORITHM* object, MutableBytes out, CT_ALGORITHM* random = nullptr,
                        const StopCallback& stop = {});

// Of an initialised object.
CtOutput ctCipherBlockSize(CT_ALGORITHM* object);

class CipherMethod : public MethodContext {
 public:
  virtual MethodOutput Update(MutableBytes out, ByteSpan in, const StopCallback& stop) = 0;
  virtual MethodOutput Final(MutableBytes out) = 0;
  // The most that an update of so much input can give.
  size_t OutputLength(size_t input_length) const {
    return (input_length + BlockSize() - 1) / BlockSize() * BlockSize();
  }
  virtual size_t BlockSize() const = 0;
};

// A method's records for both directions.
struct CipherMethods {
  constexpr CipherMethods(const CT_INFO_RECORD& type, const KeyInfoRecord& key_info,
                          std::unique_ptr<MethodContext> (*make_context)())
      : encrypt{&type, CipherDirection::kEncrypt, &key_info, make_context},
        decrypt{&type, CipherDirection::kDecrypt, &key_info, make_context} {}

  CT_METHOD encrypt;
  CT_METHOD decrypt;
};

}  // namespace zentor
