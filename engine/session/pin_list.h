#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/eb_types.h"
#include "engine/session/ol_access_info.h"
#include "platform/ofx/objects/oe_enums.h"
#include "platform/ofx/schema/oe_tag_id.h"

namespace zentor {

enum class PinValidateStatus : int32_t {
  kValid = 0,
  kEmpty = 1,
  kTooShort = 2,
  kTooLong = 3,
  kSpaceNotAllowed = 4,
  kDigitsOnly = 5,
  kLettersOnly = 6,
  kLettersOrDigitsOnly = 7,
  kLettersAndDigitsRequired = 8,
};

// One user and sign-on realm that a run needs a PIN for, with the bank's rules for that PIN. The PINs are
// held in memory only.
class PinListItem {
 public:
  // With `init`, the rules are read from the bank's profile at once.
  PinListItem(BID bank, std::string_view user_id, std::string_view realm, bool init);

  // Reads the realm's rules from the bank's profile, and decides whether the PIN may or must be changed.
  void Init(std::string_view realm);

  BID GetBank() const { return m_bank; }
  const OEString& GetUserID() const { return m_access.GetUserID(); }
  const OEString& GetSignonRealm() const { return m_access.GetSignonRealm(); }
  const OEString& GetPin() const { return m_access.GetPin(); }
  const OEString& GetNewPin() const { return m_access.GetNewPin(); }
  void SetUserID(std::string_view user_id) { m_access.SetUserID(user_id); }
  void SetPin(std::string_view pin) { m_access.SetPin(pin); }
  void SetNewPin(std::string_view new_pin) { m_access.SetNewPin(new_pin); }

  void AddServiceType(SERVICE_TYPE service) { m_services.push_back(service); }
  void AddMsgSetID(OETagID msg_set) { m_msg_sets.push_back(msg_set); }
  bool MatchesServiceType(SERVICE_TYPE service) const;
  bool MatchesMsgSetID(OETagID msg_set) const;
  bool MatchesUserID(std::string_view user_id) const;
  // Compares with the realm of the rules, which is the temporary realm when the profile lacks this entry's.
  bool MatchesSignonRealm(std::string_view realm) const { return m_rules.realm == realm; }

  bool IsPinChanging() const;
  bool IsChangePinAllowed() const { return m_change_allowed; }
  bool IsChangePinRequired() const { return m_change_required; }
  void SetChangePinRequired(bool required) { m_change_required = required; }
  // As SetChangePinRequired, and stored for later runs.
  void SetPinStatus(bool change_required);

  // The most characters of a PIN that a sign-on carries, whatever a bank's rules say.
  static constexpr size_t kMostPinCharacters = 32;

  size_t GetMinPassword() const { return m_rules.min_length; }
  size_t GetMaxPassword() const;
  OECharacterType GetCharacterType() const { return m_rules.character_type; }
  bool AllowsCaseSensitive() const { return m_rules.case_sensitive; }
  bool AllowsSpecialChar() const { return m_rules.special_allowed; }
  bool AllowsSpaceChar() const { return m_rules.spaces_allowed; }

  // Without a usable profile only an empty PIN is refused.
  [[nodiscard]] PinValidateStatus ValidatePin(std::string_view pin) const;

 private:
  struct SignOnRules {
    std::string realm;
    size_t min_length = 0;
    size_t max_length = 0;
    OECharacterType character_type{};
    bool case_sensitive = false;
    bool special_allowed = false;
    bool spaces_allowed = false;
  };

  PinValidateStatus ValidateLength(std::string_view pin) const;
  PinValidateStatus ValidateContent(std::string_view pin) const;

  BID m_bank;
  OlAccessInfo m_access;
  SignOnRules m_rules;
  bool m_change_allowed = false;
  bool m_change_required = false;
  std::vector<SERVICE_TYPE> m_services;
  std::vector<OETagID> m_msg_sets;
};

// The PINs that a run needs. The engine lists the entries and the host fills them in. An entry stays at its
// address for as long as the list lives.
class PinList {
 public:
  PinListItem& AddPin(const PinListItem& entry) { return m_entries.emplace_back(entry); }
  size_t GetNumPins() const { return m_entries.size(); }
  // Null past the end.
  PinListItem* GetPin(size_t index) { return index < m_entries.size() ? &m_entries[index] : nullptr; }

  // The first entry of that user and realm, or null.
  PinListItem* GetMatchingEntry(std::string_view user_id, std::string_view realm);
  bool KnownEntry(std::string_view user_id, SERVICE_TYPE service) const;

  auto begin() { return m_entries.begin(); }
  auto end() { return m_entries.end(); }
  auto begin() const { return m_entries.begin(); }
  auto end() const { return m_entries.end(); }

 private:
  std::deque<PinListItem> m_entries;
};

}  // namespace zentor
