// Elliptic-curve parameters, and multiplication of points. No cipher of the toolkit uses them.
#pragma once

#include "engine/crypto/curve/named_curves.h"
#include "engine/crypto/toolkit/algorithm.h"

namespace zentor {

// Set from a CurveId or a CT_EC_CURVE, and read back as CT_EC_PARAMS. The object then has no operations.
extern const CT_INFO_RECORD ctInfoECParameters;

// Reserved. Both build on another info, and no info lets them follow it, so setting either fails.
extern const CT_INFO_RECORD ctInfoECPoint;
extern const CT_INFO_RECORD ctInfoECExtension;

// out = scalar * point, on a curve over a prime field. A point is one byte of form, which is not examined,
// then x and y, each as long as the field; all zeros stand for the point at infinity. Whether it lies on the
// curve is not checked. An arithmetic failure comes back as its MpStatus number.
//
// A comb table makes it faster for a point that is multiplied often. One that has the wrong length, is for
// another point, or spans fewer bits than the scalar (teeth * spacing) is ignored. Its layout:
//
//   teeth (1 byte, 1 to 8), spacing (1 byte), then x and y of n' * point for each n from 1 to 2^teeth - 1,
//
// where n' is n with each bit i moved to bit i * spacing.
MethodOutput MultiplyPoint(const CT_EC_CURVE& curve, ByteSpan scalar, ByteSpan point, MutableBytes out,
                           ByteSpan comb_table = {});

}  // namespace zentor
