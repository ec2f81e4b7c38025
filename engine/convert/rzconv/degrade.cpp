/*
 * Brings records of the newest layout back to the older types and keys that the converters ask
 * for. DegradeRecords takes the table row by row; for each rewritten type DegradeType reads the
 * records, turns the bank map position in each key into a scrambled account key, and collects the
 * results in a file set aside, from which PutBack adds them to the main store. The bank map in the
 * context must be filled before this starts. The records of the new types are not removed, so
 * another run over the same file finds them again.
 */
#include "engine/convert/rzconv/degrade.h"

#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/convert/rzconv/record_converter.h"
#include "engine/convert/zel_record_types.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

// Each row gives the older type, the newest one, the name for the log, whether the records are
// rewritten, and what they hold in words for the user. Rows marked false are only read and logged.
// The row with kAnyType has no newer number to read from and is passed over.
constexpr DegradeRow kDegradeTable[] = {
    {RecordType::kOldCardInfo, RecordType{1031}, "ST_TYPE_EB_CC_INFO_V4", true, "card details"},
    {RecordType::kOldCardCycle, RecordType{1032}, "ST_TYPE_EB_CYCLE_INFO_V4", true, "card billing cycles"},
    {RecordType::kStatementInterval, RecordType{1033}, "ST_TYPE_EB_INTERVAL_INFO_V4", true,
     "statement periods"},
    {RecordType{964}, RecordType{1034}, "ST_TYPE_EB_INV_TRANS_V1", false, "investment transactions"},
    {RecordType{967}, RecordType{1035}, "ST_TYPE_EB_INV_ACCT_INFO_V1", false, "investment accounts"},
    {RecordType::kInitialCheckNumber, RecordType{1036}, "ST_TYPE_EB_INITIAL_CHECK_NUM_V1", true,
     "first check numbers"},
    {RecordType::kBankClosing, RecordType{1037}, "ST_TYPE_EB_CLOSING_V1", true, "statement closings"},
    {RecordType::kCardClosing, RecordType{1038}, "ST_TYPE_EB_CCCLOSING_V1", true, "card statement closings"},
    {RecordType::kSyncToken, RecordType{1039}, "ST_TYPE_EB_DATASYNC_V1", true, "synchronisation tokens"},
    {RecordType::kStatementSPChangeMark, RecordType{1040}, "ST_TYPE_EB_STMT_SP_CHANGED_V1", true,
     "changes of service provider"},
    {RecordType{1005}, RecordType{1041}, "ST_TYPE_EB_INV_BAL_V2", false, "investment balances"},
    {RecordType{1006}, RecordType{1042}, "ST_TYPE_EB_INV_HOLD_V2", false, "investment holdings"},
    {RecordType::kDownloadSources, zel::kAnyType, "ST_TYPE_EB_TRANSACTION_SOURCE_V1", false,
     "download sources"},
    {RecordType::kTransaction, RecordType{1044}, "ST_TYPE_EB_TRANSACTION_V6", true, "transactions"},
};

// A key of the newest layout is the position of a bank map entry, and perhaps a blank and more text. Null
// when it names no entry.
const BankMapEntry* EntryOf(const ZelContext& context, std::string_view key) {
  const int32_t map_id = LeadingNumber(key);
  // Positions count from 1, so key "3 A7" leads to bank_map[2], while 0, a negative number or one
  // past the end of the map names no entry.
  if (map_id < 1 || static_cast<size_t>(map_id) > context.bank_map.size()) return nullptr;
  return &context.bank_map[map_id - 1];
}

// Always false.
bool RefuseToGuess(ZelContext& context, const BankMapEntry& entry) {
  // A key names only the map entry, not one of its accounts, so with two or more there is nothing
  // to choose by. The message lists them all.
  std::vector<std::string_view> accounts;
  for (const auto& [key, account] : entry.accounts) accounts.push_back(account);
  return context.ZelError(fmt::format(
      "{} (BID {}) has {} accounts in this file: {}. The file does not tell to which of them its downloads "
      "belong, so it cannot be converted.",
      entry.bank_name.empty() ? "A bank" : entry.bank_name, ToNumber(entry.bid), entry.accounts.size(),
      fmt::join(accounts, ", ")));
}

// Nothing when the scrambler fails.
std::optional<std::string> OldKey(ZelContext& context, const BankMapEntry& entry, RecordType old_type,
                                  std::string_view key) {
  const std::string account_key =
      EBCache::MakeAcctRefString(entry.fid, entry.routing_number, entry.account_type, entry.account_number);

  // Leading blanks must go first, or the search for a blank would stop before the number. From "
  // 3 A7" the additional part is "A7".
  key = TrimStringLeading(key);
  const std::string_view additional = Trim(Slice(key, key.find(' ')));
  // Only the account part is scrambled; the additional text is appended as it stands.
  std::optional<std::string> old_key = ScrambleKey(account_key, old_type);
  if (!old_key) return std::nullopt;
  *old_key += additional;
  if (old_key->size() > kMaxKeyLength) old_key->resize(kMaxKeyLength - 1);

  context.ZelLog("     Additional Key: %s.\n", additional);
  context.ZelLog("     Unencrypted Key: %s.\n", MaskedKey(account_key));
  context.ZelLog("     Record Key: %s.\n", Printable(MaskAllButLastFour(*old_key)));
  return old_key;
}

