// What the records that belong to one account have in common: a key made from its reference string.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/eb_types.h"
#include "engine/store/tools/fix_record.h"
#include "engine/store/zeb.h"

namespace zentor {

// The reference string as the keys of that record type hold it. Types differ in which cipher they use.
std::string ProtectAcctRefString(ZEB& store, std::string_view text, RecordType type);
// Nullopt for an account that the cache does not know, whose records cannot be told from others'.
std::optional<std::string> AccountRecordKey(ZEB& store, AcctRef account, RecordType type);

// For a type of which an account has one record, under that very key.
std::optional<StoredRecord> LoadAccountRecord(ZEB& store, AcctRef account, RecordType type);
[[nodiscard]] bool SaveAccountRecord(ZEB& store, AcctRef account, RecordType type, const TagBuff& body);

// The key of the batch's account for the batch's record type, made on first use in the walk.
const std::optional<std::string>& AccountKeyOf(FixRecordBatch& batch, ZEB& store);
// The answer for a record that stays unless its account is being removed.
FR_RET_ENUM FixAccountRecord(FixRecordBatch& batch, ZEB& store, KeyMatch match = KeyMatch::kExact);

enum class MissingItem { kLeaveOut, kAppend };

// Stores the record again with another value in its first item of that tag.
[[nodiscard]] bool RewriteItem(ZEB& store, const StoredRecord& record, ItemTag tag, int16_t value,
                               MissingItem missing);

// Deletes every match. True also when there is none.
[[nodiscard]] bool DeleteAllRecords(ZEB& store, const RecordQuery& query);

}  // namespace zentor
