/*
 * Serves the records kept for each online account: its set-up, statement interval, card closing
 * and provider-change mark, along with transfers from older files. Lists are built by Enumerate,
 * which reads every set-up record and leaves it to a small function to merge each into the result.
 * Single settings are changed by rewriting one item of the set-up record, while interval values
 * are changed by restoring the interval, altering it and storing it again. Methods that pass their
 * account through OrCurrent accept kCurrentAccount, which needs an earlier SetCurrentAcct.
 */
#include "engine/store/accounts/zeb_bank.h"

#include <algorithm>

#include "engine/core/conversions.h"
#include "engine/directory/branding/ol_brand_list.h"
#include "engine/host/app_class.h"
#include "engine/host/app_file_class.h"
#include "engine/host/conn_log.h"
#include "engine/store/accounts/account_records.h"
#include "engine/store/accounts/setup_record.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/transactions/bank_statement_interval.h"
#include "engine/store/transactions/cc_statement_closing.h"
#include "engine/store/transactions/trans_list.h"

namespace zentor {
namespace {

// This institution stands at the end of every list.
constexpr BID kListedLastBID{11002};

// These numbers overlap those of SetupTag, where 101 is the account name, so a tag means something
// only together with its record type.
enum class TransferTag : uint16_t {
  kToAccount = 101,
  kFromAccount = 102,
  kAmount = 103,
  kDateSent = 104,
  kStatus = 105,
  kID = 106,
  kDateRecorded = 107,
};

// The modem flag is set for each access kind except kOther.
AcctInfoListItem AccountItemOf(const AcctSetupInfo& info) {
  return {.acct_ref = info.acct_ref,
          .account_number = info.account_number,
          .account_type = info.account_type,
          .bank_name = info.bank_name,
          .routing_number = info.routing_number,
          .ssn = info.ssn,
          .bill_pay_bid = info.bill_pay_bid,
          .bank_online = info.bank_online,
          .invest_online = info.invest_online,
          .modem = info.access_kind != AcctAccessKind::kOther,
          .recon_style = info.recon_style,
          .linked_cash_account = info.linked_cash_account,
          .account_name = info.account_name,
          .bid = info.bid,
          .time_stamp = info.time_stamp,
          .connection_type = info.connection_type,
          .broker_id = info.broker_id,
          .tp_account_id = info.tp_account_id,
          .setup_word = info.setup_word,
          .no_cash_tx_download = info.no_cash_tx_download};
}

// The two counts start from a truth value, 0 or 1, so the account that opens a bank's item is
// already counted in it. The routing number, user ID and broker ID are also that account's;
// CountAtBank only adds to the counts for later ones.
BankInfoListItem BankItemOf(const AcctSetupInfo& info) {
  return {.bank_account = info.bank_account,
          .bank_name = info.bank_name,
          .routing_number = info.routing_number,
          .ssn = info.ssn,
          .bill_pay_accounts = info.bill_pay_bid != kNoBID,
          .bank_online_accounts = info.bank_online,
          .bid = info.bid,
          .broker_id = info.broker_id};
}

// Hands each set-up record to `take`, by account reference, until the list is full. The store keeps them in
// the order of their keys, which rests on the data folder's own key; requests and summaries must not.
template <typename Item, typename Take>
std::vector<Item> Enumerate(ZEBBank& store, size_t max, std::string_view what, Take take) {
  // All records are read before any is taken, because the order by account reference is known only
  // after the whole walk. The limit therefore bounds the items returned, not the records read.
  std::vector<AcctSetupInfo> records;
  for (const StoredRecord& record : store.Walk(RecordType::kAccountSetup)) {
    records.push_back(store.ReadAcctSetupInfo(static_cast<AcctRef>(record.name.id), record.body));
  }
  // Records with the same reference keep the store's order among themselves, which decides between
  // equal time stamps in KeepNewest.
  std::stable_sort(records.begin(), records.end(),
                   [](const AcctSetupInfo& a, const AcctSetupInfo& b) { return a.acct_ref < b.acct_ref; });

  std::vector<Item> items;
  for (const AcctSetupInfo& info : records) {
    // The limit counts items, not records. With a limit of 2 and records for accounts 1, 1 and 2,
    // the first two share an item, so all three are taken.
    if (items.size() >= max) {
      ConnLog(LogLevel::kError, "The limit of {} {} is reached; further account records are ignored", max,
              what);
      break;
    }
    take(items, info);
  }
  return items;
}

// Keeps one item for each account. A later record replaces the held one, in the same place, only
// if its stamp is strictly greater: 80 replaces 50, but a second 80 does not replace the first.
template <typename Item>
void KeepNewest(std::vector<Item>& items, Item item) {
  const auto held = std::find_if(items.begin(), items.end(),
                                 [&](const Item& other) { return other.acct_ref == item.acct_ref; });
  if (held == items.end()) {
    items.push_back(std::move(item));
  } else if (item.time_stamp > held->time_stamp) {
    *held = std::move(item);
  }
}

// Banks are told apart by BID alone, so two spellings of a name under one BID share an item, and
// so do all accounts with kNoBID.
void CountAtBank(std::vector<BankInfoListItem>& banks, const AcctSetupInfo& info) {
  for (BankInfoListItem& bank : banks) {
    if (bank.bid != info.bid) continue;
    if (info.bill_pay_bid == bank.bid) ++bank.bill_pay_accounts;
    if (info.bank_online) ++bank.bank_online_accounts;
    return;
  }
  banks.push_back(BankItemOf(info));
}

template <typename Item>
std::vector<Item> InListOrder(std::vector<Item> items) {
  // The item changes places with the one at the end, and nothing else moves: A, L, B, C becomes A,
  // C, B, L when L is the listed-last bank. In an empty list the search ends at rend, so back() is
  // not called.
  const auto last =
      std::find_if(items.rbegin(), items.rend(), [](const Item& item) { return item.bid == kListedLastBID; });
  if (last != items.rend() && last != items.rbegin()) std::swap(*last, items.back());
  return items;
}

// Reads one item without parsing or decrypting the rest of the record. A missing record and a
// missing item give the same nullopt, so callers cannot tell them apart.
template <typename Value>
std::optional<Value> ReadSetupItem(ZEB& store, AcctRef account, SetupTag tag) {
  const auto record = LoadAccountRecord(store, account, RecordType::kAccountSetup);
  const auto item = record ? record->Items().Find(tag) : std::nullopt;
  if (!item) return std::nullopt;
  return item->template Get<Value>();
}

// The value goes out as a 16-bit number, as in WriteSetupRecord. `missing` settles whether a
// record without the tag gains the item.
template <typename Value>
bool WriteSetupItem(ZEB& store, AcctRef account, SetupTag tag, Value value, MissingItem missing) {
  const auto record = LoadAccountRecord(store, account, RecordType::kAccountSetup);
  return record && RewriteItem(store, *record, tag, static_cast<int16_t>(value), missing);
}

// The host's factory may return no object, and that is treated like an interval that is not
// stored.
std::unique_ptr<BankStatementInterval> StoredInterval(ZEB& store, AcctRef account) {
  auto interval = TheAppClass().NewBankStatementInterval(account);
  return interval && interval->Restore(store) ? std::move(interval) : nullptr;
}

// Restores the whole interval before changing it, so that the values not being set are stored
// again as they were. An account without an interval is refused; none is created for it.
template <typename Change>
bool ChangeInterval(ZEB& store, AcctRef account, Change change) {
  const auto interval = StoredInterval(store, account);
  if (!interval) return false;
  change(*interval);
  return interval->Store(store);
}

// Goes through the virtual GetCreditCardClosing, so a subclass that overrides it also changes the
// three date queries built on this.
std::optional<CCStatementClosing> StoredClosing(ZEBBank& store, AcctRef account) {
  CCStatementClosing closing(account);
  if (!store.GetCreditCardClosing(account, closing)) return std::nullopt;
  return closing;
}

// Asks the brand entry of the account's present BID how its old provider was reached. A bank
// without a brand entry counts as not OFX.
bool FormerProviderSpokeOFX(AcctRef account) {
  const BID bid = EBCache::AcctRefToBID(account);
  const OlBrandDetails* details = OlBrandList::TheOlBrandList().GetBrandDetails(bid);
  return details != nullptr && details->GetOldVarnRPXFlag() == OEVarnRPXFlag::kOfx;
}

}  // namespace

std::optional<AcctSetupInfo> ZEBBank::GetAcctSetupInfo(AcctRef account) {
  // An account for which no key can be made ends here with nullopt, and the store is not searched.
  const auto key = AccountRecordKey(*this, account, RecordType::kAccountSetup);
  const auto record = key ? Load({RecordType::kAccountSetup, ToRecordId(account), key}) : std::nullopt;
  if (!record) return std::nullopt;
  return ReadAcctSetupInfo(account, record->body);
}

// The store passes itself as the cipher, since it is the one that decrypts the personal fields.
AcctSetupInfo ZEBBank::ReadAcctSetupInfo(AcctRef account, std::span<const uint8_t> body) {
  return ReadSetupRecord(account, TagItems(body), this);
}

AcctSetupInfo ZEBBank::ReadOldAcctSetupInfo(AcctRef account, std::span<const uint8_t> body) {
  return ReadSetupRecord(account, TagItems(body), /*cipher=*/nullptr);
}

std::vector<AcctInfoListItem> ZEBBank::EnumAccountList(size_t max) {
  const auto take = [](auto& items, const AcctSetupInfo& info) { KeepNewest(items, AccountItemOf(info)); };
  // The last place is settled only after merging, when the list has its final length.
  return InListOrder(Enumerate<AcctInfoListItem>(*this, max, "accounts", take));
}

std::vector<AcctNameListItem> ZEBBank::EnumAccountList(std::string_view bank_name, size_t max) {
  // The name is mapped once, before the walk. Accounts of other banks are skipped without adding
  // an item, so they use up none of `max`.
  const BankHandle bank = EBCache::MapBankNameToHandle(bank_name);
  return Enumerate<AcctNameListItem>(*this, max, "accounts", [bank](auto& items, const AcctSetupInfo& info) {
    if (bank != kNoBankHandle && !EBCache::MatchBankName(bank, info.bank_name)) return;
    KeepNewest(items, AcctNameListItem{info.acct_ref, info.account_name, info.time_stamp});
  });
}

std::vector<BankInfoListItem> ZEBBank::EnumBankList(size_t max) {
  return InListOrder(Enumerate<BankInfoListItem>(*this, max, "banks", CountAtBank));
}

std::optional<EBReconStyle> ZEBBank::GetAcctReconType(AcctRef account) {
  const auto style = ReadSetupItem<EBReconStyle>(*this, account, SetupTag::kReconStyle);
  if (!style) return std::nullopt;
  // The same correction is made as in ReadSetupRecord, so reading this one item and reading the
  // whole record give the same style.
  return KnownReconStyle(*style);
}

EBUpdateRegState ZEBBank::GetUpdateRegState(AcctRef account) {
  return ReadSetupItem<EBUpdateRegState>(*this, account, SetupTag::kUpdateState)
      .value_or(EBUpdateRegState::kNone);
}

bool ZEBBank::SetAcctReconType(AcctRef account, EBReconStyle style) {
  return WriteSetupItem(*this, account, SetupTag::kReconStyle, style, MissingItem::kLeaveOut);
}

bool ZEBBank::SetUpdateRegState(AcctRef account, EBUpdateRegState state) {
  return WriteSetupItem(*this, account, SetupTag::kUpdateState, state, MissingItem::kAppend);
}

bool ZEBBank::SetAcctRegistration(EBAcctStatus status, AcctRef account) {
  return WriteSetupItem(*this, account, SetupTag::kRegistrationStatus, status, MissingItem::kLeaveOut);
}

std::optional<ZEBAcctData> ZEBBank::GetAcctInfo(AcctRef account) {
  // After SetCurrentAcct(3), a call with 255 reads account 3. Without that call 255 stands for
  // itself, because m_current_account starts as kCurrentAccount.
  const auto interval = StoredInterval(*this, OrCurrent(account));
  if (!interval) return std::nullopt;
  return ZEBAcctData{.last_num_tx = static_cast<uint16_t>(interval->GetLastNumTx()),
                     .ledger_balance = CentsOrZero(interval->GetLedgerBalance()),
                     .previous_ledger_balance = interval->GetAmountTag7().GetOESLong(),
                     .available_balance = CentsOrZero(interval->GetAvailBalance()),
                     .ledger_balance_date = OEDateTimeToDate(interval->GetLedgerBalanceDate()),
                     .last_accessed_date = OEDateTimeToDate(interval->GetLastAccessedDate()),
                     .next_online_date = OEDateTimeToDate(interval->GetNextOnlineDate()),
                     .sequence_number = interval->GetSequenceNumber(),
                     .account_status = interval->GetAccountStatus(),
                     .total_num_tx = static_cast<int32_t>(interval->GetTotalNumTx()),
                     .statement_deleted = interval->GetStatementDeleted()};
}

// The account is used as given, without OrCurrent, so callers must pass a real reference here.
std::optional<int64_t> ZEBBank::GetNextRequestDate(AcctRef account) {
  const auto interval = StoredInterval(*this, account);
  if (!interval) return std::nullopt;
  const auto date = OEDateTimeToTime(interval->GetNextRequestDate());
  // An interval without a date gives 0, and so does a changed provider whose predecessor spoke
  // OFX, even though a date is stored. Nullopt is left for an account without an interval.
  if (!date || (HasStatementSPChanged(account) && FormerProviderSpokeOFX(account))) return 0;
  return date;
}

bool ZEBBank::SetAcctNewNumTx(int16_t count, AcctRef account) {
  return ChangeInterval(*this, OrCurrent(account), [=](auto& interval) { interval.SetLastNumTx(count); });
}

bool ZEBBank::SetAcctNewTotalNumTxs(int32_t count, AcctRef account) {
  return ChangeInterval(*this, OrCurrent(account), [=](auto& interval) { interval.SetTotalNumTx(count); });
}

bool ZEBBank::SetAcctStmtDeleted(bool deleted, AcctRef account) {
  return ChangeInterval(*this, OrCurrent(account),
                        [=](auto& interval) { interval.SetStatementDeleted(deleted); });
}

bool ZEBBank::SetLastSequenceNum(AcctRef account, uint16_t number) {
  return ChangeInterval(*this, OrCurrent(account),
                        [=](auto& interval) { interval.SetSequenceNumber(number); });
}

// The caller's object is given the account and initialized before the restore, so it has been
// altered even when the result is false.
bool ZEBBank::GetCreditCardClosing(AcctRef account, CCStatementClosing& closing) {
  closing.SetAcctRef(account);
  closing.Initialize();
  return closing.Restore(*this);
}

bool ZEBBank::WriteCreditCardClosing(const CCStatementClosing& closing) {
  return closing.Store(*this);
}

bool ZEBBank::SetCreditCardPaymentFlag(AcctRef account, bool payment_made) {
  return CCStatementClosing::StorePaymentMade(*this, account, payment_made);
}

std::optional<ONLINE_DATE_TYPE> ZEBBank::GetLastStatementDate(AcctRef account) {
  const auto closing = StoredClosing(*this, account);
  // A stored closing decides the answer, whatever its date; the host is asked only when there is
  // none.
  return closing ? OEDateTimeToDate(closing->GetDateTimeClose())
                 : TheAppFileClass().GetLastStatementDate(account);
}

std::optional<ONLINE_DATE_TYPE> ZEBBank::GetNextStatementDate(AcctRef account) {
  const auto closing = StoredClosing(*this, account);
  if (!closing) return std::nullopt;
  return OEDateTimeToDate(closing->GetDateTimeNext());
}

std::optional<int64_t> ZEBBank::GetNextDownloadDate(AcctRef account) {
  const auto closing = StoredClosing(*this, account);
  if (!closing) return std::nullopt;
  // A closing without a next cycle gives 0, which callers must keep apart from the nullopt of an
  // account without a closing.
  return OEDateTimeToTime(closing->GetDateTimeNextCycle()).value_or(0);
}

bool ZEBBank::HasStatementSPChanged(AcctRef account) {
  // The mark has an empty body: that the record exists is all it says.
  return LoadAccountRecord(*this, account, RecordType::kStatementSPChangeMark).has_value();
}

bool ZEBBank::SetStatementSPChanged(AcctRef account, bool changed) {
  constexpr RecordType kMark = RecordType::kStatementSPChangeMark;
  const auto key = AccountRecordKey(*this, account, kMark);
  if (!key) return false;
  // Clearing removes every mark under the account's key, whatever its ID.
  if (!changed) return DeleteAllRecords(*this, {kMark, kAnyId, key});
  // The search comes first because kAdd is not a replacing write; setting the mark twice leaves
  // the first record in place and still returns true.
  return FindRecord({kMark, kAnyId, key}) || PutRecord({kMark, kAnyId, *key}, {}, ZEB_SEARCH_METHOD::kAdd);
}

bool ZEBBank::WriteStatementDetail(AcctRef account, TransList& list) {
  return list.Write(*this, account);
}

std::optional<FundsTransferInfo> ZEBBank::GetTransferInfo(uint16_t id) {
  // Transfers are found by record ID alone, with no account key.
  const auto record = Load({RecordType::kTransferInfo, id});
  if (!record) return std::nullopt;
  // The buffer borrows the record's bytes, so `record` has to stay alive until the parse is done.
  // The result holds plain values and outlives both.
  TagBuff body(record->body, BytesUse::kBorrow);
  return TagBuffToTFInfo(body);
}

// Accounts are stored as reference strings and are turned into references through the cache. A
// transfer lacking either item keeps kAccountNotFound for it, and unknown tags are skipped.
FundsTransferInfo ZEBBank::TagBuffToTFInfo(TagBuff& body) {
  FundsTransferInfo transfer;
  for (const TagItem& item : body.Items()) {
    switch (item.Tag<TransferTag>()) {
      case TransferTag::kToAccount: transfer.to_account = EBCache::StringToAcctRef(item.Text()); break;
      case TransferTag::kFromAccount: transfer.from_account = EBCache::StringToAcctRef(item.Text()); break;
      case TransferTag::kAmount: item.Read(transfer.amount); break;
      case TransferTag::kDateSent: item.Read(transfer.date_sent); break;
      case TransferTag::kStatus: item.Read(transfer.status); break;
      case TransferTag::kID: item.Read(transfer.id); break;
      case TransferTag::kDateRecorded: item.Read(transfer.date_recorded); break;
    }
  }
  return transfer;
}

void ZEBBank::DumpZebAcctHeader(AcctRef account) {
  // The result is dropped on purpose; the call only runs the read, which is virtual and can be
  // observed by a subclass.
  GetAcctInfo(account);
}

void ZEBBank::DumpZebAcctSetup(AcctRef account) {
  GetAcctSetupInfo(account);
}

// The download-source key continues after the account part, hence the prefix match; the two old
// card types use the default match. Other types are answered with kNotMine and left untouched.
FR_RET_ENUM ZEBBank::FixRecord(FixRecordBatch& batch, ZEB& store) {
  // Which roads have delivered an account's transactions is kept under the account and its mask.
  if (batch.type == RecordType::kDownloadSources) return FixAccountRecord(batch, store, KeyMatch::kPrefix);
  const bool mine = batch.type == RecordType::kOldCardInfo || batch.type == RecordType::kOldCardCycle;
  return mine ? FixAccountRecord(batch, store) : FR_RET_ENUM::kNotMine;
}

}  // namespace zentor
