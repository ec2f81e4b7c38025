// The payee file, one payee at a time. Each function opens and closes the file itself, unless it says
// otherwise. Names are compared ignoring case.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/eb_types.h"
#include "engine/queue/payees/bp_payee.h"
#include "engine/queue/payees/flat_records.h"
#include "engine/store/payees/zeb_epay.h"
#include "platform/ofx/values/oe_date_time.h"

namespace zentor {

// The lead time of a payee for whom nobody has given one.
inline constexpr uint16_t kDefaultDaysToPay = 4;

// Stores a new payee. It gets an id when it has none, and the merchant number and days of the standard
// merchant of its name and address.
[[nodiscard]] bool AddPayee(BpPayee& payee);

// These also find payees that are marked deleted.
std::optional<BpPayee> GetPayeeById(int32_t id);
std::optional<BpPayee> GetPayeeByIndex(int index);
std::optional<BpPayee> GetPayeeByNameAndAccount(std::string_view standard_name, std::string_view account);
std::optional<BpPayee> GetPayeeInfo(std::string_view name);

// The date that many business days earlier; kDefaultDaysToPay of them for kDaysNotSet.
OEDateTime CountBackDaysToPay(OEDateTime due, uint16_t days_to_pay, AcctRef account);

struct PayeeCommitDate {
  OEDateTime date;
  bool payee_missing = false;  // The name is not in the file, so kDefaultDaysToPay were counted.
};
// The day on which a payment must leave to arrive when it is due. The name may be empty.
PayeeCommitDate epGetPayeeCommitDate(std::string_view name, const OEDateTime& due, AcctRef account,
                                     std::string_view user_id);

struct PayeeDateRange {
  OEDateTime earliest;
  OEDateTime latest;
};
// The due dates that a payment made now may have. Without such a payee the bank's profile decides.
PayeeDateRange epGetPayeeDateRange(std::string_view name, AcctRef account, std::string_view user_id);

// How many days before delivery the money is withdrawn. Negative when that is unknown, or means nothing
// under the bank's payment date model.
int16_t epGetDaysWith(std::string_view name, AcctRef account, std::string_view user_id);

// When bill pay moves from RPX to OFX: standard merchants lose their number and their address. False when
// a payee could not be rewritten.
[[nodiscard]] bool ConvertStdMerchantPayees();

// The name without the "{account}" that keeps it unique.
std::string epSetNameRPX(std::string_view name);

// False when the payee is missing, the account is blank or the store fails.
[[nodiscard]] bool epSetPayeeAccountById(int32_t id, std::string_view account);

std::optional<EP_PAYEE_ADDR> GetExtendedPayeeAddr(int32_t id);
[[nodiscard]] bool SetExtendedPayeeAddr(int32_t id, const EP_PAYEE_ADDR& address);

// --- The same for a host that deals in flat records ---

void epOpenPayeeFile();
void epClosePayeeFile();
// The next payee that is not marked deleted. The caller opens and closes the file.
std::optional<EP_PAYEE_REC> epGetNextPayee();

[[nodiscard]] bool epAddPayee(const EP_PAYEE_REC& record);
// Deletes the record without telling any server. False only when the store fails.
[[nodiscard]] bool epDeletePayee(std::string_view name);
std::optional<EP_PAYEE_REC> epGetPayeeById(int32_t id);
std::optional<EP_PAYEE_REC> epGetPayeeByIndex(int index);
// Counts the deleted ones too.
int epGetPayeeCount();
// The payee as the account's bill-pay server sees it. Nothing for one that is marked deleted.
std::optional<EP_PAYEE_REC> epGetPayeeInfo(std::string_view name, AcctRef account, std::string_view user_id);
std::optional<EP_PAYEE_ADDR> epGetExtendedPayeeAddrById(int32_t id);
[[nodiscard]] bool epSetExtendedPayeeAddrById(int32_t id, const EP_PAYEE_ADDR& address);

}  // namespace zentor
