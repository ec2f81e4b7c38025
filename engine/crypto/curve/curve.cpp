#include "engine/crypto/curve/curve.h"

#include <optional>

namespace zentor {
namespace {

std::optional<CT_EC_PARAMS> ParametersOf(const InfoValue& value) {
  if (const auto* curve = std::get_if<CT_EC_CURVE>(&value)) {
    return CT_EC_PARAMS{.curve = *curve, .id = CurveId::kExplicit};
  }
  const auto* id = std::get_if<CurveId>(&value);
  const std::optional<CT_EC_CURVE> named = id != nullptr ? FindNamedCurve(*id) : std::nullopt;
  if (!named) return std::nullopt;
  return CT_EC_PARAMS{.curve = *named, .id = *id};
}

CtError SetParameters(const CT_INFO_RECORD& record, CT_ALGORITHM& object, const InfoValue& value) {
  std::optional<CT_EC_PARAMS> parameters = ParametersOf(value);
  if (!parameters) return CtError::kBadInfo;
  CT_EC_CURVE& curve = parameters->curve;
  const CtError error = ctObjAllocCopy(
      object, {&curve.field, &curve.a, &curve.b, &curve.base_point, &curve.order, &curve.cofactor});
  if (ctFailed(error)) return error;
  if (curve.field_kind == FieldKind::kPrime) parameters->multiply = MultiplyPoint;
  object.Register(record, *parameters);
  return CtError::kOk;
}

std::unique_ptr<AlgorithmImplementation> MakeWithoutOperations(const CT_INFO_RECORD&, CT_ALGORITHM&) {
  return std::make_unique<AlgorithmImplementation>();
}

CtError RefuseWithoutEarlierInfo(const CT_INFO_RECORD&, CT_ALGORITHM&, const InfoValue&) {
  return CtError::kNoImplementation;
}

}  // namespace

constinit const CT_INFO_RECORD ctInfoECParameters{{SetParameters, MakeWithoutOperations}};
constinit const CT_INFO_RECORD ctInfoECPoint{{RefuseWithoutEarlierInfo}};
constinit const CT_INFO_RECORD ctInfoECExtension{{RefuseWithoutEarlierInfo}};

}  // namespace zentor
