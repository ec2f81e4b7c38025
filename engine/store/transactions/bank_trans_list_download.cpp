// Storing a download without its duplicates.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>

#include "engine/host/app_class.h"
#include "engine/host/app_ui.h"
#include "engine/host/globals.h"
#include "engine/store/accounts/zeb_bank.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/transactions/bank_statement_interval.h"
#include "engine/store/transactions/bank_trans_list.h"
#include "engine/store/transactions/duplicate_indexes.h"
#include "engine/store/transactions/tran_data_source.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

std::string ParticularsOf(const BankTrans& transaction) {
  return transaction.Particulars(transaction.GetSignedAmount());
}

// What the particulars say but the day.
std::string_view AmountOfParticulars(std::string_view particulars) {
  return particulars.substr(std::min(particulars.find(' '), particulars.size()));
}

bool WithinRedating(ONLINE_DATE_TYPE a, ONLINE_DATE_TYPE b) {
  using namespace std::chrono;
  const auto day = [](ONLINE_DATE_TYPE date) {
    return sys_days{year{YearOf(date)} / month{static_cast<unsigned>(MonthOf(date))} /
                    std::chrono::day{static_cast<unsigned>(DayOf(date))}};
  };
  return std::abs((day(a) - day(b)).count()) <= kRedatedWithinDays;
}

// Only a FITID that is a whole sequence number can be replaced by one without being confused with another.
void ConvertFITIDToSequenceNumber(BankTrans& transaction) {
  const auto number = ParseNumber(Trim(transaction.GetFITId()));
  if (!number || *number < 1 || *number > std::numeric_limits<uint16_t>::max()) return;
  transaction.SetSeqNumber(static_cast<uint16_t>(*number));
  transaction.SetFITId("");
}

// What `note` makes of the records that share the identity's key, which are read only the first time.
template <typename Notes, typename Note>
Notes& NotesOnKey(ZEB& store, const TransKeys& keys, const TransIdentity& identity,
                  std::unordered_map<std::string, Notes>& by_key, Note note) {
  const auto [notes, is_new] = by_key.try_emplace(keys.Exact(TxMatchValue::kNew, identity));
  if (!is_new) return notes->second;
  for (const TxMatchValue state : kStoredTxStates) {
    for (const StoredRecord& record : store.Walk(keys.At(state, identity))) note(notes->second, record);
  }
  return notes->second;
}

}  // namespace

std::optional<ONLINE_DATE_TYPE> DaysAway(ONLINE_DATE_TYPE date, int days) {
  using namespace std::chrono;
  const year_month_day day{year{YearOf(date)}, month{static_cast<unsigned>(MonthOf(date))},
                           std::chrono::day{static_cast<unsigned>(DayOf(date))}};
  if (date == kNoDate || !day.ok()) return std::nullopt;
  const year_month_day moved{sys_days{day} + std::chrono::days{days}};
  const int moved_year = static_cast<int>(moved.year());
  if (moved_year < ExpandYear(90) || moved_year > ExpandYear(89)) return std::nullopt;
  return PackDate(moved_year, static_cast<int>(static_cast<unsigned>(moved.month())),
                  static_cast<int>(static_cast<unsigned>(moved.day())));
}

// Every road marks its source before it stores, so that what another road brought is met in the same run.
bool BankTransList::MarkSource(ZEB& store) {
  if (GetNumTrans() == 0 || m_account == kNoAccount) return true;
  if (TranDataSource(m_account, store).MarkSource(m_source, store)) return true;
  m_store_failed = true;
  return false;
}

int BankTransList::AddToStorage(ZEBBank& store) {
  if (!MarkSource(store)) return 0;
  std::unique_ptr<BankTransList> previous;
  if (store.HasStatementSPChanged(m_account)) {
    const auto interval = TheAppClass().NewBankStatementInterval(m_account);
    m_statement_date = interval && interval->Restore(store) ? interval->GetLedgerBalanceDate() : OEDateTime();
    previous = TheAppClass().NewBankTransList(m_account);
    if (previous) previous->ReadTransactionsFromStorage(store, /*new_only=*/false);
  }
  const int stored = AddToStorage(store, previous.get());
  if (previous && !m_store_failed && !store.SetStatementSPChanged(m_account, false)) m_store_failed = true;
  return stored;
}

