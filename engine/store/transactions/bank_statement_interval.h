#pragma once

#include <cstdint>
#include <span>

#include "engine/core/eb_types.h"
#include "engine/store/tools/fix_record.h"
#include "engine/store/transactions/account_status.h"
#include "platform/ofx/values/oe_date_time.h"
#include "platform/ofx/values/oe_precision_integer.h"

namespace zentor {

class AppIO;
class ZEB;

// An account's statement header: when it was last downloaded and is next due, and the balances and counts of
// that download. Each account has one record, which Store rewrites whole.
class BankStatementInterval {
 public:
  static constexpr uint16_t kNoSequenceNumber = 0xFFFF;

  explicit BankStatementInterval(AcctRef account) : m_account(account) {}
  virtual ~BankStatementInterval() = default;

  // False when the account has no stored interval; the object is then unchanged.
  [[nodiscard]] bool Restore(ZEB& store);
  // False for an unknown account, for a last count that its 16 bits cannot hold, and when the write fails.
  [[nodiscard]] bool Store(ZEB& store) const;

  OEDateTime GetLastAccessedDate() const { return m_last_accessed; }
  void SetLastAccessedDate(const OEDateTime& date) { m_last_accessed = date; }
  // When the next download is due.
  OEDateTime GetNextOnlineDate() const { return m_next_online; }
  void SetNextOnlineDate(const OEDateTime& date) { m_next_online = date; }
  // Where the next statement request starts.
  OEDateTime GetNextRequestDate() const { return m_next_request; }
  void SetNextRequestDate(const OEDateTime& date) { m_next_request = date; }
  OEDateTime GetLedgerBalanceDate() const { return m_ledger_balance_date; }
  void SetLedgerBalanceDate(const OEDateTime& date) { m_ledger_balance_date = date; }
  OEDateTime GetAvailBalanceDate() const { return m_avail_balance_date; }
  void SetAvailBalanceDate(const OEDateTime& date) { m_avail_balance_date = date; }

  OEPrecisionInteger GetLedgerBalance() const { return m_ledger_balance; }
  void SetLedgerBalance(const OEPrecisionInteger& amount) { m_ledger_balance = amount; }
  // The ledger balance before the last card-statement file was applied.
  OEPrecisionInteger GetAmountTag7() const { return m_previous_ledger_balance; }
  void SetAmountTag7(const OEPrecisionInteger& amount) { m_previous_ledger_balance = amount; }
  OEPrecisionInteger GetAvailBalance() const { return m_avail_balance; }
  void SetAvailBalance(const OEPrecisionInteger& amount) { m_avail_balance = amount; }
  OEPrecisionInteger GetFinanceCharges() const { return m_finance_charges; }
  void SetFinanceCharges(const OEPrecisionInteger& amount) { m_finance_charges = amount; }

  EBAccountStatus GetAccountStatus() const { return m_account_status; }
  void SetAccountStatus(EBAccountStatus status) { m_account_status = status; }
  int GetLastNumTx() const { return m_last_num_tx; }
  void SetLastNumTx(int count) { m_last_num_tx = count; }
  uint32_t GetTotalNumTx() const { return m_total_num_tx; }
  void SetTotalNumTx(uint32_t count) { m_total_num_tx = count; }
  // Of the last RPX statement line.
  uint16_t GetSequenceNumber() const { return m_sequence_number; }
  void SetSequenceNumber(uint16_t number) { m_sequence_number = number; }
  bool GetStatementDeleted() const { return m_statement_deleted; }
  void SetStatementDeleted(bool deleted) { m_statement_deleted = deleted; }

  // Applies the items of a record's body, of the present layout or the older one.
  void ReadBody(std::span<const uint8_t> body);

  // False, with nothing written, for a record of another type.
  static bool DumpRec(RecordType type, std::span<const uint8_t> body, AppIO& out);
  static FR_RET_ENUM FixRecord(FixRecordBatch& batch, ZEB& store);

 private:
  AcctRef m_account;
  OEDateTime m_last_accessed;
  OEDateTime m_next_online;
  OEDateTime m_ledger_balance_date;
  OEDateTime m_avail_balance_date;
  OEDateTime m_next_request;
  OEPrecisionInteger m_ledger_balance;
  OEPrecisionInteger m_previous_ledger_balance;
  OEPrecisionInteger m_avail_balance;
  OEPrecisionInteger m_finance_charges;
  EBAccountStatus m_account_status = EBAccountStatus::kOpen;
  int m_last_num_tx = 0;
  uint32_t m_total_num_tx = 0;
  uint16_t m_sequence_number = 0;
  bool m_statement_deleted = false;
};

}  // namespace zentor
