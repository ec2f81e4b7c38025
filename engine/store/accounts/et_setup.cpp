/*
 * Loads the stored account set-ups into a list, edits them there and writes them back with a
 * summary of counts. Edits touch only memory until a save, except that removing an account deletes
 * its records at once. A save writes entries marked as changed, or the whole list when
 * m_save_needed is set, and then clears out former keys for accounts in m_rekeyed. The cache is
 * refreshed last, so it reflects what reached the store. The free functions at the end wrap this
 * sequence for a single account.
 */
#include "engine/store/accounts/et_setup.h"

#include <algorithm>
#include <set>

#include "engine/core/account_fields.h"
#include "engine/host/app_class.h"
#include "engine/host/app_util.h"
#include "engine/host/globals.h"
#include "engine/store/accounts/account_records.h"
#include "engine/store/accounts/setup_record.h"
#include "engine/store/accounts/zeb_bank.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

// These numbers are written into the stored summary, so changing one changes the stored format.
enum class SummaryTag : uint16_t {
  kBankName = 102,
  kEntryCount = 106,
  kAccountCount = 114,
  kBankCount = 115,
  kBillPayCount = 116,
  kBankOnlineCount = 117,
  kBID = 122,
};

// Counts the whole list, not just the entries being written. The sets count each bank and account
// once: three entries for two accounts at one bank give 3 entries, 2 accounts and 1 bank.
void WriteCounts(const std::vector<AcctSetupInfo>& entries, TagBuff& summary) {
  std::set<BID> banks;
  std::set<AcctRef> accounts;
  uint16_t bill_pay = 0;
  uint16_t bank_online = 0;
  for (const AcctSetupInfo& entry : entries) {
    banks.insert(entry.bid);
    accounts.insert(entry.acct_ref);
    if (entry.bill_pay_bid != kNoBID) ++bill_pay;
    if (entry.bank_online) ++bank_online;
  }
  summary.Write(SummaryTag::kEntryCount, static_cast<uint16_t>(entries.size()));
  summary.Write(SummaryTag::kBankCount, static_cast<uint16_t>(banks.size()));
  summary.Write(SummaryTag::kAccountCount, static_cast<uint16_t>(accounts.size()));
  summary.Write(SummaryTag::kBillPayCount, bill_pay);
  summary.Write(SummaryTag::kBankOnlineCount, bank_online);
}

RecordQuery SetupRecordsOf(AcctRef account) {
  return {RecordType::kAccountSetup, ToRecordId(account)};
}

// The record under `key` is the one just written and is kept. Stops at the first failed deletion,
// which may leave some former records in place.
bool DeleteUnderOtherKeys(ZEB& store, AcctRef account, std::string_view key) {
  for (const StoredRecord& record : store.Walk(SetupRecordsOf(account))) {
    if (record.name.key != key && !store.DeleteCurrentRecord()) return false;
  }
  return true;
}

}  // namespace

// The result is dropped, so a store that cannot be opened and one without accounts both leave an
// empty list.
EtSetup::EtSetup() {
  ReadAcctInfo();
}

void EtSetup::InitPrivateData() {
  m_entries.clear();
  m_rekeyed.clear();
  m_last_edited = -1;
  m_save_needed = false;
}

bool EtSetup::InitAcctEntries() {
  // Loading appends, so without this the entries would be in the list twice. It also forgets
  // unsaved edits and pending key changes.
  InitPrivateData();
  return ReadAcctInfo();
}

bool EtSetup::ReadAcctInfo() {
  const auto store = TheAppClass().NewZEBBank();
  if (!store) return false;
  for (const StoredRecord& record : store->Walk(RecordType::kAccountSetup)) {
    // Each added entry becomes the last edited one, so after loading that is the final record
    // read.
    AddAcctEntry(store->ReadAcctSetupInfo(static_cast<AcctRef>(record.name.id), record.body));
  }
  return !m_entries.empty();
}

AcctSetupInfo* EtSetup::GetAcctEntry(int index) {
  return HasEntry(index) ? &m_entries[index] : nullptr;
}

