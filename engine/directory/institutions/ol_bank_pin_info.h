#pragma once

#include <string_view>

#include "engine/core/eb_nested_object.h"
#include "engine/directory/bank_pin_params.h"

namespace zentor {

// The PIN rules of an institution or of one service. Its properties are Type, Change, MinLen, MaxLen,
// Content and Case.
struct OlBankPINInfo final : EBNestedObject {
  void operator<<(TagBuff& body) override;
  void operator>>(TagBuff& body) const override;
  void DumpRec(AppIO& file) const override;
  void SetProperty(std::string_view key, std::string_view value) override;

  BANK_PIN_PARAMS rules;  // The realm is the service's, and is not kept here.
};

}  // namespace zentor
