// The values of OFX's enumerated elements. Records store these numbers, so they never change.
#pragma once

#include <cstdint>

namespace zentor {

enum class OESeverity : uint16_t { kInfo = 0, kWarn = 1, kError = 2 };

enum class OEBankAccountType : uint16_t {
  kNone = 0,
  kChecking = 1,
  kSavings = 2,
  kCreditCard = 3,
  kMoneyMarket = 4,
  kCreditLine = 5,
};

enum class OEServiceStatus : uint16_t { kNone = 0, kAvailable = 1, kPending = 2, kActive = 3 };

enum class OEBankTxType : uint16_t {
  kCredit = 0,
  kDebit = 1,
  kInterest = 2,
  kDividend = 3,
  kFee = 4,
  kServiceCharge = 5,
  kDeposit = 6,
  kAtm = 7,
  kPointOfSale = 8,
  kXfer = 9,
  kCheck = 10,
  kEPayment = 11,
  kCash = 12,
  kDirectDeposit = 13,
  kDirectDebit = 14,
  kRepeatPayment = 15,
  kOther = 16,  // Also any type that is missing or unknown.
};

enum class OECorrectAction : uint16_t { kNone = 0, kReplace = 1, kDelete = 2 };

// How far the bank has come with a payment or a transfer.
enum class OEProcCode : uint16_t {
  kWillProcessOn = 0,
  kPostedOn = 1,
  kProcessedOn = 2,
  kNoFundsOn = 3,
  kFailedOn = 4,
  kCanceledOn = 5,
  kNone = 6,
};

enum class OEFrequency : uint16_t {
  kWeekly = 0,
  kBiweekly = 1,
  kTwiceMonthly = 2,
  kMonthly = 3,
  kFourWeeks = 4,
  kBimonthly = 5,
  kQuarterly = 6,
  kSemiannually = 7,
  kAnnually = 8,
  kNone = 9,
  kTriannually = 10,
};

enum class OEPayeeIDScope : uint16_t { kGlobal = 0, kUser = 1 };

enum class OEDayOfWeek : uint16_t {
  kMonday = 0,
  kTuesday = 1,
  kWednesday = 2,
  kThursday = 3,
  kFriday = 4,
  kSaturday = 5,
  kSunday = 6,
};

// How many different URLs the client can send its message sets to.
enum class OEClientRouting : uint16_t { kNone = 0, kService = 1, kMessageSet = 2 };

enum class OEOFXSecurity : uint16_t { kNone = 0, kType1 = 1 };

enum class OESyncMode : uint16_t { kFull = 0, kLite = 1 };

// What a PIN may be made of.
enum class OECharacterType : uint16_t {
  kAlphaOnly = 0,
  kNumericOnly = 1,
  kAlphaOrNumeric = 2,
  kAlphaAndNumeric = 3,
};

// The private enumerations travel as their numbers, so one without a name here is kept as it came.

// The protocol that an institution speaks.
enum class OEVarnRPXFlag : uint16_t {
  kOfx = 0,
  kRpx = 1,
  kRpxOverOfx = 2,
  kCardStatements = 3,
  kUnknown = 5,
};

enum class OEVarnService : uint16_t {
  kBanking = 0,
  kCreditCard = 1,
  kBillPay = 2,
  kInvestment = 3,
  kInvestmentBillPay = 4,
};

// How the data of a web feature can be had.
enum class OEVarnWebAccess : uint16_t { kBrowserOnly = 0, kBrowserOrDirect = 1 };

enum class OEVarnTierType : uint16_t { kDefault = 0 };
enum class OEVarnDistMethod : uint16_t { kDefault = 0 };

}  // namespace zentor
