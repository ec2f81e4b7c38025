/*
 * Holds one bank's profile, decides when it is due to be fetched again, and moves the entry to and
 * from the store. The regular interval counts from m_last_check, while a valid m_expire or the
 * temporary flag asks for an update by itself. NewProfileResponse either installs a response and
 * clears those requests, or keeps the current profile and asks again. Save writes only while
 * m_dirty is set, under the bank's ID and a key made from the encrypted user ID, and FindInZEB
 * builds a new entry from such a record.
 */
#include "engine/directory/profiles/ol_fi_info.h"

#include <string>
#include <utility>

#include "engine/core/secure_url.h"
#include "engine/directory/today.h"
#include "engine/host/app_class.h"
#include "engine/host/app_prof_brand.h"
#include "engine/host/app_ui.h"
#include "engine/host/conn_log.h"
#include "engine/host/host_text.h"
#include "engine/store/accounts/zeb_bank.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/ofx/objects/oe_data_obj_factory.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

// The values are part of the stored format, so existing ones have to keep their numbers.
enum class ProfileTag : uint16_t {
  kProfile = 1,
  kBID = 3,
  kLastCheck = 4,
  kUserID = 6,
  kExpire = 7,
  kTemporary = 8,
};

constexpr int kDaysToUpdateSoon = 1;
constexpr int kDaysToUpdateLater = 365;
// Counts from the last check, whereas the two above count from the day of marking.
constexpr int kDaysUntilOverdue = 90;

// A record is found again only if encrypting the same user ID gives the same key each time. The
// entry for the bank as a whole has an empty key.
std::string KeyOf(ZEB& store, const OEString& user_id) {
  return user_id.IsEmpty() ? "" : store.EncryptPIIString(user_id);
}

// Null when the host's factory makes no profile that can be stored.
std::unique_ptr<OlProfileRs> ReadProfile(const TagItem& item) {
  const OEDataObjFactory* factory = TheAppClass().GetOEDataObjFactory();
  std::unique_ptr<OlProfileRs> profile =
      AsOlProfileRs(factory != nullptr ? factory->NewProfileRs() : nullptr);
  if (profile) profile->RestoreFromNested(item);
  return profile;
}

EBStatus CheckURL(const OEString& url) {
  if (url.IsEmpty()) {
    ConnLog(LogLevel::kNotice, "URL not present in msg set");
    return EBStatus::kMissingUrl;
  }
  return CheckSecureURL(url.View());
}

// kOk for a profile, or none, whose every message set has an address that the engine sends to.
EBStatus CheckURLs(const OlProfileRs* profile) {
  const OEMessageSetList* sets = profile != nullptr ? profile->GetMessageSetList() : nullptr;
  if (sets == nullptr) return EBStatus::kOk;
  for (const OEMessageSetProfile* set : sets->MessageSets()) {
    for (const OEMessageSetVersion* version : set->Versions()) {
      const OEMessageSetCore* core = version->GetMessageSetCore();
      // A version without core data has no address to check and passes. The first address that
      // fails ends the search.
      const EBStatus status = core != nullptr ? CheckURL(core->GetURL()) : EBStatus::kOk;
      if (status != EBStatus::kOk) return status;
    }
  }
  return EBStatus::kOk;
}

}  // namespace

OEDateTime OlFIInfo::OldestProfileDate() {
  return {1990, 1, 1};
}

bool OlFIInfo::DoesProfNeedUpdate(const OEDateTime& now) const {
  const int16_t interval = TheAppProfBrand().GetProfileUpdateInterval();
  // This comes first, so with updates turned off even a temporary profile or a pending date gives
  // false.
  if (interval == kNeverUpdate) return false;
  // The date need not have passed: any valid m_expire means that an update has been asked for.
  if (interval == kAlwaysUpdate || m_temporary || m_expire.IsValidDate()) return true;
  // With an interval of 7 and a check on 1 March, 8 March is not yet due and 9 March is, for dates
  // without a time.
  return TheAppDate().AddDays(m_last_check, interval) < now;
}

bool OlFIInfo::CheckProfUpdate(const OEDateTime& server_date) {
  // Equal dates mean that the stored profile is current. Without a profile the stored date counts
  // as 1 January 1990, so a later server date asks for an update.
  if (server_date <= GetDateTimeProfileUp()) return false;
  MarkNeedsUpdate(UpdateUrgency::kLater);
  return true;
}

