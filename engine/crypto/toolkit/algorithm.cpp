/*
 * Sets up algorithm objects and reads their infos back. The first info set on an object chooses
 * its implementation, which the operations in dispatch.h then look up; after that, only a matching
 * follow-up info is accepted. Infos read back come from the object's own list, or are derived once
 * and added to it.
 */
#include "engine/crypto/toolkit/algorithm.h"

namespace zentor {
namespace {

bool Accepts(const CT_ALGORITHM& object, const CT_INFO_RECORD& record) {
  if (object.infos.empty()) return true;
  // The test for kNone matters: an ordinary record and an object that expects no follow-up both
  // hold kNone and would otherwise match.
  return record.follow_up != FollowUp::kNone && record.follow_up == object.accepted_follow_up;
}

}  // namespace

std::unique_ptr<CT_ALGORITHM> ctCreateAlgorithm() {
  return std::make_unique<CT_ALGORITHM>();
}

void ctDestroyAlgorithm(std::unique_ptr<CT_ALGORITHM>& object) {
  object.reset();
}

CtError ctCheckAlgorithm(const CT_ALGORITHM* object) {
  return object != nullptr ? CtError::kOk : CtError::kBadAlgorithmObject;
}

CtError ctSetAlgorithmInfo(CT_ALGORITHM* object, const InfoType& type, const InfoValue& value) {
  if (const CtError error = ctCheckAlgorithm(object); ctFailed(error)) return error;
  // Key infos share the InfoType base, so the kind must be known before the cast below.
  if (type.kind != InfoType::Kind::kAlgorithm) return CtError::kNotAlgorithmInfo;
  const auto& record = static_cast<const CT_INFO_RECORD&>(type);
  if (!Accepts(*object, record)) return CtError::kAlreadyHasInfo;
  // Must come before make_implementation, since makers such as MakeSharing read the registered
  // value.
  if (const CtError error = record.info_class.set(record, *object, value); ctFailed(error)) return error;
  if (record.info_class.make_implementation == nullptr) return CtError::kOk;
  object->implementation = record.info_class.make_implementation(record, *object);
  return object->implementation ? CtError::kOk : CtError::kNoMemory;
}

CtError ctGetAlgorithmInfo(CT_ALGORITHM* object, const CT_INFO_RECORD& record, InfoValue& value) {
  if (const CtError error = ctCheckAlgorithm(object); ctFailed(error)) return error;
  if (object->infos.empty()) return CtError::kNoImplementation;
  if (const InfoValue* known = object->Find(record)) {
    value = *known;
    return CtError::kOk;
  }
  if (record.info_class.get == nullptr) return CtError::kWrongAlgorithmInfo;
  if (const CtError error = record.info_class.get(*object, value); ctFailed(error)) return error;
  object->Register(record, value);
  return CtError::kOk;
}

CtError SetWithoutValue(const CT_INFO_RECORD& record, CT_ALGORITHM& object, const InfoValue&) {
  // Even an empty value has to be registered: a list with no infos counts as an object that is not
  // set.
  object.Register(record, {});
  return CtError::kOk;
}

}  // namespace zentor
