// How a host describes an online account, and the steps of removing one. Adding and changing are
// EtSetup::EbSetupAccount and its checks.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/eb_types.h"
#include "engine/store/accounts/acct_setup_info.h"

namespace zentor {

inline constexpr int kMaxBankOnlineAcctsPerBank = 25;
// Every account of a card-statement service is stored with it.
inline constexpr std::string_view kCardServiceRoutingNumber = "111111111";

struct OLACCT_INFO {
  AcctRef acct_ref = kAccountNotFound;
  bool card_account = false;  // Of a card-statement service. A card at an OFX bank is not one.
  bool bill_pay_at_bank = false;
  bool bank_online = false;
  bool invest_online = false;
  bool registered = false;  // Filled on retrieval: the account needs no first registration.
  bool modem = false;
  std::string account_name;
  std::string ssn;
  std::string card_field1;
  std::string card_field2;
  std::string routing_number;
  std::string bank_name;
  std::string account_number;
  EBAccountType account_type = EBAccountType::kChecking;
  EBAcctStatus registration_status = EBAcctStatus::kRegistered;
  EBUpdateRegState update_state = EBUpdateRegState::kNone;
  AcctRef linked_cash_account = kAccountNotFound;
  std::string broker_id;
  bool own_bill_pay = false;  // Bills are paid through the product's own service.
  CONNECTION_TYPE connection_type = CONNECTION_TYPE::kDirect;
  std::string tp_account_id;
  std::string linked_ssn;
  std::string linked_account_number;
  std::string linked_routing_number;
  bool check_cash_download = false;  // The set-up notes whether the account has any stored transaction.
};

// True, after warning the user, when one more such account would pass the bank's limit or the engine's.
[[nodiscard]] bool ExceededMaxAccts(const OLACCT_INFO& info);

// The bank of the account that was last set up as new.
std::optional<std::string> EbGetLastBankName();

// The steps of a removal, in order; OlEbDeleteAccountMaster comes before the last. Records are found through
// the account's set-up, so none can be deleted once that is gone.

// False when payments or transfers are waiting to be sent, or the user says no.
[[nodiscard]] bool OlEbPreDeleteAccount(AcctRef account);
// Deletes the account's synchronisation tokens.
[[nodiscard]] bool OlEbClearTokenOnAccountDeactivate(AcctRef account);
// Deletes its messages and its set-up, and has the host remove a bank that is left without accounts.
[[nodiscard]] bool OlEbDeleteAccount(AcctRef account);

}  // namespace zentor
