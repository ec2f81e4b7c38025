#pragma once

#include <string_view>

#include "engine/core/eb_types.h"
#include "platform/ofx/values/oe_string.h"

namespace zentor {

class PinListItem;

// The sign-on credentials of one user at one bank, for one run. Every copy overwrites its user id and PINs
// when they are replaced and when it is destroyed.
class OlAccessInfo {
 public:
  OlAccessInfo() = default;
  explicit OlAccessInfo(const PinListItem& entry);
  OlAccessInfo(const OlAccessInfo&) = default;
  OlAccessInfo& operator=(const OlAccessInfo& other);
  ~OlAccessInfo();

  const OEString& GetUserID() const { return m_user_id; }
  const OEString& GetPin() const { return m_pin; }
  // Empty unless the user is changing the PIN.
  const OEString& GetNewPin() const { return m_new_pin; }
  const OEString& GetSignonRealm() const { return m_signon_realm; }
  BID GetBank() const { return m_bank; }

  void SetUserID(std::string_view user_id);
  void SetPin(std::string_view pin);
  void SetNewPin(std::string_view new_pin);
  void SetSignonRealm(std::string_view realm);
  void SetBank(BID bank) { m_bank = bank; }
  void SetFID(FID fid) { m_fid = fid; }

 private:
  FID m_fid = 0;
  OEString m_user_id;
  OEString m_pin;
  OEString m_new_pin;
  BID m_bank = kNoBID;
  OEString m_signon_realm;
};

}  // namespace zentor
