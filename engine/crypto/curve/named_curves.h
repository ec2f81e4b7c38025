// The example curves of ANSI X9.62, and P-224 and P-384 of FIPS 186-2.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/crypto/toolkit/info_value.h"

namespace zentor {

// 4103, 4104, 4109 and 4110 belong to the curves with a normal basis, whose values the toolkit does not have.
enum class CurveId : uint32_t {
  kC2pnb163v1 = 4096,
  kC2pnb163v2 = 4097,
  kC2pnb163v3 = 4098,
  kC2pnb176w1 = 4099,
  kC2tnb191v1 = 4100,
  kC2tnb191v2 = 4101,
  kC2tnb191v3 = 4102,
  kC2pnb208w1 = 4105,
  kC2tnb239v1 = 4106,
  kC2tnb239v2 = 4107,
  kC2tnb239v3 = 4108,
  kC2pnb272w1 = 4111,
  kC2pnb304w1 = 4112,
  kC2tnb359v1 = 4113,
  kC2pnb368w1 = 4114,
  kC2tnb431r1 = 4115,
  kPrime192v1 = 4116,
  kPrime192v2 = 4117,
  kPrime192v3 = 4118,
  kPrime239v1 = 4119,
  kPrime239v2 = 4120,
  kPrime239v3 = 4121,
  kPrime256v1 = 4122,
  kP224 = 4123,
  kP384 = 4124,
  kExplicit = 12203,  // The caller gave the parameters.
};

std::optional<CT_EC_CURVE> FindNamedCurve(CurveId id);

}  // namespace zentor
