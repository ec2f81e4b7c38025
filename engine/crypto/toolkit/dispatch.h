// The checks that stand between every operation and the implementation of its family.
#pragma once

#include <type_traits>

#include "engine/crypto/toolkit/algorithm.h"

namespace zentor {

template <typename Family>
CtError FindImplementation(CT_ALGORITHM* object, Family*& implementation) {
  if (const CtError error = ctCheckAlgorithm(object); ctFailed(error)) return error;
  if (!object->implementation) return CtError::kNoImplementation;
  implementation = dynamic_cast<Family*>(object->implementation.get());
  return implementation != nullptr ? CtError::kOk : CtError::kWrongKind;
}

// Calls `init` with the implementation. The object counts as initialised only if that succeeds.
template <typename Family, typename Init>
CtError DispatchInit(CT_ALGORITHM* object, Init init) {
  Family* implementation = nullptr;
  if (const CtError error = FindImplementation(object, implementation); ctFailed(error)) return error;
  const CtError error = init(*implementation);
  object->initialised = !ctFailed(error);
  return error;
}

// Calls `step` with the implementation of an initialised object.
template <typename Family, typename Step>
auto Dispatch(CT_ALGORITHM* object, Step step) {
  using Result = std::invoke_result_t<Step, Family&>;
  Family* implementation = nullptr;
  if (const CtError error = FindImplementation(object, implementation); ctFailed(error)) return Result{error};
  return object->initialised ? step(*implementation) : Result{CtError::kNotInitialised};
}

}  // namespace zentor