OlProfStatus OlFIInfo::GetProfileStatus() const {
  if (m_temporary) return OlProfStatus::kTemporary;
  const OEDateTime today = TodayWithoutTime();
  // The expiration day itself still counts as in time. An update marked as needed soon on 10 May
  // gets 11 May, and has expired from 12 May.
  const bool expired = m_expire.IsValidDate() && today > m_expire;
  if (!expired && !DoesProfNeedUpdate(today)) return OlProfStatus::kUpToDate;

  // A pending update can fall overdue before its own date: one marked for later has 365 days, but
  // 90 days after the last check are enough.
  const bool overdue = expired || today > TheAppDate().AddDays(m_last_check, kDaysUntilOverdue);
  // With updates turned off, an expired profile is reported as needing an update but not as
  // overdue.
  const bool can_update = TheAppProfBrand().GetProfileUpdateInterval() != kNeverUpdate;
  return overdue && can_update ? OlProfStatus::kOverdue : OlProfStatus::kNeedsUpdate;
}

void OlFIInfo::MarkNeedsUpdate(UpdateUrgency urgency) {
  m_expire = DaysFromToday(urgency == UpdateUrgency::kSoon ? kDaysToUpdateSoon : kDaysToUpdateLater);
  m_dirty = true;
}

void OlFIInfo::MarkUpToDate() {
  m_last_check = TodayWithoutTime();
  // A date left valid would make DoesProfNeedUpdate go on answering true right after a successful
  // update.
  m_expire.Invalidate();
  m_temporary = false;
  m_dirty = true;
}

void OlFIInfo::MarkForcedUpdate() {
  if (m_profile) m_profile->SetDateTimeProfileUp(OldestProfileDate());
  // Also sets m_dirty, so the date put back in the profile reaches the store with the next save.
  MarkNeedsUpdate(UpdateUrgency::kSoon);
}

EBStatus OlFIInfo::NewProfileResponse(std::unique_ptr<OlProfileRs> response) {
  if (!response) return EBStatus::kMissingObject;
  // A bank in use keeps the addresses that it is reached at: taken, an address that the engine does not send
  // to would stop every run, and a change of provider that the profile names would move the bank to nowhere.
  // A new bank's profile is refused where the bank is added.
  const bool in_use = m_profile && !m_temporary;
  EBStatus status = in_use ? CheckURLs(response.get()) : EBStatus::kOk;
  if (status != EBStatus::kOk) {
    TheAppUI().ShowNoticeMessage(FillText(TextId::kProfileAddressInsecure,
                                          EBCache::MapBIDToBankName(m_bid).value_or(GetName().Str())));
  } else if (m_profile) {
    status = TheAppProfBrand().NewProfileInfo(*m_profile, *response, m_bid, m_user_id);
  }
  if (status != EBStatus::kOk) {
    // The response is kept, not destroyed, so pointers into it stay valid. The current profile
    // stays in use, but with its date set back so that the next request asks for everything.
    m_retired_profiles.push_back(std::move(response));
    MarkForcedUpdate();
    return status;
  }
  // SetProfileRs does not mark the entry as changed; MarkUpToDate does that, and also ends the
  // temporary state.
  SetProfileRs(std::move(response));
  MarkUpToDate();
  return EBStatus::kOk;
}

void OlFIInfo::SetProfileRs(std::unique_ptr<OlProfileRs> profile) {
  // GetProfileRs hands out plain pointers, so a replaced profile has to live on. The list grows
  // with each replacement until the entry is destroyed.
  if (m_profile) m_retired_profiles.push_back(std::move(m_profile));
  m_profile = std::move(profile);
}

EBStatus OlFIInfo::CheckSecureURL() const {
  return CheckURLs(m_profile.get());
}

bool OlFIInfo::IsProfileOf(std::string_view url) const {
  const OEMessageSetList* sets = m_profile ? m_profile->GetMessageSetList() : nullptr;
  if (sets == nullptr) return false;
  for (const OEMessageSetProfile* set : sets->MessageSets()) {
    for (const OEMessageSetVersion* version : set->Versions()) {
      const OEMessageSetCore* core = version->GetMessageSetCore();
      // One matching address in one version is enough.
      if (core != nullptr && core->GetURL() == url) return true;
    }
  }
  return false;
}

