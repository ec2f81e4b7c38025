// One online account, as its set-up record holds it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/eb_types.h"
#include "engine/store/cache/cache_items.h"

namespace zentor {

// Where an account stands with a card-statement service.
enum class EBAcctStatus : int32_t {
  kRegistered = 0,
  kNeedsRegistration = 1,
  kNeedsReregistration = 2,  // The request also carries the second card field.
};

enum class EBUpdateRegState : int32_t {
  kNone = 0,
  kNewAccount = 1,
};

enum class AcctAccessKind : int32_t {
  kUnset = 0,
  kModem = 1,
  kOther = 2,
};

struct AcctSetupInfo {
  bool changed = false;  // The next save of the set-up list writes it. Never stored.
  AcctRef acct_ref = kAccountNotFound;
  std::string account_name;
  std::string bank_name;
  std::string ssn;  // The user ID under which the account is reached.
  std::string routing_number;
  std::string account_number;
  std::string card_field1;    // A card service's request field.
  std::string card_field2;    // A card service's registration field.
  bool bank_account = false;  // False for an account of a card service.
  BID bill_pay_bid = kNoBID;
  bool bank_online = false;
  bool invest_online = false;
  EBAcctStatus registration_status = EBAcctStatus::kRegistered;
  AcctAccessKind access_kind = AcctAccessKind::kUnset;
  EBAccountType account_type = EBAccountType::kChecking;
  EBReconStyle recon_style = EBReconStyle::kUnset;
  EBUpdateRegState update_state = EBUpdateRegState::kNone;
  AcctRef linked_cash_account = kAccountNotFound;
  BID bid = kNoBID;
  int64_t time_stamp = 0;  // When the record was written.
  std::string broker_id;
  CONNECTION_TYPE connection_type = CONNECTION_TYPE::kDirect;
  std::string tp_account_id;
  bool no_cash_tx_download = false;

  // Read from older records and never written.
  uint16_t setup_word = 0;
  std::string second_ssn;
  std::string second_account_number;
  std::string second_routing_number;
};

inline void ClearAcctSetupInfo(AcctSetupInfo& info) {
  info = {};
}

}  // namespace zentor
