// The identifiers and small enumerations that every layer of the engine shares.
#pragma once

#include <cstdint>
#include <type_traits>

namespace zentor {

template <typename T>
concept Enumeration = std::is_enum_v<T>;

// The number behind an enumerator or a typed identifier.
template <Enumeration Enum>
constexpr std::underlying_type_t<Enum> ToNumber(Enum value) {
  return static_cast<std::underlying_type_t<Enum>>(value);
}

// Identifies a financial institution. A type of its own, so that it cannot be taken for a handle or an index.
enum class BID : uint32_t {};
inline constexpr BID kNoBID{0};
inline constexpr BID kOwnBillPayBID{1001};  // The product's own bill-pay service.
inline constexpr BID kFirstTestBID{9500};
inline constexpr BID kLastTestBID{9999};

// A position in the cache's bank lists: directory entries first, then branded banks. It can name another
// bank once the lists have been rebuilt, so it is never stored.
enum class BankHandle : uint16_t {};
inline constexpr BankHandle kNoBankHandle{0xFFFE};

// An institution's four-digit number, which is part of every account's record keys.
using FID = uint16_t;

// Names one online account: the id of its set-up record. Real references are above 0.
using AcctRef = int32_t;
inline constexpr AcctRef kNoAccount = -1;
inline constexpr AcctRef kAccountNotFound = 0;  // What most of the cache's searches answer on a miss.

// Seconds since 1970; 0 is no time.
using TimeValue = int64_t;

enum class EBAccountType : int32_t {
  kChecking = 0,
  kSavings = 1,
  kCreditCard = 2,
  kMoneyMarket = 3,
  kCreditLine = 4,
  kInvestment = 5,
  kAny = 6,  // In a search, any type; as an answer, an unknown one.
};

// The service that a session or a PIN is for.
enum class SERVICE_TYPE : int32_t {
  kNone = 0,
  kBanking = 1,
  kBillPay = 2,
  kInvestment = 3,
  kProfile = 4,
  kBranding = 5,
  kSignup = 6,
  kPrelimBillPay = 7,
  kCreditCard = 8,
  kDataSync = 9,
  kAll = 10,
};

// A service as the institution directory and the cache know it.
enum class ONLINE_SERVICE_TYPE : int32_t {
  kNone = 0,
  kBanking = 1,
  kBillPay = 2,
  kInvestment = 3,
  kEmail = 4,
  kTrading = 5,
  kCreditCard = 6,
  kOther = 7,  // Known to branding only.
};

// How a bank is reached.
enum class ONLINE_ACCESS_METHOD : int32_t {
  kServiceBureau = 0,
  kFDR = 1,
  kInternet = 2,
  kLocalFiles = 3,
  kClientApplication = 4,
  kNone = 255,
};

// Where a downloaded transaction came from. Stored with it.
enum class SessionDataSrc : int32_t {
  eDataSrcUnknown = 0,
  eDataSrcDirect = 1,    // A network session.
  eDataSrcBrowser = 2,   // An imported file, offered to the host by message set.
  eDataSrcReceiver = 3,  // A file session.
};
inline constexpr SessionDataSrc kEverySessionDataSrc[] = {
    SessionDataSrc::eDataSrcUnknown, SessionDataSrc::eDataSrcDirect, SessionDataSrc::eDataSrcBrowser,
    SessionDataSrc::eDataSrcReceiver};

// The state of a transmission, as its recovery record keeps it.
enum class SessionXmitStatus : int16_t {
  kInProgress = 101,
  kFinished = 102,
  kNeedsRecovery = 103,
};

}  // namespace zentor
