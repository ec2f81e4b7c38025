// The engine's calls into the application's own libraries; see platform/hostlib for what each must do.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/eb_status.h"
#include "engine/core/eb_types.h"
#include "engine/host/record_type.h"

namespace zentor {

class BpPayee;

void OlPostMetricData(std::string_view text);
std::string OlGetMetricIniFileName();
std::string OlGetDataIniFileName();

std::optional<std::string> OlGetSSNForBank(BID bid, std::string_view bank_name);

// True when the number is acceptable.
bool OlValidateAccountNum(std::string_view account, std::string_view routing);
bool OlValidateRoutingNum(std::string_view routing);

bool OlPayeeDeleteNotify(int32_t payee_id);
bool OlIsPayeeInOLVXOutbox(const BpPayee& payee, BID bid, std::string_view user);
int32_t OlGetNextAutoID(RecordType type);
void OlStartVelmoraBrandingSession(BID bid);

// Not 0 while the host is importing a file.
inline constexpr std::string_view kVelmoraProcessingParameter = "VelmoraProcessing";
// The bank of the file that was imported last.
inline constexpr std::string_view kVelmoraLastBIDParameter = "VelmoraLastBID";

std::optional<int32_t> OlReadAppParameter(std::string_view name);
bool OlWriteAppParameter(std::string_view name, int32_t value);

// The first `count` characters of the text, without the run of `c` that they end in.
std::string_view OlStrRStrip(std::string_view text, char c, size_t count);

// For the check of an imported file's accounts.
constexpr bool AcctTypeHasRoutingNum(EBAccountType type) {
  return type != EBAccountType::kCreditCard;
}
constexpr bool IsUnrecognisedAcctType(EBAccountType type) {
  return type > EBAccountType::kInvestment;
}
// That check's outcomes: accepted, cancelled by the user, and a new account to be made.
constexpr EBStatus GetImportOkCode() {
  return EBStatus{51};
}
constexpr EBStatus GetImportCancelCode() {
  return EBStatus{52};
}
constexpr EBStatus GetImportNewAcctCode() {
  return EBStatus{54};
}

}  // namespace zentor
