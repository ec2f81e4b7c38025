#pragma once

#include <string_view>

#include "engine/core/eb_types.h"
#include "engine/store/tools/fix_record.h"
#include "platform/ofx/objects/oe_closings.h"

namespace zentor {

class ZEB;

// The summary of a bank account's latest closed statement period. Each account has one record.
class BankStatementClosing : public OEClosing {
 public:
  explicit BankStatementClosing(AcctRef account) : m_account(account) {}

  AcctRef GetAcctRef() const { return m_account; }
  void SetAcctRef(AcctRef account) { m_account = account; }
  // These give the closing a currency if it has none.
  void SetCurrencyRate(const OEPrecisionInteger& rate);
  void SetCurrencySymbol(std::string_view symbol);

  // False, with the object unchanged, when the account has no stored closing.
  [[nodiscard]] virtual bool Restore(ZEB& store);
  // False for an unknown account other than kNoAccount, and when the write fails.
  [[nodiscard]] virtual bool Store(ZEB& store) const;

 private:
  AcctRef m_account;
};

// Removes an account's bank and card closings along with the account.
FR_RET_ENUM StatementClosingFixRecord(FixRecordBatch& batch, ZEB& store);

}  // namespace zentor
