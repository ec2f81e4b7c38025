#pragma once

#include "engine/core/eb_types.h"

namespace zentor {

class ZEBBank;

// A host's own list of transactions, which knows how to write itself to the store.
class TransList {
 public:
  virtual ~TransList() = default;

  [[nodiscard]] virtual bool Write(ZEBBank& store, AcctRef account) = 0;
};

}  // namespace zentor
