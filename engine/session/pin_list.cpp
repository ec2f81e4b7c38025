#include "engine/session/pin_list.h"

#include <algorithm>
#include <memory>

#include "engine/directory/profiles/ol_fi_info_list.h"
#include "engine/directory/profiles/ol_sign_on_info.h"
#include "engine/host/app_class.h"
#include "engine/host/conn_log.h"
#include "engine/session/recovery/recovery_info.h"
#include "engine/store/accounts/zeb_bank.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

bool HasUsableProfile(BID bank) {
  const OlFIInfo* profile = OlFIInfoList::TheOlFIInfoList().GetFIInfo(bank);
  if (profile == nullptr) return false;
  const OlProfStatus status = profile->GetProfileStatus();
  return status == OlProfStatus::kUpToDate || status == OlProfStatus::kNeedsUpdate;
}

OESignOnInfo SignOnInfoOrTemporary(const OlFIInfo& profile, std::string_view realm) {
  if (const OESignOnInfo* info = profile.GetSignOnInfo(realm)) return *info;
  ConnLog(LogLevel::kError, "Pin: no info for pin realm: {}", realm);
  OlSignOnInfo temporary;
  temporary.InitAsTemp();
  return static_cast<const OESignOnInfo&>(temporary);
}

bool IsSpecialChar(char c) {
  constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
  return !IsDigit(c) && !IsLetter(c) && kWhiteSpace.find(c) == std::string_view::npos;
}

}  // namespace

PinListItem::PinListItem(BID bank, std::string_view user_id, std::string_view realm, bool init)
    : m_bank(bank) {
  m_access.SetUserID(user_id);
  m_access.SetSignonRealm(realm);
  if (init) Init(realm);
}

void PinListItem::Init(std::string_view realm) {
  m_change_allowed = true;
  m_change_required = true;
  const OlFIInfo* profile = OlFIInfoList::TheOlFIInfoList().GetFIInfo(m_bank);
  if (profile == nullptr) return;

  const OESignOnInfo info = SignOnInfoOrTemporary(*profile, realm);
  m_rules = {.realm = info.GetSignOnRealm().Str(),
             .min_length = info.GetMinLength(),
             .max_length = info.GetMaxLength(),
             .character_type = info.GetCharacterType(),
             .case_sensitive = info.GetCaseSensitive(),
             .special_allowed = info.GetSpecialAllowed(),
             .spaces_allowed = info.GetSpacesAllowed()};
  m_change_allowed = info.GetPinChange();
  if (const std::unique_ptr<ZEBBank> store = TheAppClass().NewZEBBank()) {
    m_change_required = store->GetPinStatus(m_bank, GetUserID(), info.GetChangePinFirst(), realm) != 0;
  }

  // This user's interrupted request is sent again as it was: with a PIN change if it had one, else without.
  RecoveryInfo interrupted;
  if (EBCache::IsBankOFX(EBCache::MapBIDToHandle(m_bank)) &&
      GetUserRecoveryInfo(m_bank, GetUserID().View(), interrupted) == RECOVERY_STATUS::kRecoverable) {
    if (interrupted.IsPinChangeInProgress()) {
      m_change_required = true;
    } else {
      m_change_allowed = false;
    }
  }
}

bool PinListItem::MatchesServiceType(SERVICE_TYPE service) const {
  return std::ranges::find(m_services, service) != m_services.end();
}

bool PinListItem::MatchesMsgSetID(OETagID msg_set) const {
  return std::ranges::find(m_msg_sets, msg_set) != m_msg_sets.end();
}

bool PinListItem::MatchesUserID(std::string_view user_id) const {
  return GetUserID() == user_id;
}

bool PinListItem::IsPinChanging() const {
  return !GetNewPin().IsEmpty();
}

void PinListItem::SetPinStatus(bool change_required) {
  const std::unique_ptr<ZEBBank> store = TheAppClass().NewZEBBank();
  if (!store || !store->SetPinStatus(m_bank, GetUserID(), change_required ? 1 : 0, GetSignonRealm().View())) {
    ConnLog(LogLevel::kError, "Pin: cannot store the pin status");
  }
  m_change_required = change_required;
}

size_t PinListItem::GetMaxPassword() const {
  return HasUsableProfile(m_bank) ? m_rules.max_length : kMostPinCharacters;
}

PinValidateStatus PinListItem::ValidatePin(std::string_view pin) const {
  if (pin.empty()) return PinValidateStatus::kEmpty;
  if (!HasUsableProfile(m_bank)) return PinValidateStatus::kValid;
  const PinValidateStatus length = ValidateLength(pin);
  return length != PinValidateStatus::kValid ? length : ValidateContent(pin);
}

PinValidateStatus PinListItem::ValidateLength(std::string_view pin) const {
  if (pin.size() < GetMinPassword()) return PinValidateStatus::kTooShort;
  return pin.size() > GetMaxPassword() ? PinValidateStatus::kTooLong : PinValidateStatus::kValid;
}

PinValidateStatus PinListItem::ValidateContent(std::string_view pin) const {
  if (!AllowsSpaceChar() && pin.find(' ') != std::string_view::npos) {
    return PinValidateStatus::kSpaceNotAllowed;
  }

  const bool digit = std::ranges::any_of(pin, IsDigit);
  const bool letter = std::ranges::any_of(pin, IsLetter);
  const bool forbidden = !AllowsSpecialChar() && std::ranges::any_of(pin, IsSpecialChar);
  switch (GetCharacterType()) {
    case OECharacterType::kAlphaOnly:
      if (forbidden || digit) return PinValidateStatus::kLettersOnly;
      break;
    case OECharacterType::kNumericOnly:
      if (forbidden || letter) return PinValidateStatus::kDigitsOnly;
      break;
    case OECharacterType::kAlphaOrNumeric:
      if (forbidden) return PinValidateStatus::kLettersOrDigitsOnly;
      break;
    case OECharacterType::kAlphaAndNumeric:
      if (forbidden || !letter || !digit) return PinValidateStatus::kLettersAndDigitsRequired;
      break;
  }
  return PinValidateStatus::kValid;
}

PinListItem* PinList::GetMatchingEntry(std::string_view user_id, std::string_view realm) {
  const auto found = std::ranges::find_if(m_entries, [&](const PinListItem& entry) {
    return entry.MatchesUserID(user_id) && entry.MatchesSignonRealm(realm);
  });
  return found != m_entries.end() ? &*found : nullptr;
}

bool PinList::KnownEntry(std::string_view user_id, SERVICE_TYPE service) const {
  return std::ranges::any_of(m_entries, [&](const PinListItem& entry) {
    return entry.MatchesUserID(user_id) && entry.MatchesServiceType(service);
  });
}

}  // namespace zentor