OEDateTime OlFIInfo::GetDateTimeProfileUp() const {
  return m_profile ? m_profile->GetDateTimeProfileUp() : OldestProfileDate();
}

OEString OlFIInfo::GetName() const {
  return m_profile ? m_profile->GetFIName() : OEString();
}

void OlFIInfo::InitAsTempForBID(BID bid, std::string_view user_id) {
  m_bid = bid;
  m_user_id = user_id;
  m_temporary = true;
  SetProfileRs(std::make_unique<OlProfileRs>());
  // Has to follow SetProfileRs, which creates the object that is filled here. m_dirty is not
  // touched: a new entry already starts with it set.
  m_profile->InitAsTemp(bid);
}

bool OlFIInfo::SaveToTagBuff(TagBuff& body) const {
  const std::unique_ptr<ZEBBank> store = TheAppClass().NewZEBBank();
  // The store is needed to encrypt the user ID, and it is checked before anything is written to
  // `body`.
  if (!store) return false;
  // An entry without a profile is stored without this field, and restoring it leaves the profile
  // null.
  if (m_profile) m_profile->AppendAsNestedTagBuff(body, ProfileTag::kProfile);
  body.Write(ProfileTag::kBID, m_bid);
  body.Write(ProfileTag::kUserID, store->EncryptPIIString(m_user_id));
  body.Write(ProfileTag::kLastCheck, m_last_check);
  body.Write(ProfileTag::kExpire, m_expire);
  body.WriteFlag(ProfileTag::kTemporary, m_temporary);
  return body.IsIntact();
}

bool OlFIInfo::RestoreFromTagBuff(TagBuff& body) {
  m_dirty = false;
  return Restore(body, UserIDForm::kEncrypted);
}

bool OlFIInfo::RestoreFromOldTagBuff(TagBuff& body) {
  // Marks the entry as changed although nothing was edited, so that Save replaces the clear user
  // ID with an encrypted one.
  m_dirty = true;
  return Restore(body, UserIDForm::kClear);
}

bool OlFIInfo::Restore(TagBuff& body, UserIDForm form) {
  // A field that is absent leaves its member alone. A failure part way keeps what was read before
  // it, so the entry should then be dropped, as FindInZEB does.
  for (const TagItem& item : body.Items()) {
    switch (item.Tag<ProfileTag>()) {
      case ProfileTag::kProfile:
        SetProfileRs(ReadProfile(item));
        if (!m_profile) return false;
        break;
      case ProfileTag::kBID: item.Read(m_bid); break;
      case ProfileTag::kLastCheck: item.Read(m_last_check); break;
      case ProfileTag::kExpire: item.Read(m_expire); break;
      case ProfileTag::kTemporary: item.Read(m_temporary); break;
      case ProfileTag::kUserID:
        if (!RestoreUserID(item.Text(), form)) return false;
        break;
    }
  }
  return true;
}

bool OlFIInfo::RestoreUserID(std::string_view stored, UserIDForm form) {
  std::string user_id(stored);
  if (form == UserIDForm::kEncrypted) {
    const std::unique_ptr<ZEBBank> store = TheAppClass().NewZEBBank();
    if (!store) return false;
    // Decryption comes before the cut, because the length limit is for the clear text and a
    // shortened encrypted text could not be restored.
    user_id = store->DecryptPIIString(stored);
  }
  m_user_id = Cut(user_id, kMaxUserIdLength);
  return true;
}

bool OlFIInfo::WriteToZEB(ZEB_SEARCH_METHOD method) {
  TagBuff body;
  if (!SaveToTagBuff(body)) return false;
  const std::unique_ptr<ZEBBank> store = TheAppClass().NewZEBBank();
  if (!store ||
      !store->Save({RecordType::kProfile, ToRecordId(m_bid), KeyOf(*store, m_user_id)}, body, method)) {
    return false;
  }
  // Cleared only after a successful save, so that a failed one is tried again by the next Save.
  m_dirty = false;
  return true;
}

bool OlFIInfo::Save() {
  // An unchanged entry counts as saved, without opening the store.
  return !m_dirty || WriteToZEB(ZEB_SEARCH_METHOD::kReplaceByIdAndKey);
}