// Where the records of one type wait in the older layout: a write moves the file's position, so none is
// written back until all have been read, and they wait in a file so that they are never in memory all at
// once.
std::string AsidePath(const ZelContext& context) {
  return context.host.GetFileName() + ".aside";
}

// Writes the records that wait aside into the file.
bool PutBack(ZelContext& context, const DegradeRow& row, RZStore& aside) {
  RZStore& store = *context.main_store;
  // Remembers the keys written in this pass. Of two transactions with key K, the first clears what
  // lay under K and the second is added beside it. For every other type each record clears its
  // key, so the last one with a given key remains.
  std::set<std::string> written;
  for (auto record = aside.GetRecord({row.old_type}); record;
       record = aside.GetRecord({row.old_type}, RZStore::Mode::kNext)) {
    // Different transactions can have one key, so these replace only what an earlier run left under it.
    if (written.insert(record->name.key).second || row.old_type != RecordType::kTransaction) {
      while (store.DeleteRecord({row.old_type, kAnyId, record->name.key})) continue;
    }
    // kAdd relies on the deletion above, which is what keeps a repeated run from doubling the
    // records.
    if (!store.PutRecord(record->name, record->data, ZEB_SEARCH_METHOD::kAdd)) {
      return context.ZelError(fmt::format("Unable to write a {} record in the older layout.", row.name));
    }
  }
  return !aside.HasFailed() || context.ZelError(fmt::format("Unable to read the {} records.", row.name));
}

bool DegradeType(ZelContext& context, const DegradeRow& row) {
  RZStore& store = *context.main_store;
  const std::string aside_path = AsidePath(context);
  // Stays empty for a row that is not rewritten, and such a row leaves no file behind.
  std::optional<RZStore> aside;
  if (row.rewritten) {
    std::remove(aside_path.c_str());  // What a killed run has left.
    if (!aside.emplace(aside_path).IsOpen()) {
      return context.ZelError(fmt::format("Unable to set the {} records aside.", row.name));
    }
  }
  // Wrapped in a lambda so that every way out, errors included, passes the removal of the file set
  // aside.
  const auto degraded = [&] {
    int left_out = 0;
    for (auto record = store.GetRecord({row.new_type}); record;
         record = store.GetRecord({row.new_type}, RZStore::Mode::kNext)) {
      context.ZelLog("...Record: %s, Type: %d\n", row.name, ToNumber(row.new_type));
      if (!row.rewritten) continue;
      const BankMapEntry* entry = EntryOf(context, record->name.key);
      // An unknown bank costs only this record, which is counted for the warning below; an
      // ambiguous account or a failed write ends the whole conversion.
      if (entry == nullptr) {
        context.ZelLog("   Record Key NOT found for %s.\n", row.name);
        ++left_out;
        continue;
      }
      if (entry->accounts.size() > 1) return RefuseToGuess(context, *entry);
      const std::optional<std::string> key = OldKey(context, *entry, row.old_type, record->name.key);
      if (!key) return context.ZelError(fmt::format("Unable to write the key of a {} record.", row.name));
      if (!aside->PutRecord({row.old_type, record->name.id, *key}, record->data, ZEB_SEARCH_METHOD::kAdd)) {
        return context.ZelError(fmt::format("Unable to set a {} record aside.", row.name));
      }
    }
    // The end of the loop can also be a read that failed, and then nothing may be put back, or a
    // partial set would pass for the whole.
    if (store.HasFailed() || !store.IsOpen()) {
      return context.ZelError(fmt::format("Unable to read the {} records.", row.name));
    }
    if (left_out > 0) {
      context.ZelLog(
          "   Warning: %s\n",
          fmt::format("{} record{} of {} {} left out, since {} to a bank that the file does not have.",
                      left_out, left_out == 1 ? "" : "s", row.holds, left_out == 1 ? "was" : "were",
                      left_out == 1 ? "it belongs" : "they belong"));
    }
    return !row.rewritten || PutBack(context, row, *aside);
  }();
  if (aside) {
    // Closed before it is removed, since Windows does not delete a file that is open in the
    // ordinary way.
    std::ignore = aside->Close();
    std::remove(aside_path.c_str());
  }
  return degraded;
}

}  // namespace

std::span<const DegradeRow> DegradeTable() {
  return kDegradeTable;
}

bool DegradeRecords(ZelContext& context) {
  context.ZelLog("DEGRADE - Begin\n");
  EBCache::ResetBankFileList();
  EBCache::ResetAcctInfoList();
  EBCache::InitBankFileList();
  EBCache::InitAcctInfoList();

  for (const DegradeRow& row : kDegradeTable) {
    // The first failure ends the pass and leaves the rows before it rewritten. That does no harm
    // to a later run, as PutBack replaces what it finds under the same keys.
    if (row.new_type != zel::kAnyType && !DegradeType(context, row)) return false;
  }
  context.ZelLog("DEGRADE - End\n");
  return true;
}

}  // namespace zentor