const TransKeys* BankTransList::BeginStoring(ZEB& store) {
  m_newly_stored = 0;
  m_findings = {};
  m_stored_fitids.clear();
  m_complete_in_memory = true;
  m_keys.reset();
  const TransKeys* keys = Keys(store);
  m_store_failed = keys == nullptr && GetNumTrans() > 0;
  return keys;
}

int BankTransList::AddToStorage(ZEB& store, BankTransList* previous) {
  const TransKeys* keys = BeginStoring(store);
  if (keys == nullptr) return 0;

  m_download = std::make_unique<Download>();
  m_download->account_was_empty = !store.FindRecord(keys->Under(TxMatchValue::kAny));
  for (int& position = m_download->position; position < GetNumTrans(); ++position) {
    BankTrans* transaction = GetDownloadedTrans(position);
    if (transaction == nullptr) {
      m_store_failed = true;
      break;
    }
    StoreIfNew(store, *transaction, previous);
    TheAppUI().ProgressTick();
  }
  if (!m_store_failed && !ApplyCorrections(store)) m_store_failed = true;
  if (!m_store_failed && !RenameFormerProviders(store)) m_store_failed = true;
  m_download.reset();
  if (!m_store_failed) CountOtherSourcesTwins(store);
  return m_newly_stored;
}

// What another road delivered already counts as a duplicate. It is stored all the same: the match is only by
// day, amount and check number, or by FITID, and a wrong one must not lose a transaction. A list shows such a
// pair once, each of the other road's transactions answering for one of this road's on its day. So the
// transactions that this road stored before on the days of those added take their twins first, and only
// what is left answers for an added one.
void BankTransList::CountOtherSourcesTwins(ZEB& store) {
  if (!HasOtherSources(store)) return;
  // Each added one by its key after the day and its likeness, under the day of its key.
  std::unordered_map<ONLINE_DATE_TYPE, MatchPool> added;
  std::unordered_set<ONLINE_DATE_TYPE> days;
  const auto described = [](std::string_view after_day, const BankTrans& transaction) {
    return fmt::format("{}\n{}", after_day, transaction.Likeness());
  };
  for (int i = 0; i < GetNumTrans(); ++i) {
    const BankTrans& item = *GetDownloadedTrans(i);
    if (item.IsDuplicate()) continue;
    const TransIdentity identity = item.Identity();
    added[identity.posted].Add(described(m_keys->AfterDay(identity), item));
    days.insert(OEDateTimeToDate(item.ListedDay()));
  }
  // Older records without a posting date are keyed to no day, and listed by their own.
  std::vector<ONLINE_DATE_TYPE> keyed(days.begin(), days.end());
  if (!days.contains(kNoDate)) keyed.push_back(kNoDate);
  ZEB walked;  // The questions move the store's position.
  for (const ONLINE_DATE_TYPE day : keyed) {
    const TransIdentity under{.source = m_source, .posted = day};
    const size_t day_length = m_keys->Prefix(TxMatchValue::kNew, under).size();
    for (const TxMatchValue state : kStoredTxStates) {
      for (const StoredRecord& record : walked.Walk(m_keys->Under(state, under))) {
        const BankTrans stored(m_account, record.body);
        if (!days.contains(OEDateTimeToDate(stored.ListedDay())) ||
            added[day].Take(described(std::string_view(record.name.key).substr(day_length), stored))) {
          continue;
        }
        std::ignore = IsTranStoredForOtherSrc(store, stored);
      }
    }
  }
  for (int i = 0; i < GetNumTrans(); ++i) {
    BankTrans& item = *GetDownloadedTrans(i);
    if (item.IsDuplicate() || !IsTranStoredForOtherSrc(store, item)) continue;
    item.MarkDuplicate(true);
    ++m_findings.duplicates;
    --m_newly_stored;
  }
}

int BankTransList::AddToStorage(ZEB& store) {
  return AddToStorage(store, /*previous=*/nullptr);
}

int BankTransList::AddEveryTransactionToStorage(ZEB& store) {
  const TransKeys* keys = BeginStoring(store);
  if (keys != nullptr && !MarkSource(store)) return 0;
  for (int i = 0; keys != nullptr && !m_store_failed && i < GetNumTrans(); ++i) {
    BankTrans* transaction = GetDownloadedTrans(i);
    if (transaction == nullptr) {
      m_store_failed = true;
      break;
    }
    transaction->SetTxSource(m_source);
    transaction->SetAcctRef(m_account);
    transaction->SetDownloadFlag(true);
    if (transaction->Store(store, *keys)) {
      ++m_newly_stored;
    } else {
      m_store_failed = true;
    }
    TheAppUI().ProgressTick();
  }
  return m_newly_stored;
}