AcctSetupInfo* EtSetup::GetLastEditedEntry() {
  return GetAcctEntry(m_last_edited);
}

// Compares BIDs, not names, and gives the first entry of that bank.
AcctSetupInfo* EtSetup::GetMatchingEntry(std::string_view bank_name) {
  const BID bid = EBCache::MapBankNameToBID(bank_name);
  for (AcctSetupInfo& entry : m_entries) {
    if (entry.bid == bid) return &entry;
  }
  return nullptr;
}

// An account may have several entries; this gives the first.
std::optional<int> EtSetup::FindAcctEntry(AcctRef account) const {
  for (int i = 0; i < GetNumAcctEntries(); ++i) {
    if (m_entries[i].acct_ref == account) return i;
  }
  return std::nullopt;
}

// The entry itself is counted, so a valid index gives at least 1.
int EtSetup::AcctEntryCount(int index) const {
  if (!HasEntry(index)) return 0;
  const auto same_bank = [bid = m_entries[index].bid](const AcctSetupInfo& entry) {
    return entry.bid == bid;
  };
  return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(), same_bank));
}

void EtSetup::AddAcctEntry(const AcctSetupInfo& info) {
  m_last_edited = GetNumAcctEntries();
  m_entries.push_back(info);
}

bool EtSetup::ModifyAcctEntry(int index, const AcctSetupInfo& info) {
  if (!HasEntry(index)) return false;
  m_entries[index] = info;
  // Set after the copy, so the entry is saved whatever flag the caller passed.
  m_entries[index].changed = true;
  m_last_edited = index;
  return true;
}

bool EtSetup::ModifyAcctEntry(const AcctSetupInfo& info, bool delete_record) {
  const AcctRef account = info.acct_ref;
  const auto index = FindAcctEntry(account);
  if (!index || !ModifyAcctEntry(*index, info)) return false;
  if (delete_record) {
    // The account's further entries stand for the records that are to go.
    const auto further = [account](const AcctSetupInfo& entry) { return entry.acct_ref == account; };
    // Starts after the replaced entry, so that one stays. In a list A, B, A, changing A keeps the
    // first A and B and drops the last.
    m_entries.erase(std::remove_if(m_entries.begin() + *index + 1, m_entries.end(), further),
                    m_entries.end());
    m_rekeyed.push_back(account);
  }
  return true;
}

std::optional<AcctRef> EtSetup::RemoveAcctEntry(int index) {
  if (!HasEntry(index)) return std::nullopt;
  const AcctRef account = m_entries[index].acct_ref;
  const auto store = TheAppClass().NewZEBBank();
  // The store comes first: if deletion fails, the list keeps its entries.
  if (!store || !DeleteAllRecords(*store, SetupRecordsOf(account))) return std::nullopt;
  std::erase_if(m_entries, [account](const AcctSetupInfo& entry) { return entry.acct_ref == account; });
  // Gives -1 for an emptied list, which GetLastEditedEntry answers with null.
  m_last_edited = GetNumAcctEntries() - 1;
  return account;
}

bool EtSetup::SetBankNameForBrandIDAccts(BID bid, std::string_view name) {
  bool any_changed = false;
  for (AcctSetupInfo& entry : m_entries) {
    const bool same = SameBankName(entry.bank_name, name, kMaxBankNameLength, NameComparison::kByHost);
    if (entry.bid != bid || same) continue;
    entry.bank_name = Cut(name, kMaxBankNameLength);
    // The entries' own flags are not set; m_save_needed makes the next save write them all.
    any_changed = m_save_needed = true;
  }
  return any_changed;
}

