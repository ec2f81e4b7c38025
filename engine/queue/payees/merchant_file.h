// The standard merchants of the RPX service: payees that it pays electronically under a merchant number.
// They are kept in a local file of fixed records.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/core/eb_types.h"
#include "engine/queue/payees/bp_payee.h"
#include "engine/queue/payees/flat_records.h"

namespace zentor {

class AppIO;
struct _RawMerchantRPX;

// Holds the merchant file while it is open.
using MERCHANT_FILE = std::unique_ptr<AppIO>;

// A walk over the merchants. The other functions of the process-wide holder close the file, and so end it.
[[nodiscard]] bool epOpenMerchantFile();
std::optional<_MerchantRPX> epGetNextMerchant();
void epCloseMerchantFile();

// The merchant of that name, ignoring case, as a payee that is not stored.
std::optional<BpPayee> epGetMerchantInfo(std::string_view name);

// Adds, replaces or blanks a merchant as the service asks, and brings the payees up to date.
void epProcessMerchantRec(const _RawMerchantRPX& raw, BID bank);

enum class MerchantSearch { kNoSuchName, kNameFound, kCannotOpenFile };
// Empties the payee's merchant number. When a merchant has its name (or standard name) and address, the payee
// takes that merchant's number and days. The file is closed afterwards.
MerchantSearch epFindMerchantForPayee(MERCHANT_FILE& file, BpPayee& payee);

// Makes the merchant the payee's view of that server. The payee's account is emptied.
void epCopyMerchantToPayee(const _MerchantRPX& merchant, BpPayee& payee, BID bank, std::string_view user_id);

struct MerchantChange {
  _MerchantRPX merchant;   // After a delete that found it, all blank but for the number.
  bool was_known = false;  // The file held the merchant before.
  bool deleted = false;
  int32_t payee_id = 0;  // The payee whose payment caused the change, or 0.
};
// Updates the payees that carry the merchant's number, and the one that the service named.
void epUpdatePayeesAfterStdMerchChgs(const _RawMerchantRPX& raw, const MerchantChange& change, BID bank);

}  // namespace zentor