void BankTransList::StoreIfNew(ZEB& store, BankTrans& transaction, BankTransList* previous) {
  transaction.SetTxSource(m_source);
  transaction.SetAcctRef(m_account);
  transaction.SetDownloadFlag(true);
  transaction.SetServerAddress(EBCache::GetAddressContextForProcessingOFX());
  if (IsCorrection(transaction)) {
    // It is applied once the whole download is stored.
    transaction.MarkDuplicate(true);
  } else if (const bool stored = DoesTransExist(store, transaction, previous);
             stored || WasCorrected(store, transaction)) {
    transaction.MarkDuplicate(true);
    // One that is left out is told as such, and is no duplicate of what the user has.
    if (LosesToNamesake(store, transaction) && !IsCorrected(transaction)) {
      m_findings.fitid_conflicts.push_back({transaction.GetFITId().Str(), transaction.GetDateTimePosted(),
                                            transaction.GetTransactionAmount()});
      return;
    }
    ++m_findings.duplicates;
    if (!stored && !MayBeCorrectedOriginal(store, transaction)) {
      m_findings.corrected_fitids_again.push_back({transaction.GetFITId().Str(),
                                                   transaction.GetDateTimePosted(),
                                                   transaction.GetTransactionAmount()});
    }
  } else if (transaction.Store(store, *m_keys)) {
    ++m_newly_stored;
    NoteStored(store, transaction);
  } else {
    m_store_failed = true;
  }
}

bool BankTransList::DoesTransExist(ZEB& store, BankTrans& transaction, BankTransList* previous) {
  if (m_rpx_over_ofx) ConvertFITIDToSequenceNumber(transaction);
  if (previous != nullptr) return IsTransFromOldSP(*previous, transaction);
  const bool numbered = transaction.GetSeqNumber() != BankTrans::SequenceNumNil;
  return numbered ? IsSeqNumStored(store, transaction) : IsFITIDStored(store, transaction);
}

bool BankTransList::IsFITIDStored(ZEB& store, const BankTrans& transaction) {
  const TransIdentity identity = transaction.Identity();
  if (identity.fitid.empty()) return IsAnonymousStored(store, transaction);
  if (IsRepeatedLater(transaction, IdentityField::kFITID) ||
      (IsFITIDStoredInDB(store, identity.fitid, identity.posted, identity.source) &&
       IsFITIDOfSameServer(store, transaction))) {
    return true;
  }
  Download alone;
  return (!m_download || !m_download->account_was_empty) &&
         (IsStoredUndated(store, transaction) ||
          IsStoredWithOtherFITID(store, transaction, m_download ? *m_download : alone));
}

// A FITID stored from another server's statement names another transaction: the new one is met by its day
// and amount. Records stored without an address keep their FITIDs.
bool BankTransList::IsFITIDOfSameServer(ZEB& store, const BankTrans& transaction) {
  const std::string& address = transaction.GetServerAddress();
  if (address.empty()) return true;
  const TransIdentity identity = transaction.Identity();
  for (const TxMatchValue state : kStoredTxStates) {
    for (const StoredRecord& record : store.Walk(m_keys->At(state, identity))) {
      if (!BankTrans::MatchesFITID(identity.fitid, record.Items())) continue;
      const std::string_view given_by = BankTrans::ServerAddressOf(record.Items());
      if (given_by.empty() || given_by == address) return true;
    }
  }
  return false;
}

// Older records without a posting date are keyed to no day, and listed by their own.
bool BankTransList::IsStoredUndated(ZEB& store, const BankTrans& transaction) {
  const TransIdentity identity = transaction.Identity();
  const TransIdentity undated{.source = identity.source, .posted = kNoDate, .fitid = identity.fitid};
  if (identity.posted == kNoDate || !IsKeyStored(store, undated)) return false;
  for (const TxMatchValue state : kStoredTxStates) {
    for (const StoredRecord& record : store.Walk(m_keys->At(state, undated))) {
      const BankTrans stored(m_account, record.body);
      if (stored.GetFITId() == identity.fitid && OEDateTimeToDate(stored.ListedDay()) == identity.posted) {
        return true;
      }
    }
  }
  return false;
}

bool BankTransList::IsSeqNumStored(ZEB& store, const BankTrans& transaction) {
  const TransIdentity identity = transaction.Identity();
  return IsRepeatedLater(transaction, IdentityField::kSequenceNumber) ||
         IsSeqNumStoredInDB(store, identity.sequence_number, identity.posted, identity.source);
}