bool EtSetup::SetBrokerIDForBrandIDAccts(BID bid, std::string_view broker_id) {
  // Cut before comparing, so an overlong ID that matches a stored one once cut is not taken as a
  // change.
  broker_id = Cut(broker_id, kMaxBrokerIdLength);
  bool any_changed = false;
  bool all_moved = true;
  for (AcctSetupInfo& entry : m_entries) {
    if (entry.bid != bid || entry.broker_id == broker_id) continue;
    if (entry.account_type == EBAccountType::kInvestment) {
      // Must come before the entry gets the new ID, because the records are found through the old
      // one. A failure is noted, and the other accounts still go on.
      if (!UpgradeInvDescriptorsWithBrokerID(entry, broker_id)) all_moved = false;
      m_rekeyed.push_back(entry.acct_ref);
    }
    entry.broker_id = broker_id;
    any_changed = true;
  }
  // With nothing changed there is no save and the result is false. A failed move does not prevent
  // the save, but it makes the result false.
  return any_changed && SaveAllAndRefresh() && all_moved;
}

bool EtSetup::SaveAcctInfo() {
  const auto store = TheAppClass().NewZEBBank();
  if (!store) return false;
  TagBuff summary;
  bool all_written = true;
  for (const AcctSetupInfo& entry : m_entries) {
    if (!entry.changed && !m_save_needed) continue;
    // Bank names and BIDs go into the summary only for entries written in this save, while the
    // counts below cover the whole list.
    if (WriteEntry(*store, entry)) {
      summary.Write(SummaryTag::kBankName, entry.bank_name);
      summary.Write(SummaryTag::kBID, entry.bid);
    } else {
      all_written = false;
    }
  }
  WriteCounts(m_entries, summary);
  // The summary is saved even if an entry failed, since all_written is tested after it.
  return store->Save({RecordType::kAccountSetupSummary}, summary, ZEB_SEARCH_METHOD::kReplaceByType) &&
         all_written;
}

bool EtSetup::WriteEntry(ZEBBank& store, const AcctSetupInfo& entry) const {
  TagBuff body;
  const auto descriptor = EbWriteAccount(entry, body, /*fid=*/0);
  if (!descriptor) return false;
  const std::string key = ProtectAcctRefString(store, *descriptor, RecordType::kAccountSetup);
  const RecordName name{RecordType::kAccountSetup, ToRecordId(entry.acct_ref), key};
  // The new record is written before the former ones are deleted, so a failed write leaves the
  // account its old record.
  if (!store.Save(name, body, ZEB_SEARCH_METHOD::kReplaceByKey)) return false;
  const bool rekeyed = std::find(m_rekeyed.begin(), m_rekeyed.end(), entry.acct_ref) != m_rekeyed.end();
  return !rekeyed || DeleteUnderOtherKeys(store, entry.acct_ref, key);
}

bool EtSetup::SaveAndRefresh() {
  const bool saved = SaveAcctInfo();
  // Done even after a failed save, as some entries may have been written.
  RefreshCache();
  return saved;
}

bool EtSetup::SaveAllAndRefresh() {
  m_save_needed = true;
  return SaveAndRefresh();
}

std::optional<std::string> EtSetup::EbWriteAccount(const AcctSetupInfo& info, TagBuff& body, FID fid) {
  // The body and the reference string are both made from the fitted copy, so they agree on the
  // field values.
  const AcctSetupInfo fitted = FitToFields(info);
  ZEB cipher;
  WriteSetupRecord(fitted, body, cipher);
  if (!body.IsIntact()) return std::nullopt;
  return AcctRefStringOf(fitted, fid != 0 ? fid : EBCache::MapBankNameToFID(fitted.bank_name));
}

bool EbAddAccount(const AcctSetupInfo& info) {
  AcctSetupInfo entry = info;
  // Without the flag, the save would pass over the new entry.
  entry.changed = true;
  EtSetup setup;
  setup.AddAcctEntry(entry);
  return setup.SaveAndRefresh();
}

bool EbModifyAccount(const AcctSetupInfo& info, bool delete_record) {
  EtSetup setup;
  // An unknown account gives false and nothing is saved.
  return setup.ModifyAcctEntry(info, delete_record) && setup.SaveAndRefresh();
}

// Reads the store directly, so unsaved edits in an EtSetup are not seen. Without a store the
// answer is the same as for an unknown account.
std::optional<AcctSetupInfo> EbGetAccount(AcctRef account) {
  const auto store = TheAppClass().NewZEBBank();
  return store ? store->GetAcctSetupInfo(account) : std::nullopt;
}

}  // namespace zentor
