#pragma once

#include <cstdint>
#include <string>

#include "engine/core/eb_types.h"
#include "engine/queue/instructions/online_instruction.h"
#include "engine/store/cache/cache_items.h"

namespace zentor {

class SummaryList;

// What the summary shows of one payment. An invalid date, an empty text and a zero get no line.
struct PaymentBlock {
  // All of the payment's facts, with the date model of its bank.
  static PaymentBlock Of(const BpPayment& payment);

  std::string payee;
  OEPrecisionInteger amount;
  int32_t check_number = 0;
  std::string check_number_text;  // An OFX bank's, which takes the place of the number.
  OEDateTime due_date;
  OEDateTime payment_date;
  OEDateTime processing_date;
  AcctRef account = kNoAccount;
  INSTRUCTION_ACTION action = INSTRUCTION_ACTION::kAdd;
  PmtDateModel model = PmtDateModel::kDueDate;
  bool show_date_notes = false;  // When the money must be there, and that the bank moved the date.
  bool in_error = false;
};

void WritePaymentBlock(SummaryList& list, const PaymentBlock& block);

}  // namespace zentor