bool BankTransList::IsSeqNumStoredInDB(ZEB& store, uint16_t number, ONLINE_DATE_TYPE date,
                                       SessionDataSrc source) {
  return IsKeyStored(store, {.source = source, .posted = date, .sequence_number = number});
}

bool BankTransList::IsFITIDStoredInDB(ZEB& store, std::string_view fitid, ONLINE_DATE_TYPE date,
                                      SessionDataSrc source) {
  // A download stores only the last of its equal FITIDs, so it never meets one of its own.
  if (m_download && m_download->account_was_empty) return false;
  return BankTrans::LongFITID(fitid, m_account) ? IsLongFITIDStoredInDB(store, fitid, date, source)
                                                : IsShortFITIDStoredInDB(store, fitid, date, source);
}

bool BankTransList::IsShortFITIDStoredInDB(ZEB& store, std::string_view fitid, ONLINE_DATE_TYPE date,
                                           SessionDataSrc source) {
  return IsKeyStored(store, {.source = source, .posted = date, .fitid = fitid});
}

bool BankTransList::IsLongFITIDStoredInDB(ZEB& store, std::string_view fitid, ONLINE_DATE_TYPE date,
                                          SessionDataSrc source) {
  const TransKeys* keys = Keys(store);
  if (keys == nullptr) return false;
  Download alone;
  const auto note = [](auto& fitids, const StoredRecord& record) {
    fitids.emplace(BankTrans::FITIDOf(record.Items()));
  };
  return NotesOnKey(store, *keys, {source, date, fitid}, (m_download ? *m_download : alone).long_fitids, note)
      .contains(std::string(fitid));
}

bool BankTransList::IsAnonymousStored(ZEB& store, const BankTrans& transaction) {
  const TransKeys* keys = Keys(store);
  if (keys == nullptr) return false;
  Download alone;
  const auto note = [this](MatchPool& pool, const StoredRecord& record) {
    pool.Add(BankTrans(m_account, record.body).Likeness());
  };
  Download& download = m_download ? *m_download : alone;
  if (NotesOnKey(store, *keys, transaction.Identity(), download.anonymous, note)
          .Take(transaction.Likeness())) {
    return true;
  }
  return IsStoredWithOtherFITID(store, transaction, download);
}

// The bank may leave out the FITID that it gave the transaction before, or give one where it gave none, and
// the transaction is then met as another road's would be.
bool BankTransList::IsStoredWithOtherFITID(ZEB& store, const BankTrans& transaction, Download& download) {
  const TransKeys* keys = Keys(store);
  if (keys == nullptr) return false;
  const TransIdentity day{.source = transaction.GetTxSource(), .posted = transaction.Identity().posted};
  const auto [found, is_new] = download.on_day.try_emplace(keys->Exact(TxMatchValue::kNew, day));
  Download::ParticularsOnDay& on_day = found->second;
  if (is_new) {
    // Older records without a posting date are keyed to no day, and listed by their own.
    for (const ONLINE_DATE_TYPE keyed : {day.posted, kNoDate}) {
      for (const TxMatchValue state : kStoredTxStates) {
        for (const StoredRecord& record : store.Walk(keys->Under(state, {day.source, keyed}))) {
          const BankTrans stored(m_account, record.body);
          if (stored.GetSeqNumber() != BankTrans::SequenceNumNil ||
              OEDateTimeToDate(stored.ListedDay()) != day.posted) {
            continue;
          }
          (stored.GetFITId().IsEmpty() ? on_day.unnamed : on_day.named).Add(ParticularsOf(stored));
        }
      }
      if (day.posted == kNoDate) break;
    }
  }
  return (transaction.GetFITId().IsEmpty() ? on_day.named : on_day.unnamed).Take(ParticularsOf(transaction));
}

// A download asks about many transactions of each day, so it reads each day's keys once. It stores only the
// last of its equal keys, so it never asks about one that it has added.
bool BankTransList::IsKeyStored(ZEB& store, const TransIdentity& identity) {
  const TransKeys* keys = Keys(store);
  if (keys == nullptr) return false;
  if (!m_download || identity.posted == TransIdentity::kAnyDate) return keys->Find(store, identity);

  return StoredOnDay(store, identity).keys_after_day.contains(keys->AfterDay(identity));
}

