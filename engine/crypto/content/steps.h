// Joins the wrappers, which give a buffer or nothing, to the algorithm objects, which give a Result.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "engine/crypto/content/secure_object.h"
#include "engine/crypto/wrappers/buffer.h"

namespace zentor::SCE {

inline Result Replace(Buffer& data, std::optional<Buffer> next, Result failure) {
  if (!next) return failure;
  data = std::move(*next);
  return Result::kOk;
}

// Copies the data out if the steps that made it succeeded.
inline Result Deliver(Result result, const Buffer& data, std::vector<uint8_t>& out) {
  if (!ctFailed(result)) out.assign(data.Bytes().begin(), data.Bytes().end());
  return result;
}

}  // namespace zentor::SCE
