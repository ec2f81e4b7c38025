#include "engine/store/cache/zeb_b_list.h"

#include <fmt/printf.h>

#include "engine/core/record_dump.h"
#include "engine/directory/institutions/ol_bank_info.h"
#include "engine/store/cache/eb_cache.h"

namespace zentor {
namespace {

enum class ControlTag : uint16_t { kTimeStamp = 90 };

RecordQuery EntriesOf(BID bid) {
  return {RecordType::kBankListEntry, bid == kNoBID ? kAnyId : ToRecordId(bid)};
}

}  // namespace

bool ZEBBList::Put(OlBankInfo& entry) {
  TagBuff body;
  entry >> body;
  return body.IsIntact() && PutBankRec(entry.name, entry.bid, body.Bytes());
}

bool ZEBBList::Delete(std::string_view bank_name, BID bid) {
  return DelBankRec(bank_name, bid);
}

bool ZEBBList::Delete(BID bid) {
  return DelBankRec(std::nullopt, bid);
}

bool ZEBBList::SetListTimeStamp(std::string_view time_stamp) {
  TagBuff body;
  body.Write(ControlTag::kTimeStamp, time_stamp);
  return body.IsIntact() && PutControlRec(body.Bytes());
}

std::string ZEBBList::GetListTimeStamp() {
  const auto record = GetControlRec();
  const auto item = record ? record->Items().Find(ControlTag::kTimeStamp) : std::nullopt;
  return item ? item->Get<std::string>() : "";
}

std::optional<StoredRecord> ZEBBList::GetBankRec(BID bid, bool next) {
  return Load(EntriesOf(bid), next ? Position::kNext : Position::kFirst);
}

bool ZEBBList::DumpRec(RecordType type, std::span<const uint8_t> body, AppIO& out) {
  if (type == RecordType::kBankListControl) {
    if (const auto item = TagItems(body).Find(ControlTag::kTimeStamp)) {
      LogText(out, fmt::sprintf("\n   Bank List - Time Stamp: %s", item->Text()));
    }
  }
  if (type != RecordType::kBankListEntry) return false;
  TagBuff items(body, BytesUse::kBorrow);
  OlBankInfo entry;
  entry << items;
  entry.DumpRec(out);
  return true;
}

bool ZEBBList::PutBankRec(std::string_view bank_name, BID bid, std::span<const uint8_t> body) {
  EBCache::SetBankFileListDirtyFlag();
  return PutRecord({RecordType::kBankListEntry, ToRecordId(bid), std::string(bank_name)}, body,
                   ZEB_SEARCH_METHOD::kReplaceByKey);
}

bool ZEBBList::DelBankRec(std::optional<std::string_view> bank_name, BID bid) {
  EBCache::SetBankFileListDirtyFlag();
  RecordQuery query = EntriesOf(bid);
  query.key = bank_name;
  return DeleteRecord(query);
}

bool ZEBBList::PutControlRec(std::span<const uint8_t> body) {
  return PutRecord({RecordType::kBankListControl}, body, ZEB_SEARCH_METHOD::kReplaceByKey);
}

std::optional<StoredRecord> ZEBBList::GetControlRec() {
  return Load({RecordType::kBankListControl});
}

}  // namespace zentor
