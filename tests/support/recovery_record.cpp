/*
 * Loads one stored record, copies its items into a new body with only the user item changed or
 * left out, and saves that over the original.
 */
#include "tests/support/recovery_record.h"

#include <optional>

#include <gtest/gtest.h>

#include "engine/store/accounts/zeb_bank.h"

namespace zentor {

void DamageRecoveryUser(BID bank, std::string_view user, std::string_view replacement) {
  constexpr uint16_t kUserTag = 3;
  ZEBBank store;
  const RecordName name{RecordType::kErrorRecovery, ToRecordId(bank), store.EncryptPIIString(user)};
  const std::optional<StoredRecord> record = store.Load({name.type, name.id, name.key});
  ASSERT_TRUE(record) << "no record of " << user;
  TagBuff body;
  for (const TagItem& item : record->Items()) {
    if (item.Tag<uint16_t>() != kUserTag) {
      body.Write(item);
    } else if (!replacement.empty()) {
      body.Write(kUserTag, replacement);
    }
  }
  // Id and key stay the same, so the record is still found under the original user while its body
  // disagrees.
  ASSERT_TRUE(store.Save(name, body, ZEB_SEARCH_METHOD::kReplaceByIdAndKey));
}

}  // namespace zentor
