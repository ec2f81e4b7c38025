// The few small records that ZEB keeps itself.
#include <fmt/format.h>

#include "engine/directory/institutions/ol_bid_converter.h"
#include "engine/host/app_date.h"
#include "engine/host/globals.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/zeb.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

// These numbers are written into the stored records, so changing one would leave the existing
// records unreadable.
enum class PinStatusTag : uint16_t { kDate = 101, kStatus = 102 };
enum class XmitTag : uint16_t { kSession = 101, kStatus = 102, kCheckValue = 103, kText = 106 };
constexpr ItemTag kFlagTag = 1;

constexpr uint16_t kMaxOldBankNames = 50;
constexpr size_t kMaxXmitText = 64;

// Nullopt stands both for a missing record and for one that lacks the tag.
std::optional<int16_t> ShortUnder(const std::optional<StoredRecord>& record, ItemTag tag) {
  const std::optional<TagItem> item = record ? record->Items().Find(tag) : std::nullopt;
  return item ? std::optional(item->Get<int16_t>()) : std::nullopt;
}

// Carries over whatever else a record holds, known here or not. Failed writes show up later, when
// Save checks the body.
void CopyItemsExcept(const StoredRecord& record, ItemTag tag, TagBuff& body) {
  for (const TagItem& item : record.Items()) {
    if (!item.Is(tag)) body.Write(item);
  }
}

// The save replaces the whole record, so the old one's other items are copied first. An old record
// with tag 1 = 0 and some tag 7 becomes tag 1 = the new flag and the same tag 7.
bool SaveFlag(ZEB& store, const RecordName& name, int16_t flag, ZEB_SEARCH_METHOD method) {
  TagBuff body;
  body.Write(kFlagTag, flag);
  if (const auto old = store.Load({name.type, name.id})) CopyItemsExcept(*old, kFlagTag, body);
  return store.Save(name, body, method);
}

}  // namespace

// User and realm are encrypted one by one and set to the right in 32 places, so a text of 24 gets
// 8 blanks before it; then the joined key is encrypted once more. An empty realm still adds its
// field and so differs from none.
std::string ZEB::PinStatusKey(BID bid, std::string_view user, std::optional<std::string_view> realm) {
  std::string key = fmt::format("{} {:>32}", ToNumber(bid), EncryptString(user, RecordType::kPinStatus));
  if (realm) key += fmt::format(" {:>32}", EncryptString(*realm, RecordType::kPinStatus));
  return EncryptPIIString(key);
}

bool ZEB::SetPinStatus(BID bid, std::string_view user, int16_t status,
                       std::optional<std::string_view> realm) {
  TagBuff body;
  body.Write(PinStatusTag::kDate, TheAppDate().GetTodayOnlineDate());
  body.Write(PinStatusTag::kStatus, status);
  return Save({RecordType::kPinStatus, kAnyId, PinStatusKey(bid, user, realm)}, body,
              ZEB_SEARCH_METHOD::kReplaceByKey);
}

// Returns 1 when the PIN still has to be changed and 0 when not. A stored record decides alone,
// and counts as 0 if it has no status. Only without one, and with `check_first_time` set, are the
// old records asked.
int16_t ZEB::GetPinStatus(BID bid, std::string_view user, bool check_first_time,
                          std::optional<std::string_view> realm) {
  // Without a realm the key is matched as a prefix, since a realm's field may follow the user's.
  const KeyMatch match = realm ? KeyMatch::kExact : KeyMatch::kPrefix;
  if (const auto record = Load({RecordType::kPinStatus, kAnyId, PinStatusKey(bid, user, realm), match})) {
    return ShortUnder(record, PinStatusTag::kStatus).value_or(0);
  }
  if (!check_first_time) return 0;
  if (!GetFirstTimePinStatus(EBCache::MapBIDToBankName(bid).value_or(""), user, SERVICE_TYPE::kNone)) {
    return 1;
  }

  // If this is not stored, the old record answers again next time.
  std::ignore = SetPinStatus(bid, user, 0, realm);
  return 0;
}

