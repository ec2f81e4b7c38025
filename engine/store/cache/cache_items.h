// The records that the bank and account cache holds and hands out.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/account_fields.h"
#include "engine/core/eb_types.h"

namespace zentor {

// How an account prefers to get its statements.
enum class CONNECTION_TYPE : int32_t {
  kDirect = 0,
  kVelmoraPreferred = 1,
  kExpressVelmora = 2,
};

// How the host reconciles an account. The engine only keeps the choice.
enum class EBReconStyle : int32_t {
  kUnset = 0,  // Reads as kDefault.
  kDefault = 1,
  kAlternative = 2,
};

// Which of a payment's dates the user chooses at a bank, and so which lead time applies.
enum class PmtDateModel : int32_t {
  kDueDate = 1,          // The payee's days to pay. Every model but this one needs good funds.
  kProcessingDate = 2,   // No lead time.
  kDaysWithOrToPay = 3,  // The days withdrawn, or the days to pay where there are none.
  kDaysWith = 4,         // The days withdrawn.
  kWithdrawalDate = 5,   // No lead time; the due date follows from the days withdrawn.
};

// One online account.
struct AcctInfoListItem {
  AcctRef acct_ref = kAccountNotFound;
  std::string account_number;
  EBAccountType account_type = EBAccountType::kChecking;
  std::string bank_name;
  std::string routing_number;
  std::string ssn;            // The user ID under which the account is reached.
  BID bill_pay_bid = kNoBID;  // The bank that pays bills from the account, if any.
  bool bank_online = false;
  bool invest_online = false;
  bool modem = false;  // For a card account, false means that statements come on a removable drive.
  EBReconStyle recon_style = EBReconStyle::kDefault;
  AcctRef linked_cash_account = kAccountNotFound;  // Of an investment account.
  std::string account_name;
  BID bid = kNoBID;
  int64_t time_stamp = 0;
  CONNECTION_TYPE connection_type = CONNECTION_TYPE::kDirect;
  std::string broker_id;
  std::string tp_account_id;  // The account's identifier at the express Velmora provider.
  uint16_t setup_word = 0;
  bool no_cash_tx_download = false;
};

// One bank that has accounts. The texts are those of its first account.
struct BankInfoListItem {
  bool bank_account = false;  // False for a card service.
  std::string bank_name;
  std::string routing_number;
  std::string ssn;
  int bill_pay_accounts = 0;
  int bank_online_accounts = 0;
  BID bid = kNoBID;
  std::string broker_id;
};

// One account in a bank's list of account names.
struct AcctNameListItem {
  AcctRef acct_ref = kAccountNotFound;
  std::string account_name;
  int64_t time_stamp = 0;
};

// How to reach a bank's people.
struct BANK_PROFILE_INFO {
  std::string name;
  std::string customer_service;
  std::string fax;
  std::string url;
  std::string email;
};

}  // namespace zentor
