#include "engine/store/transactions/bank_statement_interval.h"

#include <utility>

#include <fmt/printf.h>

#include "engine/core/record_dump.h"
#include "engine/store/accounts/account_records.h"
#include "engine/store/transactions/old_items.h"

namespace zentor {
namespace {

constexpr RecordType kType = RecordType::kStatementInterval;

enum class IntervalTag : uint16_t {
  kLastAccessed = 1,
  kNextOnline = 2,
  kLedgerBalanceDate = 3,
  kAvailBalanceDate = 4,
  kNextRequest = 5,
  kLedgerBalance = 6,
  kPreviousLedgerBalance = 7,
  kAvailBalance = 8,
  kFinanceCharges = 9,
  kAccountStatus = 10,
  kLastNumTx = 11,
  kTotalNumTx = 12,
  kSequenceNumber = 13,
  kStatementDeleted = 14,

  kOldLastNumTx = 102,
  kOldLedgerBalance = 105,
  kOldLastAccessed = 107,
  kOldAccountStatus = 109,
  kOldNextOnline = 110,
  kOldBalanceDate = 119,
  kOldFinanceCharges = 120,
  kOldAvailBalance = 121,
  kOldSequenceNumber = 137,
  kOldPreviousLedgerBalance = 138,
  kOldTotalNumTx = 139,
  kOldNextRequest = 140,
};

void DumpDate(AppIO& out, const char* format, const OEDateTime& date) {
  if (date.IsValidDate()) LogPiece(out, fmt::sprintf(format, OEDateTimeToString(date)));
}

}  // namespace

bool BankStatementInterval::Restore(ZEB& store) {
  const auto record = LoadAccountRecord(store, m_account, kType);
  if (record) ReadBody(record->body);
  return record.has_value();
}

bool BankStatementInterval::Store(ZEB& store) const {
  if (!std::in_range<int16_t>(m_last_num_tx)) return false;
  TagBuff body;
  body.Write(IntervalTag::kLastAccessed, m_last_accessed);
  body.Write(IntervalTag::kNextOnline, m_next_online);
  body.Write(IntervalTag::kLedgerBalanceDate, m_ledger_balance_date);
  body.Write(IntervalTag::kAvailBalanceDate, m_avail_balance_date);
  body.Write(IntervalTag::kNextRequest, m_next_request);
  body.Write(IntervalTag::kLedgerBalance, m_ledger_balance);
  body.Write(IntervalTag::kPreviousLedgerBalance, m_previous_ledger_balance);
  body.Write(IntervalTag::kAvailBalance, m_avail_balance);
  body.Write(IntervalTag::kFinanceCharges, m_finance_charges);
  body.Write(IntervalTag::kAccountStatus, static_cast<int16_t>(m_account_status));
  body.Write(IntervalTag::kLastNumTx, static_cast<int16_t>(m_last_num_tx));
  body.Write(IntervalTag::kTotalNumTx, m_total_num_tx);
  body.Write(IntervalTag::kSequenceNumber, m_sequence_number);
  body.WriteFlag(IntervalTag::kStatementDeleted, m_statement_deleted);
  return SaveAccountRecord(store, m_account, kType, body);
}

void BankStatementInterval::ReadBody(std::span<const uint8_t> body) {
  for (const TagItem& item : TagItems(body)) {
    switch (item.Tag<IntervalTag>()) {
      case IntervalTag::kLastAccessed: item.Read(m_last_accessed); break;
      case IntervalTag::kNextOnline: item.Read(m_next_online); break;
      case IntervalTag::kLedgerBalanceDate: item.Read(m_ledger_balance_date); break;
      case IntervalTag::kAvailBalanceDate: item.Read(m_avail_balance_date); break;
      case IntervalTag::kNextRequest: item.Read(m_next_request); break;
      case IntervalTag::kLedgerBalance: item.Read(m_ledger_balance); break;
      case IntervalTag::kPreviousLedgerBalance: item.Read(m_previous_ledger_balance); break;
      case IntervalTag::kAvailBalance: item.Read(m_avail_balance); break;
      case IntervalTag::kFinanceCharges: item.Read(m_finance_charges); break;
      case IntervalTag::kStatementDeleted: item.Read(m_statement_deleted); break;
      case IntervalTag::kAccountStatus:
      case IntervalTag::kOldAccountStatus: item.Read(m_account_status); break;
      case IntervalTag::kLastNumTx:
      case IntervalTag::kOldLastNumTx: item.Read(m_last_num_tx); break;
      case IntervalTag::kTotalNumTx:
      case IntervalTag::kOldTotalNumTx: item.Read(m_total_num_tx); break;
      case IntervalTag::kSequenceNumber:
      case IntervalTag::kOldSequenceNumber: item.Read(m_sequence_number); break;
      case IntervalTag::kOldLastAccessed: m_last_accessed = PackedDateOf(item); break;
      case IntervalTag::kOldNextOnline: m_next_online = PackedDateOf(item); break;
      case IntervalTag::kOldBalanceDate:
        m_ledger_balance_date = m_avail_balance_date = PackedDateOf(item);
        break;
      case IntervalTag::kOldNextRequest: m_next_request = PackedDateOf(item); break;
      case IntervalTag::kOldLedgerBalance: m_ledger_balance = CentsOf(item); break;
      case IntervalTag::kOldPreviousLedgerBalance: m_previous_ledger_balance = CentsOf(item); break;
      case IntervalTag::kOldAvailBalance: m_avail_balance = CentsOf(item); break;
      case IntervalTag::kOldFinanceCharges: m_finance_charges = CentsOf(item); break;
    }
  }
}

bool BankStatementInterval::DumpRec(RecordType type, std::span<const uint8_t> body, AppIO& out) {
  if (type != kType) return false;
  BankStatementInterval interval(kNoAccount);
  interval.ReadBody(body);
  LogPiece(out, "\n   Bank Interval Header - ");
  DumpDate(out, "Last Accessed Date %s, ", interval.m_last_accessed);
  DumpDate(out, "Next Online Date %s, ", interval.m_next_online);
  LogPiece(out, "\n    ");
  DumpDate(out, "Next Request Date %s, ", interval.m_next_request);
  LogPiece(out, fmt::sprintf("Sequence Number %d, ", interval.m_sequence_number));
  LogPiece(out, "\n    ");
  LogPiece(out, fmt::sprintf("Last number of Tx %d, ", interval.m_last_num_tx));
  LogPiece(out, fmt::sprintf("Total number of Tx %d, ", interval.m_total_num_tx));
  LogPiece(out, "\n    ");
  LogPiece(out, fmt::sprintf("Account Status %d", ToNumber(interval.m_account_status)));
  return true;
}

FR_RET_ENUM BankStatementInterval::FixRecord(FixRecordBatch& batch, ZEB& store) {
  return batch.type == kType ? FixAccountRecord(batch, store) : FR_RET_ENUM::kNotMine;
}

}  // namespace zentor
