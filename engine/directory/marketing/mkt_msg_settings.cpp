/*
 * Keeps the user's main bank and the source of the product in one stored record. The constructor
 * loads the record into the members, the getters answer from those members alone, and each setter
 * changes one pair and then rewrites the whole record. An object does not read the store again
 * later, so it shows what was stored when it was made plus its own changes.
 */
#include "engine/directory/marketing/mkt_msg_settings.h"

#include <memory>
#include <optional>

#include "engine/host/app_class.h"
#include "engine/host/globals.h"
#include "engine/store/cache/zeb_b_list.h"

namespace zentor {
namespace {

// These numbers label the fields in stored records, so a changed number would make existing
// records read wrongly.
enum class SettingsTag : uint16_t { kPrimaryFI = 1, kPrimaryFIStatus = 2, kProductSource = 3, kSourceFI = 4 };

}  // namespace

MktMsgSettings::MktMsgSettings() {
  ReadSettings();
}

PrimaryFIStatus MktMsgSettings::GetPrimaryFI(BID* bid) const {
  if (bid != nullptr) *bid = m_primary_fi;
  return m_primary_fi_status;
}

ProductSource MktMsgSettings::GetSourceFI(BID* bid) const {
  if (bid != nullptr) *bid = m_source_fi;
  return m_product_source;
}

bool MktMsgSettings::SetPrimaryFI(BID bid, PrimaryFIStatus status) {
  // The members change before the write, so after a false result the getters already give the new
  // values.
  m_primary_fi = bid;
  m_primary_fi_status = status;
  return WriteSettings();
}

bool MktMsgSettings::SetSourceFI(BID bid, ProductSource source) {
  m_source_fi = bid;
  m_product_source = source;
  return WriteSettings();
}

void MktMsgSettings::ReadSettings() {
  const std::unique_ptr<ZEBBList> store = TheAppClass().NewZEBBList();
  const std::optional<StoredRecord> record =
      store != nullptr ? store->Load({RecordType::kMarketingSettings}) : std::nullopt;
  // Without a store or a record the defaults stay: kUnsetBID, kUndetermined and kUnknown.
  if (!record) return;
  // Fields are found by tag, so their order is free, and one that is absent keeps its default.
  for (const TagItem& item : record->Items()) {
    switch (item.Tag<SettingsTag>()) {
      case SettingsTag::kPrimaryFI: item.Read(m_primary_fi); break;
      case SettingsTag::kPrimaryFIStatus: item.Read(m_primary_fi_status); break;
      case SettingsTag::kProductSource: item.Read(m_product_source); break;
      case SettingsTag::kSourceFI: item.Read(m_source_fi); break;
    }
  }
}

bool MktMsgSettings::WriteSettings() const {
  TagBuff body;
  body.Write(SettingsTag::kPrimaryFI, m_primary_fi);
  body.Write(SettingsTag::kPrimaryFIStatus, m_primary_fi_status);
  body.Write(SettingsTag::kProductSource, m_product_source);
  body.Write(SettingsTag::kSourceFI, m_source_fi);
  const std::unique_ptr<ZEBBList> store = TheAppClass().NewZEBBList();
  return store != nullptr && store->Save({RecordType::kMarketingSettings, kAnyId, "MktMsgSettings"}, body,
                                         ZEB_SEARCH_METHOD::kReplaceByKey);
}

}  // namespace zentor
