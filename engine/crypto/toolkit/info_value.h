// The values that algorithm infos and key infos are set from and read back as. They only view their bytes:
// setting an info copies them, and what is read back is valid for as long as the object holds the info.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "engine/crypto/toolkit/memory.h"

namespace zentor {

struct Rc2Parameters {
  uint32_t effective_bits = 0;
  CT_ITEM iv;
};

struct Rc5Parameters {
  uint32_t version = 16;
  uint32_t rounds = 12;
  uint32_t word_bits = 32;
  CT_ITEM iv;
};

struct RandomParameters {
  CT_ITEM modulus;   // When given, each output is a big-endian number from 1 to the modulus less one.
  CT_ITEM seed_key;  // Empty, or 20 to 64 bytes.
};

struct ShareCount {
  uint32_t count = 0;
};

// Numbers are big-endian, here and below.
struct RsaPublicKey {
  CT_ITEM modulus;
  CT_ITEM public_exponent;
};

struct RsaPrivateKey {
  CT_ITEM modulus;
  CT_ITEM public_exponent;
  CT_ITEM private_exponent;
  std::vector<CT_ITEM> primes;        // At least two.
  std::vector<CT_ITEM> exponents;     // One for each prime.
  std::vector<CT_ITEM> coefficients;  // One for each prime but the first.
};

// Each of the four choices is a name, the octets of an object identifier, or empty for the default. Only the
// defaults are supported.
struct OaepParameters {
  CT_ITEM hash;           // "sha1"
  CT_ITEM mask_function;  // "mgf1"
  CT_ITEM mask_hash;      // "sha1"
  CT_ITEM label_source;   // "specifiedParameters"
  CT_ITEM label;
};

enum class FieldKind : uint32_t { kPrime = 0, kBinaryNormalBasis = 1, kBinaryPolynomialBasis = 2 };

// Listed in curve/named_curves.h.
enum class CurveId : uint32_t;

// The first byte of a point that is given as just x and y.
inline constexpr uint8_t kUncompressedPoint = 0x04;

struct CT_EC_CURVE {
  uint32_t format = 1;
  FieldKind field_kind = FieldKind::kPrime;
  CT_ITEM field;  // The prime, the reduction polynomial, or the degree of a normal basis.
  CT_ITEM a;
  CT_ITEM b;
  CT_ITEM base_point;
  CT_ITEM order;
  CT_ITEM cofactor;
  bool hybrid_form = false;  // Of the base point; otherwise it is uncompressed.
  uint32_t field_bits = 0;
};

struct CT_EC_PARAMS {
  CT_EC_CURVE curve;
  CT_ITEM point;
  // Null unless the field is prime; see curve/curve.h.
  MethodOutput (*multiply)(const CT_EC_CURVE& curve, ByteSpan scalar, ByteSpan point, MutableBytes out,
                           ByteSpan comb_table) = nullptr;
  CurveId id{};
};

using InfoValue =
    std::variant<std::monostate, CT_ITEM, Rc2Parameters, Rc5Parameters, RandomParameters, ShareCount,
                 RsaPublicKey, RsaPrivateKey, OaepParameters, CurveId, CT_EC_CURVE, CT_EC_PARAMS>;

// For an info whose value may be left out. Nothing when the value is of another type.
template <typename Value>
std::optional<Value> ValueOrDefault(const InfoValue& value) {
  if (std::holds_alternative<std::monostate>(value)) return Value{};
  const auto* given = std::get_if<Value>(&value);
  return given != nullptr ? std::optional(*given) : std::nullopt;
}

}  // namespace zentor
