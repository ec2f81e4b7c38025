#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/eb_status.h"
#include "engine/core/eb_types.h"
#include "engine/directory/profiles/ol_profile_rs.h"
#include "engine/directory/refresh_status.h"
#include "engine/host/app_store.h"
#include "platform/ofx/values/oe_date_time.h"
#include "platform/ofx/values/oe_string.h"

namespace zentor {

class TagBuff;
class ZEBBank;

struct MsgSetSecurityOptions {
  bool transport_security = false;
  OEOFXSecurity ofx_security{};
};

// What decides whether two message sets can share a request.
struct MsgSetBatchOptions {
  OEString realm;
  OEString url;
  bool transport_security = false;
  OEOFXSecurity ofx_security{};
  OESyncMode sync_mode{};
  bool file_based_recovery = false;
};

// Where a message set's requests go.
struct MsgSetProcessingURL {
  OEString url;
  std::optional<uint16_t> timeout;
  std::optional<OEString> first_cert_id;
  std::optional<OEString> second_cert_id;
};

// One bank's stored OFX profile, with the dates that decide when it is fetched again. Entries live in
// OlFIInfoList, which remakes them whenever EBCache rebuilds its lists: do not keep a pointer to one.
class OlFIInfo {
 public:
  OlFIInfo() = default;
  OlFIInfo(const OlFIInfo&) = delete;
  OlFIInfo& operator=(const OlFIInfo&) = delete;
  virtual ~OlFIInfo() = default;

  // The date that asks a bank for its whole profile.
  static OEDateTime OldestProfileDate();

  virtual bool DoesProfNeedUpdate(const OEDateTime& now) const;
  // Asks for an update, and answers true, when the bank's profile date is later than the stored one.
  virtual bool CheckProfUpdate(const OEDateTime& server_date);
  virtual OlProfStatus GetProfileStatus() const;
  // The update falls overdue after tomorrow when it is needed soon, else after a year.
  virtual void MarkNeedsUpdate(UpdateUrgency urgency);
  virtual void MarkUpToDate();
  // Makes the next request ask for the whole profile, and soon.
  virtual void MarkForcedUpdate();

  [[nodiscard]] virtual bool RestoreFromTagBuff(TagBuff& body);
  // Reads the older form, whose user ID is in the clear. The next save writes the current one.
  [[nodiscard]] virtual bool RestoreFromOldTagBuff(TagBuff& body);

  // Makes `response` the profile, unless AppProfBrand::NewProfileInfo refuses it with the status returned.
  // A refused or replaced profile stays alive for as long as the entry does.
  [[nodiscard]] virtual EBStatus NewProfileResponse(std::unique_ptr<OlProfileRs> response);

  virtual void SetBID(BID bid) { m_bid = bid; }
  virtual BID GetBID() const { return m_bid; }
  virtual void SetUserID(std::string_view user_id) { m_user_id = user_id; }

  // kOk when every message set has an https URL.
  [[nodiscard]] virtual EBStatus CheckSecureURL() const;
  // Whether the stored profile came from the server at `url`, as an address that it gives for its services
  // says. A date that another server gave its profile says nothing of this one's.
  bool IsProfileOf(std::string_view url) const;

  // Null until a profile arrives.
  OlProfileRs* GetProfileRs() const { return m_profile.get(); }
  void SetProfileRs(std::unique_ptr<OlProfileRs> profile);

  // Empty in the entry for the bank as a whole. These setters do not mark the entry as changed.
  const OEString& GetUserID() const { return m_user_id; }
  const OEDateTime& GetExpire() const { return m_expire; }
  void SetExpire(const OEDateTime& date) { m_expire = date; }
  const OEDateTime& GetLastProfCheck() const { return m_last_check; }
  void SetLastProfCheck(const OEDateTime& date) { m_last_check = date; }
  bool GetIsTemp() const { return m_temporary; }
  void SetIsTemp(bool temporary) { m_temporary = temporary; }
  bool GetDirtyState() const { return m_dirty; }
  void SetDirtyState(bool dirty) { m_dirty = dirty; }

  OEDateTime GetDateTimeProfileUp() const;
  OEString GetName() const;

  // Writes the entry if it has changed.
  [[nodiscard]] bool Save();
  // Deletes the stored record. The entry stays as it is.
  [[nodiscard]] bool Delete(ZEBBank& store) const;
  // The first or next stored entry of a bank, or of any bank for kNoBID, and of any user without `user_id`.
  // Null when there is none or it cannot be read.
  static std::unique_ptr<OlFIInfo> FindInZEB(ZEBBank& store, BID bid, std::optional<std::string_view> user_id,
                                             Position position);

  // Gives a new entry a stand-in profile, made from the services that the bank's accounts use.
  void InitAsTempForBID(BID bid, std::string_view user_id = {});

  // What the profile says of one version of a message set; nothing when it lacks it.
  std::optional<MsgSetBatchOptions> GetBatchOptionsForMsgSet(OETagID set, OETagID version) const;
  std::optional<MsgSetSecurityOptions> GetSecurityOptionsForMsgSet(OETagID set, OETagID version) const;
  std::optional<OESyncMode> GetSyncModeForMsgSet(OETagID set, OETagID version) const;
  std::optional<bool> GetFileBasedRecoveryForMsgSet(OETagID set, OETagID version) const;
  std::optional<OEString> GetRealmForMsgSet(OETagID set, OETagID version) const;
  std::optional<MsgSetProcessingURL> GetProcessingURL(OETagID set, OETagID version) const;

  // A realm's password rules, and with `index` its place in the sign-on list. Null when there are none.
  const OESignOnInfo* GetSignOnInfo(std::string_view realm, uint16_t* index = nullptr) const;

 protected:
  [[nodiscard]] virtual bool SaveToTagBuff(TagBuff& body) const;
  [[nodiscard]] virtual bool WriteToZEB(ZEB_SEARCH_METHOD method);

 private:
  enum class UserIDForm { kEncrypted, kClear };

  [[nodiscard]] bool Restore(TagBuff& body, UserIDForm form);
  [[nodiscard]] bool RestoreUserID(std::string_view stored, UserIDForm form);
  const OEMessageSetCore* FindCore(OETagID set, OETagID version) const;

  std::unique_ptr<OlProfileRs> m_profile;
  std::vector<std::unique_ptr<OlProfileRs>> m_retired_profiles;
  BID m_bid = kNoBID;
  OEString m_user_id;
  OEDateTime m_last_check;
  OEDateTime m_expire;  // Valid while an update is pending.
  bool m_dirty = true;
  bool m_temporary = false;
};

}  // namespace zentor
