/*
 * Tries candidate methods one at a time, giving each its own key info and a new context. A context
 * is handed over only once its Init has succeeded. The outcome of each attempt decides whether the
 * next candidate is tried.
 */
#include "engine/crypto/toolkit/method.h"

namespace zentor {
namespace {

CtError StartMethod(const CT_METHOD& method, CT_KEY* key, MethodSetup& setup,
                    std::unique_ptr<MethodContext>& started) {
  // Candidates share one setup, so key info fetched for the previous one is cleared before a
  // method that needs none sees it.
  setup.key = {};
  if (method.key_info != nullptr) {
    if (const CtError error = ctGetKeyInfo(key, *method.key_info, setup.key); ctFailed(error)) return error;
  }
  std::unique_ptr<MethodContext> context = method.make_context();
  if (!context) return CtError::kNoMemory;
  const CtError error = ctMapStatus(context->Init(setup));
  if (!ctFailed(error)) started = std::move(context);
  return error;
}

// After a failure not listed here, such as kBadKeyLength, the search moves on.
bool EndsSearch(CtError error) {
  using enum CtError;
  return error == kOk || error == kNoMemory || error == kCancelled || error == kMethodAborted;
}

}  // namespace

CtError ChooseMethod(Chooser chooser, const CT_INFO_RECORD& type, CT_KEY* key, MethodSetup setup,
                     std::unique_ptr<MethodContext>& context) {
  context.reset();
  // Stays the result when nothing matches both type and direction.
  CtError result = CtError::kNoMethod;
  for (const CT_METHOD* method : chooser) {
    if (method->algorithm_type != &type || method->direction != setup.direction) continue;
    result = StartMethod(*method, key, setup, context);
    if (EndsSearch(result)) break;
  }
  return result;
}

}  // namespace zentor
