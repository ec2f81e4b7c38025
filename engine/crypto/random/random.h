// A pseudo-random generator after FIPS 186-2. Its output is only as unpredictable as the seed that it was
// given: without one it is a fixed sequence.
#pragma once

#include "engine/crypto/toolkit/method.h"

namespace zentor {

// Its value is RandomParameters, or none.
extern const CT_INFO_RECORD ctInfoFIPS186Random;
extern const CT_METHOD ctMethodFIPS186Random;
extern const Chooser ctRandomChooser;

CtError ctRandomInit(CT_ALGORITHM* object, Chooser chooser);
CtError ctRandomUpdate(CT_ALGORITHM* object, ByteSpan seed);
CtError ctGenerateRandomBytes(CT_ALGORITHM* object, MutableBytes out);

class RandomMethod : public MethodContext {
 public:
  virtual MethodStatus Update(ByteSpan seed) = 0;
  virtual MethodStatus Generate(MutableBytes out) = 0;
};

}  // namespace zentor
