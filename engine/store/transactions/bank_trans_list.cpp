// A list's items and its stored records. Storing a download is in bank_trans_list_download.cpp.
#include "engine/store/transactions/bank_trans_list.h"

#include <algorithm>

#include "engine/host/app_class.h"
#include "engine/host/app_ui.h"
#include "engine/host/globals.h"
#include "engine/store/accounts/account_records.h"
#include "engine/store/accounts/zeb_bank.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/transactions/duplicate_indexes.h"
#include "engine/store/transactions/trans_corrections.h"
#include "platform/ofx/objects/oe_data_obj_factory.h"

namespace zentor {
namespace {

constexpr uint16_t kOFXVersion = 1;

bool IsRPXOverOFX(AcctRef account) {
  // The answer may differ between a bank's message sets, so the set asked about follows the kind
  // of account.
  const OETagID set = EBCache::IsAcctCreditCard(account) ? OETagID::kCreditCardMsgSet : OETagID::kBankMsgSet;
  return EBCache::IsBankRPXOFXForService(EBCache::MapBIDToHandle(EBCache::AcctRefToBID(account)), set);
}

}  // namespace

BankTransList::BankTransList(AcctRef account) : m_account(account), m_rpx_over_ofx(IsRPXOverOFX(account)) {}

BankTransList::~BankTransList() = default;

void BankTransList::SetAcctRef(AcctRef account) {
  m_account = account;
  // The keys belong to one account; Keys makes them for the new one on its next call.
  m_keys.reset();
  m_other_sources.reset();
}

const TransKeys* BankTransList::Keys(ZEB& store) {
  // Built on first use and kept. A failure is not kept, so an unknown account is tried again on
  // the next call. The pointer returned is good until SetAcctRef drops the keys.
  if (!m_keys) m_keys = TransKeys::For(store, m_account);
  return m_keys ? &*m_keys : nullptr;
}

int BankTransList::GetNumTrans() const {
  return m_list != nullptr ? static_cast<int>(m_list->GetNumTransactions()) : 0;
}

BankTrans* BankTransList::GetDownloadedTrans(int index) const {
  // An index out of range gives null, as does any index while there is no list.
  return index >= 0 && index < GetNumTrans() ? m_list->GetChild(index)->As<BankTrans>() : nullptr;
}

BankTrans* BankTransList::GetMinTrans(int index) const {
  BankTrans* transaction = GetDownloadedTrans(index);
  // The item is parsed on first access, and later calls stop at its read flag. With
  // m_complete_in_memory set, the fields are taken as they are.
  if (transaction != nullptr && !m_complete_in_memory) transaction->ConvertToMinInfo();
  return transaction;
}

BankTrans* BankTransList::GetTrans(int index) const {
  BankTrans* transaction = GetDownloadedTrans(index);
  if (transaction != nullptr && !m_complete_in_memory) transaction->ConvertFromTagBuff();
  return transaction;
}

void BankTransList::AllocList() {
  const OEDataObjFactory* factory = TheAppClass().GetOEDataObjFactory(kOFXVersion);
  // The host's factory chooses the list's class, and the default factory serves where the host has
  // none. m_own_list owns the result; m_list merely points at it.
  m_own_list = (factory != nullptr ? *factory : OEDataObjFactory::Default()).NewBankTransactionList();
  m_list = m_own_list.get();
}

void BankTransList::UseList(OEBankTransactionList* list) {
  // This destroys the list's own transactions, so the argument must not be that same list. A list
  // passed in is not owned here and must outlive its use.
  m_own_list.reset();
  m_list = list;
}

void BankTransList::ClearList() {
  UseList(nullptr);
  m_current.reset();
}

void BankTransList::AppendTrans(std::unique_ptr<BankTrans> transaction) {
  AddTrans(GetNumTrans(), std::move(transaction));
}

void BankTransList::AddTrans(int index, std::unique_ptr<BankTrans> transaction) {
  // Comes before the null test, so even a null transaction leaves an allocated, empty list behind.
  if (m_list == nullptr) AllocList();
  if (!transaction) return;
  // The OFX list only appends, so those that belong after the new one go round behind it.
  const int count = GetNumTrans();
  index = std::clamp(index, 0, count);
  m_list->AppendTransaction(std::move(transaction));
  // Adding X at 1 to A B C first gives A B C X. Moving the item at 1 to the end twice gives A C X
  // B and then A X B C. The index stays the same because each removal brings the next item to it.
  for (int i = index; i < count; ++i) m_list->AppendTransaction(m_list->DisconnectTransaction(index));
}

BankTrans* BankTransList::NewTransaction() {
  if (m_list == nullptr) AllocList();
  // A transaction begun earlier and not yet put into the list is discarded here. The new one stays
  // owned by m_current, and the pointer is null when the host makes none.
  m_current = TheAppClass().NewBankTrans(kNoAccount);
  return m_current.get();
}

bool BankTransList::PutCurrTrans() {
  if (!m_current) return false;
  // The move empties m_current, so a second call without NewTransaction between returns false.
  AppendTrans(std::move(m_current));
  return true;
}

// The SetCurr methods share this: they change the transaction that NewTransaction began, and
// return false when there is none.
template <typename Change>
bool BankTransList::ChangeCurrent(Change change) {
  if (m_current) change(*m_current);
  return m_current != nullptr;
}

bool BankTransList::SetCurrNumField(std::string_view check_number) {
  return ChangeCurrent([&](BankTrans& current) { current.SetCheckNum(check_number); });
}

bool BankTransList::SetCurrAmount(const OEPrecisionInteger& amount) {
  return ChangeCurrent([&](BankTrans& current) { current.SetTransactionAmount(amount); });
}

bool BankTransList::SetCurrSicCode(std::string_view code) {
  return ChangeCurrent([&](BankTrans& current) { current.SetSIC(code); });
}

bool BankTransList::SetCurrPostingDate(const OEDateTime& date) {
  return ChangeCurrent([&](BankTrans& current) { current.SetDateTimePosted(date); });
}

bool BankTransList::SetCurrTransDate(const OEDateTime& date) {
  return ChangeCurrent([&](BankTrans& current) { current.SetDateTimeUser(date); });
}

bool BankTransList::SetCurrTransType(EBStmtTransactionType type) {
  return ChangeCurrent([&](BankTrans& current) {
    // A generic type takes its meaning from the debit code, so SetCurrCrDbField has to come first;
    // until then the code is credit by default.
    current.SetTransactionType(MapRPXTxTypeToOE(type, current.GetDebitCredit()));
  });
}

bool BankTransList::SetCurrCrDbField(TxBankCode code) {
  return ChangeCurrent([&](BankTrans& current) { current.SetDebitCredit(code); });
}

bool BankTransList::SetCurrMemo(std::string_view memo) {
  return ChangeCurrent([&](BankTrans& current) { current.SetMemo(memo); });
}

bool BankTransList::SetCurrName(std::string_view name) {
  return ChangeCurrent([&](BankTrans& current) { current.SetName(name); });
}

bool BankTransList::SetCurrSeqNbr(uint16_t number) {
  return ChangeCurrent([&](BankTrans& current) { current.SetSeqNumber(number); });
}

bool BankTransList::SetCurrSeqStr(std::string_view text) {
  return ChangeCurrent([&](BankTrans& current) { current.SetSeqString(text); });
}

OEBankTxType BankTransList::MapRPXTxTypeToOE(EBStmtTransactionType type, TxBankCode code) const {
  if (!EBCache::AcctRefToAcctItem(m_account)) return OEBankTxType::kOther;
  // kGeneric is kept from the shared mapping, which would make it "other": with a debit code it
  // becomes kDebit. A kATM becomes kAtm whatever the code.
  if (type != EBStmtTransactionType::kGeneric) return MapRPXTxTypeToOEType(type);
  return code == TxBankCode::kCredit ? OEBankTxType::kCredit : OEBankTxType::kDebit;
}

bool BankTransList::ReadTransactionsFromStorage(ZEB& store, bool new_only, ONLINE_DATE_TYPE* earliest) {
  if (earliest != nullptr) *earliest = kNoDate;
  RecordQuery query{RecordType::kTransaction};
  // Without an account the query goes by record type alone, so it takes the transactions of every
  // account, new and processed.
  if (m_account != kNoAccount) {
    const TransKeys* keys = Keys(store);
    if (keys == nullptr) return false;
    query = keys->Under(new_only ? TxMatchValue::kNew : TxMatchValue::kAny);
  }

  // The list may hold items already, so success is judged by growth, and finding no record returns
  // false.
  const int count_before = GetNumTrans();
  OEDateTime first_date;
  for (const StoredRecord& record : store.Walk(query)) {
    BankTrans* transaction = NewTransaction();
    // What was read so far stays in the list and still counts as success.
    if (transaction == nullptr) break;
    // The account goes in before the parse, which needs it for an old record's debit text.
    transaction->SetAcctRef(m_account);
    transaction->SetTagBuff(record.body);
    transaction->ConvertToMinInfo();
    const OEDateTime date = transaction->GetDateTimeUser();
    if (date.IsValidDate() && (!first_date.IsValidDate() || date < first_date)) first_date = date;
    AppendTrans(std::move(m_current));
    TheAppUI().ProgressTick();
  }
  if (earliest != nullptr) *earliest = OEDateTimeToDate(first_date);
  return GetNumTrans() > count_before;
}

bool BankTransList::ReadNewTransactionsFromStorage(ZEB& store, ONLINE_DATE_TYPE* earliest) {
  return ReadTransactionsFromStorage(store, /*new_only=*/true, earliest);
}

bool BankTransList::UpdateTransactionsInStorage(int index) {
  const auto store = TheAppClass().NewZEBBank();
  if (!store) return false;
  const auto update = [&](int item) {
    // The full pass matters here: the record is rewritten from the fields, so a date available
    // left unread would be lost from it.
    BankTrans* transaction = GetTrans(item);
    return transaction != nullptr && UpdateOneTransaction(*store, *transaction);
  };
  // A negative index stands for the whole list.
  if (index >= 0) return update(index);

  bool all_updated = true;
  for (int i = 0; i < GetNumTrans(); ++i) {
    // One failure does not stop the remaining updates; it just makes the result false.
    if (!update(i)) all_updated = false;
  }
  return all_updated;
}

bool BankTransList::UpdateOneTransaction(ZEB& store, BankTrans& transaction) {
  // A transaction that the host has not accepted has nothing to save and counts as updated.
  if (!transaction.IsProcessed()) return true;
  // The cached keys fit this list's account alone. A transaction of another account makes its own
  // for the one call.
  const TransKeys* keys = transaction.GetAcctRef() == m_account ? Keys(store) : nullptr;
  return keys != nullptr ? transaction.Replace(store, *keys) : transaction.Replace(store);
}

bool BankTransList::DeleteTransactionFromStorage(int index) {
  BankTrans* transaction = GetTrans(index);
  const auto store = TheAppClass().NewZEBBank();
  // Removes the stored record; the item itself stays in the list.
  return transaction != nullptr && store && transaction->Delete(*store);
}

bool BankTransList::DumpRec(RecordType type, ByteSpan body, AppIO& out) {
  if (type == RecordType::kTransactionCorrection) return TransCorrections::DumpRec(type, body, out);
  if (type != RecordType::kTransaction) return false;
  // BankTrans::Dump prints neither the account nor the debit code, the field whose parsing may
  // depend on the account, so kNoAccount will do.
  const auto transaction = TheAppClass().NewBankTrans(kNoAccount);
  if (!transaction) return false;
  transaction->SetTagBuff({body.begin(), body.end()});
  transaction->Dump(out);
  return true;
}

FR_RET_ENUM BankTransList::FixRecord(FixRecordBatch& batch, ZEB& store) {
  if (batch.type == RecordType::kTransactionCorrection) return TransCorrections::FixRecord(batch, store);
  if (batch.type != RecordType::kTransaction) return FR_RET_ENUM::kNotMine;
  // Just the copying pass asks the transaction whether to keep the record; in the others its body
  // is not parsed here.
  if (batch.pass != FixPass::kCopy) return FixAccountRecord(batch, store, KeyMatch::kPrefix);
  const auto transaction = TheAppClass().NewBankTrans(batch.account);
  if (!transaction) return FR_RET_ENUM::kFailure;
  transaction->SetTagBuff({batch.body.begin(), batch.body.end()});
  // The virtual overload lets a host's subclass decide, while the base class keeps the record. The
  // body has been handed over but not parsed, so an override that needs the fields must convert
  // first.
  return transaction->MayBePurged() ? FR_RET_ENUM::kRemove : FR_RET_ENUM::kKeep;
}

}  // namespace zentor
