#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/eb_types.h"

namespace zentor {

// The product's own card-statement bank, in the old numbering.
inline constexpr BID kCardStatementBID{3601};

// The built-in table of institutions, for when neither the directory nor branding knows a bank. It relates
// names, FIDs, the newer BIDs, and the older ones under which Korvel and Zentor knew each bank.
//
// The first matching row answers, names are compared byte for byte, and a miss gives kNoBID, FID 0 or no
// name. "The BID in use" is the newer one when AppTest::UseNewBID is on, else Korvel's. Returned names stay
// valid for the life of the process.
class OlBIDConverter {
 public:
  OlBIDConverter() = delete;

  // The BID in use.
  static BID NewBIDFromBankName(std::string_view name);
  static BID NewBIDFromOldFID(FID fid);
  // The argument itself unless the newer numbering is on.
  static BID NewBIDFromOldBID(BID bid);
  // Takes a newer BID when that numbering is on, else either of the older ones.
  static std::optional<std::string_view> NameFromNewBID(BID bid);

  static FID FIDFromBankName(std::string_view name);
  static FID FIDFromOldBID(BID bid);

  // The first name in the table that `text` begins with.
  static std::optional<std::string_view> MatchBankNameInString(std::string_view text);
  // For n = 0, 1, 2 ...: each of the names under which Korvel knew the bank.
  static std::optional<std::string_view> GetBankNameFromOldBID(uint16_t n, BID bid);

  static BID ZTBIDFromKvlBID(BID bid);
  static BID KvlBIDFromZTBID(BID bid);
};

}  // namespace zentor
