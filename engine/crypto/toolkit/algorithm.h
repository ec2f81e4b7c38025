// Algorithm objects, on which every operation of the toolkit runs:
//
//   auto sha = ctCreateAlgorithm();
//   ctSetAlgorithmInfo(sha.get(), ctInfoSHA256);
//   ctDigestInit(sha.get(), nullptr, ctDigestChooser);
//   ctDigestUpdate(sha.get(), data);
//   ctDigestFinal(sha.get(), digest);
//
// Each family of algorithms declares its info types and its operations in its own folder.
#pragma once

#include <memory>

#include "engine/crypto/toolkit/object.h"

namespace zentor {

struct CT_INFO_RECORD;

// Carries out the operations on one algorithm object. Each family derives its own.
class AlgorithmImplementation : public WipedObject {
 public:
  virtual ~AlgorithmImplementation() = default;
};

// An info that may be set after the one that chose the algorithm.
enum class FollowUp { kNone, kNextIv8, kNextIv16 };

struct CT_ALGORITHM : ToolkitObject {
  std::unique_ptr<AlgorithmImplementation> implementation;
  bool initialised = false;
  FollowUp accepted_follow_up = FollowUp::kNone;
};

struct CT_INFO_CLASS {
  // Checks the caller's value, copies it into the object and registers it.
  CtError (*set)(const CT_INFO_RECORD& record, CT_ALGORITHM& object, const InfoValue& value);
  // Null for an info that chooses no algorithm.
  std::unique_ptr<AlgorithmImplementation> (*make_implementation)(const CT_INFO_RECORD& record,
                                                                  CT_ALGORITHM& object) = nullptr;
  // Derives the value from the object's other infos. Null when that cannot be done.
  CtError (*get)(CT_ALGORITHM& object, InfoValue& value) = nullptr;
};

struct CT_INFO_RECORD : InfoType {
  explicit constexpr CT_INFO_RECORD(CT_INFO_CLASS routines, FollowUp as_follow_up = FollowUp::kNone)
      : InfoType{Kind::kAlgorithm}, info_class(routines), follow_up(as_follow_up) {}

  CT_INFO_CLASS info_class;
  FollowUp follow_up;
};

// Null when memory is exhausted.
std::unique_ptr<CT_ALGORITHM> ctCreateAlgorithm();
// Wipes the object now, as the end of its owner would later.
void ctDestroyAlgorithm(std::unique_ptr<CT_ALGORITHM>& object);
CtError ctCheckAlgorithm(const CT_ALGORITHM* object);

CtError ctSetAlgorithmInfo(CT_ALGORITHM* object, const InfoType& type, const InfoValue& value = {});
CtError ctGetAlgorithmInfo(CT_ALGORITHM* object, const CT_INFO_RECORD& record, InfoValue& value);

// The set routine of infos that have no value.
CtError SetWithoutValue(const CT_INFO_RECORD& record, CT_ALGORITHM& object, const InfoValue& value);

}  // namespace zentor
