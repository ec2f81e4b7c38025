// Moving an account's records when the FID or the broker ID in their keys changes.
#include "engine/host/app_util.h"
#include "engine/host/globals.h"
#include "engine/store/accounts/account_records.h"
#include "engine/store/accounts/et_setup.h"
#include "engine/store/accounts/setup_record.h"
#include "engine/store/cache/eb_cache.h"

namespace zentor {
namespace {

constexpr int kBankStoreKind = 1;
// This version kept an investment account's broker ID in place of its routing number.
constexpr int kVersionWithoutBrokerIDs = 6;
// Files above this version are left alone: UpgradeZEBVersion reports success for version 9 without
// reading an account.
constexpr int kLastVersionWithOldFIDs = 8;

// One bank was given another BID, and with it another FID.
constexpr std::string_view kRenumberedBankName = "mbanx";
// The pair is used in two ways: wrapped in a BID it is compared with and stored in the entry, and
// as a bare FID it goes into the key texts.
constexpr FID kRenumberedBankOldNumber = 6101;
constexpr FID kRenumberedBankNewNumber = 1;

// The types without a name are the host's own.
constexpr RecordType kBankAccountTypes[] = {RecordType::kStatementInterval, RecordType::kAccountSetup,
                                            RecordType{960}};
constexpr RecordType kInvestmentTypes[] = {RecordType{1005}, RecordType{1006},          RecordType{964},
                                           RecordType{967},  RecordType::kAccountSetup, RecordType{960}};
constexpr RecordType kDownloadTypes[] = {RecordType::kTransaction, RecordType::kTransactionCorrection,
                                         RecordType::kStatementInterval, RecordType::kDownloadSources};

// Each record is written under its new key before the old one goes.
bool UpgradeDescriptors(std::string_view old_text, std::string_view new_text,
                        std::span<const RecordType> types) {
  // Equal texts would give equal old and new keys, and the delete below would then be aimed at the
  // record just written.
  if (TheAppUtil().CompareText(old_text, new_text) == 0) return true;
  ZEB store;
  for (const RecordType type : types) {
    const std::string old_key = ProtectAcctRefString(store, old_text, type);
    const std::string new_key = ProtectAcctRefString(store, new_text, type);
    // A failure here or below ends the run at once, and nothing is rolled back: types handled
    // earlier in the loop stay under their new keys.
    if (old_key.empty()) return false;
    for (const StoredRecord& record : store.LoadAll({type, kAnyId, old_key, KeyMatch::kPrefix})) {
      // Only the prefix is exchanged. If old_key is "AB" and new_key is "CDE", a record keyed
      // "AB7" moves to "CDE7", so whatever follows the account part survives, as does the record's
      // ID.
      const RecordName moved{type, record.name.id, new_key + record.name.key.substr(old_key.size())};
      // An account has one set-up record, which may have been written under its new key already.
      const auto method =
          type == RecordType::kAccountSetup ? ZEB_SEARCH_METHOD::kReplaceByKey : ZEB_SEARCH_METHOD::kAdd;
      if (!store.PutRecord(moved, record.body, method)) return false;
      if (!store.DeleteRecord({type, record.name.id, record.name.key})) return false;
    }
  }
  return true;
}

}  // namespace

// Version 6 runs both steps, versions 5 and 7 only UpgradeFIDs, and another kind of store succeeds
// untouched. Broker IDs have to be saved first: UpgradeFIDs makes an EtSetup of its own, and
// AcctRefStringOf builds an investment account's key text from broker_id.
bool EtSetup::UpgradeZEBVersion(int kind, int old_version) {
  if (kind != kBankStoreKind || old_version > kLastVersionWithOldFIDs) return true;
  if (old_version == kVersionWithoutBrokerIDs && !UpgradeBrokerIDs()) return false;
  return UpgradeFIDs(old_version);
}

bool EtSetup::UpgradeBrokerIDs() {
  EtSetup setup;
  for (AcctSetupInfo& entry : setup.m_entries) {
    if (entry.account_type != EBAccountType::kInvestment) continue;
    entry.broker_id = entry.routing_number;
    setup.m_rekeyed.push_back(entry.acct_ref);
  }
  // With no investment account there is nothing to save, which counts as success.
  return setup.m_rekeyed.empty() || setup.SaveAllAndRefresh();
}

// An investment account in a file of version 6 to 8 has its records under FID 0 and moves to the
// FID of its BID. An investment account in an earlier file gets only the test for the renumbered
// bank, like the other account types.
bool EtSetup::UpgradeFIDs(int old_version) {
  EtSetup setup;
  bool all_moved = true;
  for (AcctSetupInfo& entry : setup.m_entries) {
    if (entry.account_type == EBAccountType::kInvestment && old_version >= kVersionWithoutBrokerIDs) {
      const FID fid = EBCache::MapBIDToFID(entry.bid);
      // A BID without an FID moves no records and is no failure, but the account still joins
      // m_rekeyed below.
      if (fid != 0 && !UpgradeDescriptorsWithFID(entry, /*old_fid=*/0, fid)) all_moved = false;
    } else if (entry.bank_name == kRenumberedBankName && entry.bid == BID{kRenumberedBankOldNumber}) {
      entry.bid = BID{kRenumberedBankNewNumber};
      if (!UpgradeDescriptorsWithFID(entry, kRenumberedBankOldNumber, kRenumberedBankNewNumber)) {
        all_moved = false;
      }
    } else {
      continue;
    }
    setup.m_rekeyed.push_back(entry.acct_ref);
  }
  // The save comes first in the condition, so the entries are written even when some account's
  // records failed to move. The result is then still false.
  return setup.m_rekeyed.empty() || (setup.SaveAllAndRefresh() && all_moved);
}

// Both texts come from the same entry and differ in the FID alone, so the entry's broker ID or
// routing number must already be the one used in the stored keys.
bool EtSetup::UpgradeDescriptorsWithFID(const AcctSetupInfo& entry, FID old_fid, FID new_fid) {
  if (new_fid == 0 || new_fid == old_fid) return false;
  const std::string old_text = AcctRefStringOf(entry, old_fid);
  const std::string new_text = AcctRefStringOf(entry, new_fid);
  if (entry.account_type == EBAccountType::kInvestment) {
    return UpgradeDescriptors(old_text, new_text, kInvestmentTypes);
  }
  return UpgradeDescriptors(old_text, new_text, kBankAccountTypes);
}

bool EtSetup::UpgradeInvDescriptorsWithBrokerID(const AcctSetupInfo& entry, std::string_view broker_id) {
  if (entry.account_type != EBAccountType::kInvestment) return false;
  // The old text comes from the cache, so this has to run while the cache still holds the account
  // under its former broker ID.
  const auto old_text = EBCache::InvAcctRefToString(entry.acct_ref);
  const auto bank = EBCache::AcctRefToBank(entry.acct_ref);
  if (!old_text || !bank) return false;
  const std::string new_text =
      EBCache::MakeInvAcctRefString(bank->fid, broker_id, entry.account_type, entry.account_number);
  // The download records are tried only once the first group has moved completely.
  return UpgradeDescriptors(*old_text, new_text, kInvestmentTypes) &&
         UpgradeDescriptors(*old_text, new_text, kDownloadTypes);
}

}  // namespace zentor
