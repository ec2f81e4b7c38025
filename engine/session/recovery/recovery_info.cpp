#include "engine/session/recovery/recovery_info.h"

#include <optional>

#include "engine/host/app_ui.h"
#include "engine/host/globals.h"
#include "engine/host/host_text.h"
#include "engine/session/hub/rpx_error_recovery.h"
#include "engine/session/ofx/ofx_error_recovery.h"
#include "engine/store/cache/eb_cache.h"

namespace zentor {
namespace {

// Null when the bank has no unfinished transmission, of that user when one is named.
std::unique_ptr<ErrorRecovery> LoadUnfinished(std::string_view bank_name, std::string_view user_id = {}) {
  std::unique_ptr<ErrorRecovery> recovery = CreateErrorRecovery(bank_name);
  recovery->SetUserID(user_id);
  const RECOVERY_READ_DESC which =
      user_id.empty() ? RECOVERY_READ_DESC::kByBank : RECOVERY_READ_DESC::kByBankAndUser;
  return recovery->Get(which) && !recovery->IsFinished() ? std::move(recovery) : nullptr;
}

RECOVERY_STATUS Describe(ErrorRecovery& recovery, RecoveryInfo& info) {
  recovery.FillRecoveryInfo(info);
  return recovery.CheckTransmission() == TransmissionCheck::kUsable ? RECOVERY_STATUS::kRecoverable
                                                                    : RECOVERY_STATUS::kUnrecoverable;
}

RECOVERY_STATUS GetAnyRecoveryInfo(RecoveryInfo& info) {
  ErrorRecovery any;
  if (!any.GetAny() || any.IsFinished()) return RECOVERY_STATUS::kNothingToRecover;

  // Only the record of the bank's protocol can check the saved request.
  const std::string bank_name = EBCache::MapBIDToBankName(any.GetBank()).value_or("");
  const std::unique_ptr<ErrorRecovery> own = bank_name.empty() ? nullptr : LoadUnfinished(bank_name);
  return Describe(own ? *own : any, info);
}

RECOVERY_STATUS GetFirstRecoveryInfoInCacheOrder(RecoveryInfo& info) {
  for (int i = 0; i < EBCache::GetNumBanksEB(); ++i) {
    const std::optional<BankInfoListItem> bank = EBCache::GetBankInfoItem(i);
    const RECOVERY_STATUS status =
        bank ? GetRecoveryInfo(bank->bank_name, info) : RECOVERY_STATUS::kNothingToRecover;
    if (status != RECOVERY_STATUS::kNothingToRecover) return status;
  }
  // A provider that only pays bills holds no account, and so is not among those banks.
  return GetAnyRecoveryInfo(info);
}

std::string WithApplicationName(TextId id) {
  return FillText(id, TheAppUI().GetApplicationName());
}

}  // namespace

std::unique_ptr<ErrorRecovery> CreateErrorRecovery(std::string_view bank_name) {
  if (bank_name.empty()) return std::make_unique<ErrorRecovery>();
  if (EBCache::IsBankOFX(EBCache::MapBIDToHandle(EBCache::MapBankNameToBID(bank_name)))) {
    return std::make_unique<OfxErrorRecovery>(bank_name);
  }
  return std::make_unique<RpxErrorRecovery>(bank_name);
}

RECOVERY_STATUS GetRecoveryInfo(std::string_view bank_name, RecoveryInfo& info) {
  if (bank_name.empty()) return GetAnyRecoveryInfo(info);
  const std::unique_ptr<ErrorRecovery> recovery = LoadUnfinished(bank_name);
  return recovery ? Describe(*recovery, info) : RECOVERY_STATUS::kNothingToRecover;
}

RECOVERY_STATUS GetRecoveryInfoForBID(BID bank, RecoveryInfo& info) {
  if (bank == kNoBID) return GetAnyRecoveryInfo(info);
  const std::optional<std::string> bank_name = EBCache::MapBIDToBankName(bank);
  return bank_name ? GetRecoveryInfo(*bank_name, info) : RECOVERY_STATUS::kUnknownBank;
}

RECOVERY_STATUS GetUserRecoveryInfo(BID bank, std::string_view user_id, RecoveryInfo& info) {
  const std::optional<std::string> bank_name = EBCache::MapBIDToBankName(bank);
  if (!bank_name) return RECOVERY_STATUS::kUnknownBank;
  const std::unique_ptr<ErrorRecovery> recovery = LoadUnfinished(*bank_name, user_id);
  return recovery ? Describe(*recovery, info) : RECOVERY_STATUS::kNothingToRecover;
}

bool ClearErrorRecovery(std::string_view bank_name) {
  const BID bank = CreateErrorRecovery(bank_name)->GetBank();
  if (bank == kNoBID) return true;
  bool cleared = true;
  for (const std::string& key : ErrorRecovery::UnfinishedRecordKeys(bank)) {
    const std::unique_ptr<ErrorRecovery> recovery = CreateErrorRecovery(bank_name);
    if (!recovery->GetByKey(key) || !recovery->ClearRecovery()) cleared = false;
  }
  return cleared;
}

RecoveryDecision RPXRecoveryDesired(std::string_view bank_name, RecoveryInfo& info) {
  const RECOVERY_STATUS status =
      bank_name.empty() ? GetFirstRecoveryInfoInCacheOrder(info) : GetRecoveryInfo(bank_name, info);
  if (status == RECOVERY_STATUS::kNothingToRecover) return {};
  return {status, RPXNotifyUserRecovery(status)};
}

USER_RECOVERY_ACTION RPXNotifyUserRecovery(RECOVERY_STATUS status) {
  AppUI& ui = TheAppUI();
  USER_RECOVERY_ACTION action = USER_RECOVERY_ACTION::kDoNotRecover;
  switch (status) {
    case RECOVERY_STATUS::kUnrecoverable:
      ui.ShowInfoMessage(WithApplicationName(TextId::kCannotRecover));
      break;
    case RECOVERY_STATUS::kRecoverable:
    case RECOVERY_STATUS::kAlreadyConfirmed:
      if (!ui.AskYesNo(WithApplicationName(TextId::kAskRecover))) return USER_RECOVERY_ACTION::kDoNotRecover;
      action = USER_RECOVERY_ACTION::kRecover;
      break;
    default: return USER_RECOVERY_ACTION::kDoNotRecover;
  }
  if (!ui.CanAskUser()) return action;
  return ui.AskYesNoByID(TextId::kAskRecoverFollowUp) ? USER_RECOVERY_ACTION::kRecoverAndContinue
                                                      : USER_RECOVERY_ACTION::kDoNotRecover;
}

}  // namespace zentor