// A download asks about many days around each of its transactions, so a day is found by its number.
const BankTransList::StoredDay& BankTransList::StoredOnDay(ZEB& store, const TransIdentity& identity) {
  const TransIdentity day{.source = identity.source, .posted = identity.posted};
  const auto [found, is_new] = m_download->days.try_emplace(
      static_cast<uint32_t>(ToNumber(identity.source)) << 16 | ToNumber(identity.posted));
  StoredDay& stored = found->second;
  if (!is_new) return stored;
  const size_t day_length = m_keys->Prefix(TxMatchValue::kNew, day).size();
  for (const TxMatchValue state : kStoredTxStates) {
    for (const StoredRecord& record : store.Walk(m_keys->Under(state, day))) {
      stored.keys_after_day.insert(record.name.key.substr(day_length));
      const std::string_view corrected = BankTrans::CorrectedFITIDOf(record.Items());
      if (!corrected.empty()) stored.replaced.emplace(corrected);
    }
  }
  return stored;
}

std::string BankTransList::ValueOf(const BankTrans& transaction, IdentityField field) {
  switch (field) {
    case IdentityField::kFITID: return transaction.GetFITId().Str();
    case IdentityField::kSequenceNumber: return std::to_string(transaction.GetSeqNumber());
    case IdentityField::kSequenceString: return transaction.GetSeqString();
  }
  return {};
}

bool BankTransList::IsRepeatedLater(const BankTrans& transaction, IdentityField field) {
  if (&transaction == m_current.get()) return false;
  const std::string value = ValueOf(transaction, field);
  if (m_download && &transaction == GetDownloadedTrans(m_download->position)) {
    auto& last_positions = m_download->last_positions[ToNumber(field)];
    if (!last_positions) {
      last_positions.emplace(GetNumTrans());
      for (int i = m_download->position; i < GetNumTrans(); ++i) {
        const BankTrans* item = GetDownloadedTrans(i);
        if (item != nullptr && !IsCorrection(*item)) (*last_positions)[ValueOf(*item, field)] = i;
      }
    }
    const auto last = last_positions->find(value);
    return last != last_positions->end() && last->second > m_download->position;
  }

  bool passed = false;
  for (int i = 0; i < GetNumTrans(); ++i) {
    const BankTrans* item = GetTrans(i);
    if (passed && item != nullptr && !IsCorrection(*item) && ValueOf(*item, field) == value) return true;
    passed = passed || item == &transaction;
  }
  return false;
}

// The new provider's statements go on bringing what the former one delivered, under FITIDs of its own, so
// the stored transaction that one is found to be takes its FITID. Without a balance of the former
// provider's, such as after a conversion, each transaction is compared.
bool BankTransList::IsTransFromOldSP(BankTransList& previous, const BankTrans& transaction) {
  Download alone;
  Download& download = m_download ? *m_download : alone;
  auto& delivered = download.former_provider;
  if (!delivered) {
    delivered.emplace();
    for (int i = 0; i < previous.GetNumTrans(); ++i) {
      // What other roads brought is met as theirs.
      BankTrans* item = previous.GetTrans(i);
      if (item != nullptr && item->GetTxSource() == m_source)
        (*delivered)[ParticularsOf(*item)].push_back(item);
    }
  }
  const auto same = delivered->find(ParticularsOf(transaction));
  if (same != delivered->end() && !same->second.empty()) {
    BankTrans* stored = same->second.back();
    same->second.pop_back();
    const std::string_view fitid = transaction.GetFITId();
    if (!fitid.empty() && stored->GetFITId() != fitid &&
        stored->GetSeqNumber() == BankTrans::SequenceNumNil) {
      download.renamed.emplace_back(stored, std::string(fitid));
    }
    return true;
  }
  return m_statement_date.IsValidDate() && transaction.GetDateTimePosted() < m_statement_date;
}

// A record's FITID is part of its key, so the record is written again.
bool BankTransList::RenameFormerProviders(ZEB& store) {
  for (auto& [stored, fitid] : m_download->renamed) {
    if (!stored->Delete(store, *m_keys)) return false;
    stored->SetFITId(fitid);
    if (!stored->Store(store, *m_keys)) return false;
  }
  return true;
}

bool BankTransList::HasOtherSources(ZEB& store) {
  if (!m_other_sources) {
    const TranDataSource delivered(m_account, store);
    m_other_sources = std::make_unique<OtherSources>();
    for (const SessionDataSrc source : kEverySessionDataSrc) {
      if (delivered.GetCount() > 1 && source != m_source && delivered.HasSource(source)) {
        m_other_sources->sources.push_back(source);
      }
    }
  }
  return !m_other_sources->sources.empty();
}

