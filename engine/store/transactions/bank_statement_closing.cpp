#include "engine/store/transactions/bank_statement_closing.h"

#include "engine/store/accounts/account_records.h"
#include "engine/store/transactions/closing_items.h"

namespace zentor {
namespace {

using Form = ClosingItem::Form;

constexpr RecordType kType = RecordType::kBankClosing;

constexpr ClosingItem kLayout[] = {
    {2, OETagID::kDtOpen, Form::kDate},      {3, OETagID::kDtClose, Form::kDate},
    {4, OETagID::kDtNext, Form::kDate},      {12, OETagID::kDtPostStart, Form::kDate},
    {13, OETagID::kDtPostEnd, Form::kDate},  {16, OETagID::kCurRate, Form::kAmount},
    {5, OETagID::kBalOpen, Form::kAmount},   {6, OETagID::kBalClose, Form::kAmount},
    {7, OETagID::kBalMin, Form::kAmount},    {8, OETagID::kDepAndCredit, Form::kAmount},
    {9, OETagID::kChkAndDeb, Form::kAmount}, {10, OETagID::kTotalFees, Form::kAmount},
    {11, OETagID::kTotalInt, Form::kAmount}, {1, OETagID::kFitId, Form::kText},
    {14, OETagID::kMktgInfo, Form::kText},   {15, OETagID::kCurSym, Form::kText},
};

std::optional<std::string> KeyOf(ZEB& store, AcctRef account) {
  return account == kNoAccount ? ProtectAcctRefString(store, "", kType)
                               : AccountRecordKey(store, account, kType);
}

}  // namespace

void BankStatementClosing::SetCurrencyRate(const OEPrecisionInteger& rate) {
  ProvideCurrency(*this).SetCurrencyRate(rate);
}

void BankStatementClosing::SetCurrencySymbol(std::string_view symbol) {
  ProvideCurrency(*this).SetCurrencySymbol(symbol);
}

bool BankStatementClosing::Restore(ZEB& store) {
  const auto key = KeyOf(store, m_account);
  const auto record = key ? store.Load({kType, kAnyId, key}) : std::nullopt;
  if (!record) return false;
  for (const TagItem& item : record->Items()) ReadClosingItem(*this, kLayout, item);
  return true;
}

bool BankStatementClosing::Store(ZEB& store) const {
  TagBuff body;
  WriteClosingItems(*this, kLayout, body);
  const auto key = KeyOf(store, m_account);
  return key && store.Save({kType, kAnyId, *key}, body, ZEB_SEARCH_METHOD::kReplaceByKey);
}

FR_RET_ENUM StatementClosingFixRecord(FixRecordBatch& batch, ZEB& store) {
  const bool mine = batch.type == kType || batch.type == RecordType::kCardClosing;
  return mine ? FixAccountRecord(batch, store) : FR_RET_ENUM::kNotMine;
}

}  // namespace zentor
