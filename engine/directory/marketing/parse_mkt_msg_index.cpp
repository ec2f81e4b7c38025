/*
 * Decides when a bank's marketing index is due to be fetched again, from one date stored for each
 * bank. SetExpirationDate stores the date that the host's subclass reports, ResetExpirationDate
 * stores an empty one, and HasIndexExpired looks only at what is stored. A newly parsed index
 * therefore changes the answer only once SetExpirationDate has been called.
 */
#include "engine/directory/marketing/parse_mkt_msg_index.h"

#include <ctime>
#include <optional>

#include "engine/host/app_class.h"
#include "engine/host/app_util.h"
#include "engine/host/globals.h"
#include "engine/store/cache/zeb_b_list.h"

namespace zentor {
namespace {

enum class IndexTag : uint16_t { kExpirationDate = 1 };

// Saving, loading and deleting share this key, so dates stored under another one would not be
// found.
constexpr const char* kIndexKey = "INDEX";
constexpr std::string_view kLogSource = "MKTMSG";

}  // namespace

bool ParseMktMsgIndex::HasIndexExpired() const {
  const std::unique_ptr<ZEBBList> store = TheAppClass().NewZEBBList();
  // Without a store the index counts as current, while a store that lacks the record makes it
  // count as expired.
  if (store == nullptr) return false;

  const std::optional<StoredRecord> record =
      store->Load({RecordType::kMarketingContent, ToRecordId(m_bid), kIndexKey});
  if (!record) {
    TheAppUtil().ConnLogPrintf(LogLevel::kMilestone, kLogSource,
                               "Checking index file (BID=%05d); no date found, assuming expired.",
                               ToNumber(m_bid));
    return true;
  }
  const std::optional<TagItem> item = record->Items().Find(IndexTag::kExpirationDate);
  if (!item) return true;

  const auto expiry = item->Get<OEDateTime>();
  // The comparison includes equality, so an index that expires at noon has expired at noon
  // exactly.
  const bool expired = OEDateTime::FromTimeT(std::time(nullptr)) >= expiry;
  TheAppUtil().ConnLogPrintf(LogLevel::kMilestone, kLogSource,
                             expired ? "Checking index file (BID=%05d); expired on %s."
                                     : "Checking index file (BID %05d); will not expire until %s.",
                             ToNumber(m_bid), expiry.GetDateString().c_str());
  return expired;
}

bool ParseMktMsgIndex::SetExpirationDate() const {
  // The date comes from a virtual call, so the index has to be parsed first if the subclass takes
  // the date from it.
  const OEDateTime expiry = GetIndexExpirationDate();
  TheAppUtil().ConnLogPrintf(LogLevel::kMilestone, kLogSource,
                             "Setting index file (BID=%05d) to expire on %s", ToNumber(m_bid),
                             expiry.GetDateString().c_str());
  return WriteExpirationDate(expiry);
}

bool ParseMktMsgIndex::ResetExpirationDate() const {
  // The record stays, with an empty date in place of the old one.
  return WriteExpirationDate({});
}

bool ParseMktMsgIndex::WriteExpirationDate(const OEDateTime& date) const {
  TagBuff body;
  body.Write(IndexTag::kExpirationDate, date);
  const std::unique_ptr<ZEBBList> store = TheAppClass().NewZEBBList();
  return store != nullptr && store->Save({RecordType::kMarketingContent, ToRecordId(m_bid), kIndexKey}, body,
                                         ZEB_SEARCH_METHOD::kReplaceByIdAndKey);
}

// Once the record is gone, HasIndexExpired answers true because it finds no date.
bool ParseMktMsgIndex::DeleteIndexRecord() const {
  const std::unique_ptr<ZEBBList> store = TheAppClass().NewZEBBList();
  return store != nullptr &&
         store->DeleteRecord({RecordType::kMarketingContent, ToRecordId(m_bid), kIndexKey});
}

}  // namespace zentor