bool OlFIInfo::Delete(ZEBBank& store) const {
  // The record is found by the current bank and user ID, so after either has been set anew this
  // names a different record.
  return store.DeleteRecord({RecordType::kProfile, ToRecordId(m_bid), KeyOf(store, m_user_id)});
}

std::unique_ptr<OlFIInfo> OlFIInfo::FindInZEB(ZEBBank& store, BID bid,
                                              std::optional<std::string_view> user_id, Position position) {
  RecordQuery query{RecordType::kProfile, bid == kNoBID ? kAnyId : ToRecordId(bid)};
  // No user_id leaves the query without a key, which matches any user, while an empty one asks
  // with the empty key of the bank's own entry.
  if (user_id) query.key = KeyOf(store, *user_id);
  const std::optional<StoredRecord> record = store.Load(query, position);
  if (!record) return nullptr;

  auto entry = std::make_unique<OlFIInfo>();
  // The buffer borrows the record's bytes, so `record` has to outlive it.
  TagBuff body(record->body, BytesUse::kBorrow);
  if (!entry->RestoreFromTagBuff(body)) return nullptr;
  return entry;
}

const OEMessageSetCore* OlFIInfo::FindCore(OETagID set, OETagID version) const {
  // The lookups below rely on this one null for both cases: no profile yet, or a profile without
  // that version of the set.
  return m_profile ? m_profile->FindMsgSetCore(set, version) : nullptr;
}

std::optional<MsgSetBatchOptions> OlFIInfo::GetBatchOptionsForMsgSet(OETagID set, OETagID version) const {
  const OEMessageSetCore* core = FindCore(set, version);
  if (core == nullptr) return std::nullopt;
  // The values follow the order of the struct's members. Two of them are bool, so a mix-up of
  // those would still compile.
  return MsgSetBatchOptions{core->GetSignOnRealm(), core->GetURL(),      core->GetTransportSecurity(),
                            core->GetOFXSecurity(), core->GetSyncMode(), core->GetFileBasedRecovery()};
}

std::optional<MsgSetSecurityOptions> OlFIInfo::GetSecurityOptionsForMsgSet(OETagID set,
                                                                           OETagID version) const {
  const OEMessageSetCore* core = FindCore(set, version);
  if (core == nullptr) return std::nullopt;
  return MsgSetSecurityOptions{core->GetTransportSecurity(), core->GetOFXSecurity()};
}

std::optional<OESyncMode> OlFIInfo::GetSyncModeForMsgSet(OETagID set, OETagID version) const {
  const OEMessageSetCore* core = FindCore(set, version);
  return core != nullptr ? std::optional(core->GetSyncMode()) : std::nullopt;
}

std::optional<bool> OlFIInfo::GetFileBasedRecoveryForMsgSet(OETagID set, OETagID version) const {
  const OEMessageSetCore* core = FindCore(set, version);
  // An empty result means that the profile lacks the message set, which differs from a false that
  // it states.
  return core != nullptr ? std::optional(core->GetFileBasedRecovery()) : std::nullopt;
}

std::optional<OEString> OlFIInfo::GetRealmForMsgSet(OETagID set, OETagID version) const {
  const OEMessageSetCore* core = FindCore(set, version);
  return core != nullptr ? std::optional(core->GetSignOnRealm()) : std::nullopt;
}

std::optional<MsgSetProcessingURL> OlFIInfo::GetProcessingURL(OETagID set, OETagID version) const {
  const OEMessageSetCore* core = FindCore(set, version);
  if (core == nullptr) return std::nullopt;
  MsgSetProcessingURL target;
  target.url = core->GetURL();
  // Left empty when the profile gives no timeout, so the caller can tell that from a stated value.
  if (core->ValidateTag(OETagID::kVarnTimeout)) target.timeout = core->GetVarnTimeout();
  if (core->GetNumVarnMSSCertID() > 0) target.first_cert_id = core->GetVarnMSSCertID(0);
  // At most two IDs are taken: of three listed, the third is ignored.
  if (core->GetNumVarnMSSCertID() > 1) target.second_cert_id = core->GetVarnMSSCertID(1);
  return target;
}

const OESignOnInfo* OlFIInfo::GetSignOnInfo(std::string_view realm, uint16_t* index) const {
  // Without a profile `index` is not written, so the caller has to test the result before using
  // it.
  return m_profile ? m_profile->FindSignOnInfo(realm, index) : nullptr;
}

}  // namespace zentor
