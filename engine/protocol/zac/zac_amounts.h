// Amounts as the card exchange and the card-statement file give them: in cents.
#pragma once

#include <cstdint>

#include "engine/store/transactions/bank_trans.h"
#include "platform/ofx/values/oe_precision_integer.h"

namespace zentor {

inline OEPrecisionInteger ZacAmount(int64_t cents) {
  return {cents, kCentDecimals};
}

// A card service counts charges as positive.
inline TxBankCode ZacDebitCode(int64_t cents) {
  return cents >= 0 ? TxBankCode::kDebit : TxBankCode::kCredit;
}

}  // namespace zentor
