/*
 * Builds the protected keys under which an account's records are stored, and loads, saves,
 * rewrites and deletes records by them. Saving, loading and the removal walk all make the key in
 * the same way, which is what lets a record be found again.
 */
#include "engine/store/accounts/account_records.h"

#include "engine/store/cache/eb_cache.h"

namespace zentor {

std::string ProtectAcctRefString(ZEB& store, std::string_view text, RecordType type) {
  // Moving a type to the other branch changes its keys, so records already stored under the old
  // ones would no longer be found.
  switch (type) {
    case RecordType::kAccountSetup:
    case RecordType::kStatementInterval:
    case RecordType::kCardClosing: return store.EncryptPIIString(text);
    default: return store.EncryptString(text, type);
  }
}

std::optional<std::string> AccountRecordKey(ZEB& store, AcctRef account, RecordType type) {
  const auto text = EBCache::AcctRefToString(account);
  if (!text) return std::nullopt;
  std::string key = ProtectAcctRefString(store, *text, type);
  // As a prefix, an empty key would match every account's records.
  if (key.empty()) return std::nullopt;
  return key;
}

std::optional<StoredRecord> LoadAccountRecord(ZEB& store, AcctRef account, RecordType type) {
  const auto key = AccountRecordKey(store, account, type);
  return key ? store.Load({type, kAnyId, key}) : std::nullopt;
}

bool SaveAccountRecord(ZEB& store, AcctRef account, RecordType type, const TagBuff& body) {
  const auto key = AccountRecordKey(store, account, type);
  return key && store.Save({type, kAnyId, *key}, body, ZEB_SEARCH_METHOD::kReplaceByKey);
}

const std::optional<std::string>& AccountKeyOf(FixRecordBatch& batch, ZEB& store) {
  // A failed key is remembered as well, so an unknown account is looked up once per record type
  // and not once per record.
  const auto [made, is_new] = batch.account_keys.try_emplace(batch.type);
  if (is_new) made->second = AccountRecordKey(store, batch.account, batch.type);
  return made->second;
}

FR_RET_ENUM FixAccountRecord(FixRecordBatch& batch, ZEB& store, KeyMatch match) {
  if (batch.pass != FixPass::kRemoveAccount) return FR_RET_ENUM::kKeep;
  const std::optional<std::string>& key = AccountKeyOf(batch, store);
  // Without a key nothing matches, so an unknown account's removal keeps every record.
  const bool matches = key && (match == KeyMatch::kExact ? batch.key == *key : batch.key.starts_with(*key));
  return matches ? FR_RET_ENUM::kRemove : FR_RET_ENUM::kKeep;
}

bool RewriteItem(ZEB& store, const StoredRecord& record, ItemTag tag, int16_t value, MissingItem missing) {
  TagBuff body;
  bool replaced = false;
  for (const TagItem& item : record.Items()) {
    // Only the first item of the tag changes; later ones are copied as they are, and the order is
    // kept.
    if (!replaced && item.Is(tag)) {
      body.Write(tag, value);
      replaced = true;
    } else {
      body.Write(item);
    }
  }
  if (!replaced) {
    // Counts as success, with nothing written.
    if (missing == MissingItem::kLeaveOut) return true;
    body.Write(tag, value);
  }
  return store.Save(record.name, body, ZEB_SEARCH_METHOD::kReplaceByKey);
}

bool DeleteAllRecords(ZEB& store, const RecordQuery& query) {
  // Searches afresh after each deletion. A failed deletion has to end the loop, or the same record
  // would be found for ever.
  while (store.FindRecord(query)) {
    if (!store.DeleteCurrentRecord()) return false;
  }
  return true;
}

}  // namespace zentor