bool ZEB::GetFirstTimePinStatus(std::string_view bank_name, std::string_view user, SERVICE_TYPE service) {
  constexpr RecordType kType = RecordType::kOldFirstTimePin;
  const BID bid = EBCache::MapBankNameToBID(bank_name);
  if (bid == kNoBID) return false;

  // With kNone the key ends after the user and is matched as a prefix, so a record of any service
  // will do. Otherwise the service's number is added and the whole key must match.
  const bool any_service = service == SERVICE_TYPE::kNone;
  for (uint16_t index = 0; index < kMaxOldBankNames; ++index) {
    const std::optional<std::string_view> old_name = OlBIDConverter::GetBankNameFromOldBID(index, bid);
    // The old names are numbered from 0 without gaps as far as this loop is concerned: the first
    // index without a name ends the search.
    if (!old_name) break;
    std::string key = fmt::format("{} {}", EncryptString(*old_name, kType), EncryptString(user, kType));
    if (!any_service) key += fmt::format(" {}", ToNumber(service));
    if (FindRecord({kType, kAnyId, key, any_service ? KeyMatch::kPrefix : KeyMatch::kExact})) return true;
  }
  return false;
}

bool ZEB::SetFIDisplayFlag(BID bid, int16_t flag) {
  return SaveFlag(*this, {RecordType::kFIDisplayFlag, ToRecordId(bid)}, flag,
                  ZEB_SEARCH_METHOD::kReplaceById);
}

std::optional<int16_t> ZEB::GetFIDisplayFlag(BID bid) {
  return ShortUnder(Load({RecordType::kFIDisplayFlag, ToRecordId(bid)}), kFlagTag);
}

// Replaced by type, since this name has no bank's id as that of the display flag does: there is
// one such flag for the whole store.
bool ZEB::SetPINVaultFlag(int16_t flag) {
  return SaveFlag(*this, {RecordType::kPINVaultFlag}, flag, ZEB_SEARCH_METHOD::kReplaceByType);
}

std::optional<int16_t> ZEB::GetPINVaultFlag() {
  return ShortUnder(Load({RecordType::kPINVaultFlag}), kFlagTag);
}

// Items with other tags are passed over, and a field whose item is missing keeps its default, such
// as kFinished for the status. The text is cut to 64 on reading; writing does not cut it.
std::optional<RPXXmitRecord> ZEB::GetRPXXmitRecord(std::string_view user) {
  const std::optional<StoredRecord> stored = Load({RecordType::kRPXXmitStatus, kAnyId, std::string(user)});
  if (!stored) return std::nullopt;

  RPXXmitRecord record;
  for (const TagItem& item : stored->Items()) {
    switch (item.Tag<XmitTag>()) {
      case XmitTag::kSession: item.Read(record.session); break;
      case XmitTag::kStatus: item.Read(record.status); break;
      case XmitTag::kCheckValue: item.Read(record.check_value); break;
      case XmitTag::kText: record.text = Cut(item.Text(), kMaxXmitText); break;
    }
  }
  return record;
}

// A check value other than 0 writes the record anew. With 0, a stored check value 77 and session 3
// stay as they are and only the status changes; the session and text passed in are ignored.
bool ZEB::PutRPXXmitRecord(std::string_view user, const RPXXmitRecord& record) {
  const RecordName name{RecordType::kRPXXmitStatus, kAnyId, std::string(user)};
  TagBuff body;
  if (record.check_value != 0) {
    body.Write(XmitTag::kCheckValue, record.check_value);
    body.Write(XmitTag::kSession, record.session);
    if (!record.text.empty()) body.Write(XmitTag::kText, record.text);
  } else {
    const std::optional<StoredRecord> old = Load({name.type, name.id, name.key});
    // A status alone is not stored, as there would be no check value or session for it to belong
    // to.
    if (!old) return false;
    CopyItemsExcept(*old, XmitTag::kStatus, body);
  }
  body.Write(XmitTag::kStatus, record.status);
  return Save(name, body, ZEB_SEARCH_METHOD::kReplaceByType);
}

}  // namespace zentor
