// The enumerations and small records of the institution directory.
#pragma once

#include <cstdint>

namespace zentor {

enum class OlBankStatus : int32_t { kInactive = 0, kActive = 1, kObsolete = 2 };

// Whether a service, or one of its functions, is on offer.
enum class OlOfferStatus : int32_t { kInactive = 0, kActive = 1 };

enum class ONLINE_FUNCTION_ID : int32_t {
  kAll = 0,
  kGetData = 10,
  kGetBalances = 11,
  kFundsTransfer = 20,
  kZAC = 30,  // Card-statement download.
  kEnrollment = 500,
  kNone = 999,
};

enum class ONLINE_LOGO_SIZE : int32_t { kAll = 0, k60x100 = 1, k67x200 = 2, k35x175 = 3 };
enum class ONLINE_COLOR_BITS : int32_t { kAll = 0, kMonochrome = 1, k16Colors = 2, k256Colors = 3 };
enum class ONLINE_BANK_FILE_TYPE : int32_t { kAll = 0, kLogo = 1 };

// Picks one of an institution's logos.
struct LogoKind {
  ONLINE_LOGO_SIZE size = ONLINE_LOGO_SIZE::k60x100;
  ONLINE_COLOR_BITS colors = ONLINE_COLOR_BITS::k16Colors;
  ONLINE_BANK_FILE_TYPE type = ONLINE_BANK_FILE_TYPE::kLogo;

  friend bool operator==(const LogoKind&, const LogoKind&) = default;
};

// How an institution enrols joint accounts.
enum class ONLINE_ENROLL_JOINT : int32_t {
  kDefault = 0,
  kNoCoApplicant = 1,
  kUnrestricted = 2,
  kRestricted = 3,
};

}  // namespace zentor
