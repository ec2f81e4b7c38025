// The host's view of interrupted transmissions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/eb_types.h"

namespace zentor {

class ErrorRecovery;

// The bits of a mask of services. Stored.
enum class RecoveryServices : uint16_t {
  kBanking = 1,
  kBillPay = 2,
  kInvestment = 4,
  kEmail = 8,
  kCreditCard = 16,
};

enum class RECOVERY_STATUS : int32_t {
  kUnrecoverable = -1,  // The saved request is missing or damaged.
  kNothingToRecover = 0,
  kRecoverable = 1,
  kAlreadyConfirmed = 2,  // Recoverable, and not to be asked about again. Only a host uses it.
  kUnknownBank = 3,
};

enum class USER_RECOVERY_ACTION : int32_t {
  kNotAsked = 0,
  kRecover = 1,
  kRecoverAndContinue = 2,  // The user also accepted the follow-up question.
  kDoNotRecover = 3,
};

// Describes an interrupted transmission.
class RecoveryInfo {
 public:
  const std::string& GetBankName() const { return m_bank_name; }
  const std::string& GetURL() const { return m_url; }
  const std::string& GetUserID() const { return m_user_id; }
  const std::string& GetSignonRealm() const { return m_signon_realm; }
  bool IsBankingInRecovery() const { return Has(RecoveryServices::kBanking); }
  bool IsBillPayInRecovery() const { return Has(RecoveryServices::kBillPay); }
  bool IsInvestInRecovery() const { return Has(RecoveryServices::kInvestment); }
  bool IsEmailInRecovery() const { return Has(RecoveryServices::kEmail); }
  bool IsCCInRecovery() const { return Has(RecoveryServices::kCreditCard); }
  bool IsPinChangeInProgress() const { return m_pin_change_in_progress; }
  // The server refused the first sending unread, so the bank cannot have acted on it.
  bool WasTurnedAway() const { return m_turned_away; }
  // Which stored record this describes, for ErrorRecovery::GetByKey: the user item may be missing or foreign.
  const std::string& GetRecordKey() const { return m_record_key; }

  void SetBankName(std::string_view name) { m_bank_name = name; }
  void SetURL(std::string_view url) { m_url = url; }
  void SetUserID(std::string_view user_id) { m_user_id = user_id; }
  void SetSignonRealm(std::string_view realm) { m_signon_realm = realm; }
  void SetServices(uint16_t mask) { m_services = mask; }
  void SetPinChangeInProgress(bool in_progress) { m_pin_change_in_progress = in_progress; }
  void SetTurnedAway(bool turned_away) { m_turned_away = turned_away; }
  void SetRecordKey(std::string_view key) { m_record_key = key; }

 private:
  bool Has(RecoveryServices service) const { return (m_services & ToNumber(service)) != 0; }

  std::string m_bank_name;
  std::string m_url;
  std::string m_user_id;
  std::string m_signon_realm;
  uint16_t m_services = 0;
  bool m_pin_change_in_progress = false;
  bool m_turned_away = false;
  std::string m_record_key;
};

// The recovery record of the bank's protocol; the plain one for an empty name.
std::unique_ptr<ErrorRecovery> CreateErrorRecovery(std::string_view bank_name);

// Looks for an interrupted transmission of the bank, or with an empty name or kNoBID of any bank, and checks
// its saved request. A bank has one for each user at most; this reports the first. `info` is filled when one
// is found.
RECOVERY_STATUS GetRecoveryInfo(std::string_view bank_name, RecoveryInfo& info);
RECOVERY_STATUS GetRecoveryInfoForBID(BID bank, RecoveryInfo& info);
// The same for one user's transmission to the bank.
RECOVERY_STATUS GetUserRecoveryInfo(BID bank, std::string_view user_id, RecoveryInfo& info);

// Gives up every interrupted transmission of the bank and deletes the saved requests, each record once, also
// one whose user cannot be read. False when one of them could not be stored as given up.
[[nodiscard]] bool ClearErrorRecovery(std::string_view bank_name);

struct RecoveryDecision {
  RECOVERY_STATUS status = RECOVERY_STATUS::kNothingToRecover;
  USER_RECOVERY_ACTION action = USER_RECOVERY_ACTION::kNotAsked;
};

// GetRecoveryInfo, taking the banks in the cache's order when no name is given; then asks the user about what
// was found.
RecoveryDecision RPXRecoveryDesired(std::string_view bank_name, RecoveryInfo& info);
USER_RECOVERY_ACTION RPXNotifyUserRecovery(RECOVERY_STATUS status);

}  // namespace zentor
