// The plain records that pass between the RPX writer or reader and the queue's items and instructions.
//
// Amounts are cents and times are seconds since 1970. Texts that the reader fills have their trailing blanks
// removed. Where each field lies on the wire is in rpx_layout.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/dates.h"
#include "engine/core/eb_types.h"
#include "engine/protocol/rpx/rpx_retcd.h"

namespace zentor {

class BpPayee;

// A record type's two letters, as they lie at the start of the record, read as a little-endian word.
constexpr uint16_t RpxLetters(char first, char second) {
  return static_cast<uint16_t>(static_cast<uint8_t>(first) | static_cast<uint8_t>(second) << 8);
}

// The types of response record that the engine acts on. The reader frames a few more and passes over them.
enum class RpxRecordType : uint16_t {
  kNone = 0,
  kSignon = RpxLetters('L', 'R'),
  kPaymentBlockHeader = RpxLetters('H', 'R'),
  kPayment = RpxLetters('T', 'R'),
  kPaymentBlockSummary = RpxLetters('S', 'R'),
  kInquiry = RpxLetters('I', 'R'),
  kRepeatingPayment = RpxLetters('R', 'P'),
  kBillingDebit = RpxLetters('B', 'D'),
  kInitialCheckNum = RpxLetters('C', 'N'),
  kStatementHeader = RpxLetters('S', 'H'),
  kStatementDetail = RpxLetters('S', 'D'),
  kStatementTrailer = RpxLetters('S', 'T'),
  kTransfer = RpxLetters('F', 'R'),
  kMerchant = RpxLetters('M', 'A'),
  kBroadcast = RpxLetters('B', 'M'),
  kEmail = RpxLetters('E', 'M'),
  kBinary = RpxLetters('B', 'I'),
};

// Whether the record that a parser has just parsed stays held, so that the next parser gets it again.
enum class RpxKeep { kNo, kYes };

// An account type on the wire: "01" to "06". See MapEBAcctTypeToRPX and MapRPXAcctTypeToEB.
enum class RpxAccountType : uint16_t {
  kNone = 6,  // An account type that RPX does not know. Never sent.
  kChecking = RpxLetters('0', '1'),
  kSavings = RpxLetters('0', '2'),
  kCreditCard = RpxLetters('0', '3'),
  kMoneyMarket = RpxLetters('0', '4'),
  kCreditLine = RpxLetters('0', '5'),
  kInvestment = RpxLetters('0', '6'),
};

// "CS" and "CN": the first check number of a payment account.
struct RPX_INITIAL_CHECK_NUM {
  RpxAccountType account_type = RpxAccountType::kNone;
  std::string routing_number;
  std::string account_number;
  uint16_t check_number = 0;
  char status = 0;
};

// "PS": closes the payments of one account.
struct RPX_PMTTRL_INFO {
  std::string block_id;
  int32_t record_count = 0;
};

// "EMHB": mail to or from the bank.
struct RPX_HBEMAIL_INFO {
  std::string user_id;
  int64_t time = 0;
  std::string from;
  std::string to;
  std::string routing_number;
  std::string account_number;
  char message_field = ' ';
  std::string subject;
  std::string body;  // Lines end with LF.
};

// "EMPI": mail about one payment.
struct RPX_PIEMAIL_INFO {
  std::string user_id;
  int64_t time = 0;
  std::string from;
  std::string to;
  int32_t trans_uid = 0;
  int32_t check_number = 0;
  std::string bank_account_id;
  ONLINE_DATE_TYPE date{};
  int32_t amount = 0;
  BpPayee* payee = nullptr;  // Borrowed. The writer reads it; the reader sets its name when there is one.
  std::string subject;
  std::string body;  // Lines end with LF.
};

// "LR": the answer to the sign-on.
struct RPX_SIGNON_RESP {
  std::string user_id;  // Ten characters, as received.
  char status = 0;
  int64_t first_time = 0;
  int64_t second_time = 0;
};

// "HR": opens the answers for one payment account.
struct RPX_PMTHDR_INFO {
  std::string block_id;
};

// "SR": closes them.
struct RPX_PMTSUM_INFO {
  std::string block_id;
  int16_t first_count = 0;
  int16_t second_count = 0;
  char status = 0;
};

// "TR": the answer to one payment.
struct RPX_PMTRQST_RESP {
  static constexpr char kRejected = 'E';
  // The action carried out, as the request's letters go, or kRejected. The hub writes no other.
  static constexpr std::string_view kStatusLetters = "ACDE";

