/*
 * Keeps one bank's marketing cookie in the store and makes the bank's index expire when the cookie
 * changes. The constructor loads the stored cookie, and SetCookie deletes the old record, takes
 * the new value, resets the index's expiry and writes the new record. The cookie is part of the
 * record's key, which is why these steps have a fixed order.
 */
#include "engine/directory/marketing/one_to_one_mkt.h"

#include <optional>

#include <fmt/printf.h>

#include "engine/directory/marketing/parse_mkt_msg_index.h"
#include "engine/host/app_class.h"
#include "engine/host/app_util.h"
#include "engine/host/globals.h"
#include "engine/store/cache/zeb_b_list.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

enum class CookieTag : uint16_t { kBID = 1, kCookie = 2 };

constexpr std::string_view kLogSource = "OneToOneMkt";

}  // namespace

OneToOneMkt::OneToOneMkt(BID bid) : m_bid(bid), m_index(TheAppClass().NewParseMktMsgIndex(bid)) {
  ReadFromZEB();
}

OneToOneMkt::~OneToOneMkt() = default;

void OneToOneMkt::SetCookie(std::string_view cookie) {
  // A repeated cookie must stop here, or each sign-on that sends it would expire the index again.
  if (cookie.empty() || cookie == m_cookie) {
    TheAppUtil().ConnLogPrintf(
        LogLevel::kMilestone, kLogSource,
        "No need to save <VARN.MKTCOOKIE>%s. (Current saved value for BID %05d is %s )",
        std::string(cookie).c_str(), ToNumber(m_bid), m_cookie.c_str());
    return;
  }
  // RecordKey uses m_cookie, so the old record has to go before the assignment; afterwards the key
  // would name the new record and the old one would stay.
  DeleteFromZEB();
  m_cookie = cookie;
  if (m_index != nullptr) m_index->ResetExpirationDate();
  WriteToZEB();
}

bool OneToOneMkt::ReadFromZEB() {
  const std::unique_ptr<ZEBBList> store = TheAppClass().NewZEBBList();
  // The query has no key, because the key contains the cookie that is still to be read.
  const std::optional<StoredRecord> record =
      store != nullptr ? store->Load({RecordType::kMarketingCookie, ToRecordId(m_bid)}) : std::nullopt;
  if (!record) return false;
  for (const TagItem& item : record->Items()) {
    if (item.Is(CookieTag::kBID)) item.Read(m_bid);
    if (item.Is(CookieTag::kCookie)) item.Read(m_cookie);
  }
  return true;
}

void OneToOneMkt::WriteToZEB() const {
  const std::unique_ptr<ZEBBList> store = TheAppClass().NewZEBBList();
  if (store == nullptr) return;

  TagBuff body;
  body.Write(CookieTag::kBID, m_bid);
  body.Write(CookieTag::kCookie, m_cookie);
  const bool saved = store->Save({RecordType::kMarketingCookie, ToRecordId(m_bid), RecordKey()}, body,
                                 ZEB_SEARCH_METHOD::kReplaceByIdAndKey);
  // A failed save shows only in this log line, since the method returns nothing.
  TheAppUtil().ConnLogPrintf(LogLevel::kMilestone, kLogSource,
                             saved ? "Saved Cookie. (BID = %05d  Marketing Cookie = %s )"
                                   : "Unable to save <VARN.MKTCOOKIE>. (BID = %05d  Marketing Cookie = %s )",
                             ToNumber(m_bid), m_cookie.c_str());
}

void OneToOneMkt::DeleteFromZEB() const {
  if (const std::unique_ptr<ZEBBList> store = TheAppClass().NewZEBBList()) {
    store->DeleteRecord({RecordType::kMarketingCookie, ToRecordId(m_bid), RecordKey()});
  }
}

// The body has the whole cookie, however long.
std::string OneToOneMkt::RecordKey() const {
  // Bank 42 with cookie abc gives the key 42abc.
  const std::string key = fmt::sprintf("%ld%s", static_cast<int32_t>(m_bid), m_cookie);
  return std::string(Cut(key, kMaxKeyLength));
}

}  // namespace zentor
