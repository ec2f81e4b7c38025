#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/eb_status.h"
#include "engine/core/eb_types.h"
#include "engine/core/tag_buff.h"
#include "engine/session/recovery/recovery_info.h"

namespace zentor {

class OlAccessInfo;
class SendBuff;
class ZEB;

// Which stored record ErrorRecovery::Get loads.
enum class RECOVERY_READ_DESC : int32_t {
  kByBankAndUser = 0,
  // With a user id set, these two read that user's record. Without one they prefer an unfinished record.
  kByBank = 1,
  kAny = 2,
};

// What a check of the saved request found. Only kUsable can be sent again.
enum class TransmissionCheck : int32_t {
  kUsable = 0,
  kNoFile = 1,
  kUnreadable = 2,
  kDamaged = 3,  // Or not this record's.
};

// The stored state of one user's last transmission to one bank. A session begins it before the request leaves
// and ends it afterwards, so a record that is not finished means that the bank may have acted on a request
// whose answer we lack. The request itself lies in a file that only the protocol's subclass knows.
class ErrorRecovery {
 public:
  static constexpr int32_t kNoChecksum = -1;  // Passes every check.

  explicit ErrorRecovery(BID bank = kNoBID) : m_bank(bank) {}
  explicit ErrorRecovery(std::string_view bank_name, std::string_view user_id = {});
  virtual ~ErrorRecovery() = default;

  // Remembers, and later finds, the transaction id under which a queue item was sent.
  virtual void AddRequestItem(uint16_t /*item_type*/, uint32_t /*item_id*/, std::string_view /*trans_uid*/) {}
  virtual std::optional<std::string> FindRequestItem(uint16_t /*item_type*/, uint32_t /*item_id*/) const {
    return std::nullopt;
  }

  // Writes the request, without its PINs, to the recovery file.
  [[nodiscard]] virtual bool SaveTransmission(const SendBuff& /*request*/) { return false; }
  virtual void DeleteTransmission() {}
  // Loads the record and writes its saved request into `out`, signed on with `access`. Gives the time of the
  // first transmission in `session_time`.
  [[nodiscard]] virtual EBStatus RebuildRequest(SendBuff& /*out*/, const OlAccessInfo& /*access*/,
                                                TimeValue& /*session_time*/) {
    return EBStatus::kOk;
  }
  [[nodiscard]] virtual TransmissionCheck CheckTransmission() { return TransmissionCheck::kDamaged; }
  virtual int32_t ComputeChecksum(const SendBuff& /*request*/) const { return 0; }

  // The three steps of a transmission. Each stores the record, and is false when that fails. The saved
  // request is deleted once the record is stored as finished.
  [[nodiscard]] bool BeginRecoverySession(TimeValue session_time, const SendBuff* request, bool upgrade);
  [[nodiscard]] bool EndRecoverySession(EBStatus failure);
  [[nodiscard]] bool ClearRecovery();
  // False for the failures after which the bank cannot have acted on the request, or has said that it did
  // not.
  static bool NeedsErrorRecovery(EBStatus failure);

  // An object that was neither loaded nor begun only changes the status of the stored record, which must
  // exist.
  [[nodiscard]] bool Put();
  // False when there is no such record; the object is then unchanged. Once loaded, the object reads and
  // writes the record under the key that it was found with, whatever user the record names (its user item may
  // be missing, or not decrypt), until SetUserID gives it another user.
  [[nodiscard]] bool Get(RECOVERY_READ_DESC which);
  [[nodiscard]] bool GetAny() { return Get(RECOVERY_READ_DESC::kAny); }
  // Loads the bank's record that is stored under `key`, as RecoveryInfo::GetRecordKey gives it.
  [[nodiscard]] bool GetByKey(std::string_view key);
  const std::optional<std::string>& GetRecordKey() const { return m_record_key; }
  // The keys of the bank's unfinished records, in the store's order.
  static std::vector<std::string> UnfinishedRecordKeys(BID bank);
  // Loads a body whose user id is in the clear. False when it holds none of the common tags.
  [[nodiscard]] bool GetFromUnEncryptedTagBuff(const TagBuff& body);

  void FillRecoveryInfo(RecoveryInfo& info) const;

  void AddRecoveryType(RecoveryServices service) { m_services |= ToNumber(service); }
  void AddRecoveryType(SERVICE_TYPE service);

  SessionXmitStatus GetStatus() const { return m_status; }
  void SetStatus(SessionXmitStatus status) { m_status = status; }
  bool IsFinished() const { return m_status == SessionXmitStatus::kFinished; }
  TimeValue GetSessionTime() const { return m_session_time; }
  void SetSessionTime(TimeValue time) { m_session_time = time; }
  BID GetBank() const { return m_bank; }
  void SetBank(BID bank) { m_bank = bank; }
  const std::string& GetUserID() const { return m_user_id; }
  void SetUserID(std::string_view user_id) {
    if (user_id != m_user_id) m_record_key.reset();
    m_user_id = user_id;
  }
  const std::string& GetURL() const { return m_url; }
  void SetURL(std::string_view url) { m_url = url; }
  const std::string& GetSignonRealm() const { return m_signon_realm; }
  void SetSignonRealm(std::string_view realm) { m_signon_realm = realm; }
  // The record was carried over from an earlier installation.
  bool IsUpgrade() const { return m_upgrade; }
  void SetUpgrade(bool upgrade) { m_upgrade = upgrade; }
  bool IsPinChangeInProgress() const { return m_pin_change_in_progress; }
  void SetPinChangeInProgress(bool in_progress) { m_pin_change_in_progress = in_progress; }
  // The server refused the first sending unread, with an HTTP error of the 400s, and so cannot have acted on
  // it. A record stored without this fact may have been acted on.
  bool WasTurnedAway() const { return m_turned_away; }

  // The file id of the last exchange that completed, which the next OFX request names. May be empty.
  const std::string& GetOldRecoveryID() const { return m_old_recovery_id; }
  void SetOldRecoveryID(std::string_view id) { m_old_recovery_id = id; }
  // The file id of the saved request, once it has been rebuilt. Not stored.
  const std::string& GetNewRecoveryID() const { return m_new_recovery_id; }
  void SetNewRecoveryID(std::string_view id) { m_new_recovery_id = id; }

  // The service letter of the rebuilt request. Not stored.
  char GetServiceLetter() const { return m_service_letter; }

 protected:
  // Each is true when it took the item.
  virtual bool ReadRecordTag(const TagItem& item);
  virtual bool ReadUnencryptedRecordTag(const TagItem& item);
  // Adds the protocol's own items to the record.
  virtual void AddToTagBuff(TagBuff& /*body*/) const {}

  int32_t GetChecksum() const { return m_checksum; }
  void SetServiceLetter(char letter) { m_service_letter = letter; }

  // The checksum that both protocols use, over the bytes from offset `first` on.
  static int32_t MaskedSum(ByteSpan request, size_t first = 0);

 private:
  void WriteFields(ZEB& store, TagBuff& body) const;
  std::string RecordKey(ZEB& store) const;

  SessionXmitStatus m_status = SessionXmitStatus::kFinished;
  TimeValue m_session_time = 0;
  char m_service_letter = 'X';
  BID m_bank;
  std::string m_user_id;
  std::optional<std::string> m_record_key;
  bool m_upgrade = false;
  std::string m_url;
  std::string m_signon_realm;
  int32_t m_checksum = kNoChecksum;
  std::string m_old_recovery_id;
  std::string m_new_recovery_id;
  uint16_t m_services = 0;
  bool m_pin_change_in_progress = false;
  bool m_turned_away = false;
};

}  // namespace zentor