bool BankTransList::IsTranStoredForOtherSrc(ZEB& store, const BankTrans& transaction) {
  if (!HasOtherSources(store)) return false;
  const ONLINE_DATE_TYPE day = OEDateTimeToDate(transaction.ListedDay());
  LoadOtherSources(store, day);
  const std::string particulars = ParticularsOf(transaction);
  const std::string fitid = transaction.GetFITId().Str();
  if (!fitid.empty() && day != kNoDate && IsFITIDOfOtherRoad(store, transaction, day, particulars))
    return true;
  if (!m_other_sources->transactions.Take(particulars)) return false;
  if (const auto named = m_other_sources->by_fitid.find(fitid); named != m_other_sources->by_fitid.end()) {
    const auto same = std::ranges::find(named->second, particulars, &OtherSources::Delivered::particulars);
    if (same != named->second.end()) named->second.erase(same);
  }
  return true;
}

// A bank gives one FITID to one transaction on every road, and may re-date it between them. Another
// amount under it within those days is told, unless the transaction is another road's by its particulars.
bool BankTransList::IsFITIDOfOtherRoad(ZEB& store, const BankTrans& transaction, ONLINE_DATE_TYPE day,
                                       const std::string& particulars) {
  for (int days = -kRedatedWithinDays; days <= kRedatedWithinDays; ++days) {
    if (const std::optional<ONLINE_DATE_TYPE> near = DaysAway(day, days)) LoadOtherSources(store, *near);
  }
  const auto named = m_other_sources->by_fitid.find(transaction.GetFITId().Str());
  if (named == m_other_sources->by_fitid.end()) return false;
  const std::string_view amount = AmountOfParticulars(particulars);
  bool other_amount = false;
  for (auto delivered = named->second.begin(); delivered != named->second.end(); ++delivered) {
    if (!WithinRedating(delivered->day, day)) continue;
    if (delivered->amount != amount) {
      other_amount = true;
    } else if (m_other_sources->transactions.Take(delivered->particulars)) {
      named->second.erase(delivered);
      return true;
    }
  }
  if (other_amount && !transaction.IsDuplicate() && !m_other_sources->transactions.Has(particulars)) {
    m_findings.fitids_with_other_amounts.push_back(
        {transaction.GetFITId().Str(), transaction.GetDateTimePosted(), transaction.GetTransactionAmount()});
  }
  return false;
}

void BankTransList::LoadOtherSources(ZEB& store, ONLINE_DATE_TYPE day) {
  const TransKeys* keys = Keys(store);
  if (keys == nullptr) return;
  const auto load = [&](ONLINE_DATE_TYPE keyed) {
    for (const SessionDataSrc source : m_other_sources->sources) {
      for (const TxMatchValue state : kStoredTxStates) {
        for (const StoredRecord& record : store.Walk(keys->Under(state, {source, keyed}))) {
          const BankTrans stored(m_account, record.body);
          std::string particulars = ParticularsOf(stored);
          const std::string fitid = stored.GetFITId().Str();
          if (!fitid.empty()) {
            m_other_sources->by_fitid[fitid].push_back(
                {.day = OEDateTimeToDate(stored.ListedDay()),
                 .particulars = particulars,
                 .amount = std::string(AmountOfParticulars(particulars))});
          }
          m_other_sources->transactions.Add(std::move(particulars));
        }
      }
    }
  };
  // Older records without a posting date are keyed to no day, and listed by their own.
  if (!m_other_sources->loaded_undated) {
    m_other_sources->loaded_undated = true;
    load(kNoDate);
  }
  if (day != kNoDate && m_other_sources->loaded_days.insert(day).second) load(day);
}

bool ZACBankTransList::IsFITIDStored(ZEB& store, const BankTrans& transaction) {
  const TransIdentity identity = transaction.Identity();
  return !identity.sequence_string.empty() &&
         (IsRepeatedLater(transaction, IdentityField::kSequenceString) ||
          IsFITIDStoredInDB(store, identity.sequence_string, identity.posted, identity.source));
}

bool ZACBankTransList::IsFITIDStoredInDB(ZEB& store, std::string_view sequence_string, ONLINE_DATE_TYPE date,
                                         SessionDataSrc source) {
  return IsKeyStored(store, {.source = source, .posted = date, .sequence_string = sequence_string});
}

}  // namespace zentor