  int32_t trans_uid = 0;
  char status = 0;
  int16_t error_code = 0;  // 0 unless the status is kRejected.
  int32_t check_number = 0;
  ONLINE_DATE_TYPE date{};
  int32_t amount = 0;
};

// "IR": the answer to a payment inquiry.
struct RPX_PMTINQY_INFO {
  // Cancelled, processed, or waiting to be. The hub writes no other.
  static constexpr std::string_view kStatusLetters = "DPW";

  std::string bank_account_id;
  int32_t trans_uid = 0;
  int32_t check_number = 0;
  int16_t error_code = 0;  // The record carries none, so it stays 0.
  char status = 0;
  int64_t response_time = 0;
  ONLINE_DATE_TYPE payment_date{};
  ONLINE_DATE_TYPE posting_date{};
  int32_t amount = 0;
};

// "BD": a debit that the service took from the account.
struct RPX_DEBIT_RESP {
  std::string debit_id;
  std::string bank_account_id;
  int32_t check_number = 0;
  ONLINE_DATE_TYPE date{};
  int32_t amount = 0;
  std::string payee_name;
  std::string memo;
  std::string remark;
};

// "FR": the answer to a transfer.
struct RPX_FUNDSXFER_RESP {
  struct Account {
    RpxAccountType type = RpxAccountType::kNone;
    std::string routing_number;
    std::string account_number;
    int32_t balance = 0;
  };

  // Cancelled, refused, or carried out. The hub writes no other.
  static constexpr std::string_view kStatusLetters = "DEI";

  int32_t trans_uid = 0;
  Account from;
  Account to;
  ONLINE_DATE_TYPE posting_date{};
  int32_t amount = 0;
  char status = 0;
};

// "SH": opens one account's statement.
struct RPX_STMTHDR_RESP_TAG {
  EBAccountType account_type = EBAccountType::kChecking;
  std::string routing_number;
  std::string account_number;
  char status = 0;
};

enum class RpxDebitCredit : int32_t { kUnknown = 0, kDebit = 1, kCredit = 2 };

// "SD": one transaction of a statement.
struct RPX_STMTDTL_RESP {
  static constexpr int32_t kUnknownType = 10;

  uint16_t sequence_number = 0;
  int32_t transaction_type = 0;  // 0 to 6, or kUnknownType.
  RpxDebitCredit debit_credit = RpxDebitCredit::kUnknown;
  ONLINE_DATE_TYPE transaction_date{};
  ONLINE_DATE_TYPE posting_date{};
  std::string check_number;  // Empty when there is none.
  int32_t amount = 0;        // Never negative; `debit_credit` gives the direction.
  std::string name;
  std::string memo;
  std::string sic_code;

  bool operator==(const RPX_STMTDTL_RESP&) const = default;
};

// "ST": the balances that close a statement.
struct RPX_STMTTRL_RESP {
  std::string account_number;
  int32_t ledger_balance = 0;
  int32_t available_balance = 0;
  ONLINE_DATE_TYPE balance_date{};
  EBAccountType account_type = EBAccountType::kChecking;

  bool extended = false;  // Whether the card fields below were sent.
  ONLINE_DATE_TYPE payment_due_date{};
  ONLINE_DATE_TYPE closing_date{};
  ONLINE_DATE_TYPE next_cycle_date{};
  int32_t minimum_payment_due = 0;
  int32_t other_amount = 0;
  uint16_t mpr_purchase = 0;  // The three rates are hundredths.
  uint16_t nominal_apr_purchase = 0;
  uint16_t apr_purchase = 0;
  int32_t purchases = 0;
  int32_t cash_advance = 0;
  int32_t payments_and_credits = 0;
  int32_t finance_charge = 0;
  int32_t balance = 0;
};

// "BM": a message to all of the bank's customers.
struct RPX_BROADCAST_INFO {
  int32_t message_id = 0;
  int64_t time = 0;
  std::string text;  // Lines end with LF.
};

// "MA": a change to the list of standard merchants.
struct _RawMerchantRPX {
  char action = 0;        // 'A' add, 'C' change, 'D' delete.
  std::string trans_uid;  // Five characters as received: the payment that caused the change, or "99999".
  std::string merchant_number;
  std::string days_to_pay;  // One digit, or empty.
  std::string name;
  std::string address1;
  std::string address2;
  std::string city;
  std::string state;
  std::string postal_code;
  std::string phone;
  std::string payee_account;  // The user's, when a payment caused the change.
};

}  // namespace zentor
