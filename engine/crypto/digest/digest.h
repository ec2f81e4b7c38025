// Message digests on algorithm objects.
#pragma once

#include "engine/crypto/toolkit/method.h"

namespace zentor {

// None of them has a value.
extern const CT_INFO_RECORD ctInfoMD5;
extern const CT_INFO_RECORD ctInfoSHA1;
extern const CT_INFO_RECORD ctInfoSHA256;

extern const CT_METHOD ctMethodMD5;
extern const CT_METHOD ctMethodSHA1;
extern const CT_METHOD ctMethodSHA256;
extern const Chooser ctDigestChooser;

// None of the toolkit's methods needs a key.
CtError ctDigestInit(CT_ALGORITHM* object, CT_KEY* key, Chooser chooser);
// Refuses a view of the null pointer, even an empty one.
CtError ctDigestUpdate(CT_ALGORITHM* object, ByteSpan data);
// MD5 and SHA-1 are then ready for the next message. SHA-256 needs ctDigestInit again.
CtOutput ctDigestFinal(CT_ALGORITHM* object, MutableBytes digest);

class DigestMethod : public MethodContext {
 public:
  virtual MethodStatus Update(ByteSpan data) = 0;
  virtual MethodOutput Final(MutableBytes digest) = 0;
  virtual size_t DigestLength() const = 0;
};

}  // namespace zentor
