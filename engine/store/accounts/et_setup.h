// The working list in which online accounts are added, changed and removed.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/eb_types.h"
#include "engine/store/accounts/acct_setup_info.h"

namespace zentor {

class TagBuff;
class ZEB;
class ZEBBank;
struct OLACCT_INFO;

// Lives for one operation: it loads every set-up record when made, and writes what changed when saved. The
// cache sees the changes after RefreshCache.
//
// A change to an account's bank, numbers or type changes its record's key. With `delete_record`, the save
// removes the records under the former keys once the new one is written.
class EtSetup {
 public:
  EtSetup();
  EtSetup(const EtSetup&) = delete;
  EtSetup& operator=(const EtSetup&) = delete;

  // Empties the list.
  void InitPrivateData();
  // Loads it afresh. False when the store holds no account.
  bool InitAcctEntries();

  int GetNumAcctEntries() const { return static_cast<int>(m_entries.size()); }
  // A pointer to an entry lasts until one is added or removed. Null when there is none.
  AcctSetupInfo* GetAcctEntry(int index);
  AcctSetupInfo* GetLastEditedEntry();
  AcctSetupInfo* GetMatchingEntry(std::string_view bank_name);
  std::optional<int> FindAcctEntry(AcctRef account) const;
  // How many entries the bank of that entry has.
  int AcctEntryCount(int index) const;

  // The entry is written at the next save only if its `changed` flag is set.
  void AddAcctEntry(const AcctSetupInfo& info);
  // False when there is no entry to replace.
  [[nodiscard]] bool ModifyAcctEntry(int index, const AcctSetupInfo& info);
  [[nodiscard]] bool ModifyAcctEntry(const AcctSetupInfo& info, bool delete_record);
  // Removes that entry's account from the list and, at once, from the store. Gives the account.
  [[nodiscard]] std::optional<AcctRef> RemoveAcctEntry(int index);

  // Renames the bank in its entries, for the next save. True when any entry changed.
  bool SetBankNameForBrandIDAccts(BID bid, std::string_view name);
  // Gives the bank's entries the broker ID, moves their records to the new keys and saves. True when any
  // entry changed and all was written.
  bool SetBrokerIDForBrandIDAccts(BID bid, std::string_view broker_id);

  // False when any record could not be written.
  [[nodiscard]] bool SaveAcctInfo();
  // Saves, and refreshes the cache with whatever was written.
  [[nodiscard]] bool SaveAndRefresh();
  static void RefreshCache();
  // Drops the set-up's copy of the cache's lists.
  static void EtCacheAcctFreeInfo();

  // Writes the body of the account's set-up record, and gives its reference string, not yet encrypted. FID 0
  // stands for that of the entry's bank.
  [[nodiscard]] static std::optional<std::string> EbWriteAccount(const AcctSetupInfo& info, TagBuff& body,
                                                                 FID fid);

  // Brings the set-up up to date after a bank store (`kind` 1) of an older version was converted.
  [[nodiscard]] static bool UpgradeZEBVersion(int kind, int old_version);
  // These move an account's records to the keys of its new FID or broker ID. False when there is nothing to
  // move them to, or when a record could not be moved.
  [[nodiscard]] static bool UpgradeDescriptorsWithFID(const AcctSetupInfo& entry, FID old_fid, FID new_fid);
  [[nodiscard]] static bool UpgradeInvDescriptorsWithBrokerID(const AcctSetupInfo& entry,
                                                              std::string_view broker_id);

  // ---- Set-up from the host's description of an account

  // Sets up or changes the account, and prepares every payee for it. The bank must be known by its name.
  // False also when the account was set up but a payee could not be written; the others are still written.
  [[nodiscard]] static bool EbSetupAccount(AcctRef account, bool is_new, bool delete_record,
                                           const OLACCT_INFO& info);
  static std::optional<OLACCT_INFO> EbRetrieveAccount(AcctRef account);
  // Whether the account may be added, or changed to this description. These tell or ask the user, and on a
  // "yes" give all of the bank's accounts the description's user ID.
  [[nodiscard]] static bool EbIsAcctFree(const OLACCT_INFO& info);
  [[nodiscard]] static bool EbChangeAcctOK(AcctRef account, const OLACCT_INFO& info);
  static bool EbEditAccountOK(AcctRef /*account*/) { return true; }

 private:
  bool HasEntry(int index) const { return index >= 0 && index < GetNumAcctEntries(); }
  bool ReadAcctInfo();
  [[nodiscard]] bool WriteEntry(ZEBBank& store, const AcctSetupInfo& entry) const;
  [[nodiscard]] bool SaveAllAndRefresh();
  [[nodiscard]] static bool UpgradeBrokerIDs();
  [[nodiscard]] static bool UpgradeFIDs(int old_version);

  std::vector<AcctSetupInfo> m_entries;
  std::vector<AcctRef> m_rekeyed;  // Accounts whose records under other keys go at the next save.
  int m_last_edited = -1;
  bool m_save_needed = false;  // The next save writes every entry, changed or not.
};

// Each of these loads the list, changes it, saves it and refreshes the cache. False when any of it failed.
[[nodiscard]] bool EbAddAccount(const AcctSetupInfo& info);
[[nodiscard]] bool EbModifyAccount(const AcctSetupInfo& info, bool delete_record);

std::optional<AcctSetupInfo> EbGetAccount(AcctRef account);

}  // namespace zentor
