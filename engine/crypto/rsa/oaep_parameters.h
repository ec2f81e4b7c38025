// The routines of the OAEP infos.
#pragma once

#include "engine/crypto/toolkit/algorithm.h"

namespace zentor {

CtError SetOaepParameters(const CT_INFO_RECORD& record, CT_ALGORITHM& object, const InfoValue& value);

// As RSAES-OAEP-params. The defaults are written out, and must be there to be read.
CtError ctOaepParamsFromBer(const CT_INFO_RECORD& record, CT_ALGORITHM& object, ByteSpan encoding);
CtError ctOaepParamsToBer(const CT_ALGORITHM& object, SecureBytes& encoding);

// As an AlgorithmIdentifier.
CtError ctOaepAlgIdFromBer(const CT_INFO_RECORD& record, CT_ALGORITHM& object, const InfoValue& value);
CtError ctOaepAlgIdToBer(CT_ALGORITHM& object, InfoValue& value);

}  // namespace zentor
