#include "engine/session/ol_access_info.h"

#include "engine/core/log_mask.h"
#include "engine/session/pin_list.h"

namespace zentor {
namespace {

// `text` may be a view of the secret itself.
void Replace(OEString& secret, std::string_view text) {
  OEString copy(text);
  secret.Clear();
  secret = copy;
  copy.Clear();
}

}  // namespace

OlAccessInfo::OlAccessInfo(const PinListItem& entry)
    : m_user_id(entry.GetUserID()),
      m_pin(entry.GetPin()),
      m_new_pin(entry.GetNewPin()),
      m_bank(entry.GetBank()),
      m_signon_realm(entry.GetSignonRealm()) {}

OlAccessInfo& OlAccessInfo::operator=(const OlAccessInfo& other) {
  SetUserID(other.m_user_id);
  SetPin(other.m_pin);
  SetNewPin(other.m_new_pin);
  m_fid = other.m_fid;
  m_bank = other.m_bank;
  m_signon_realm = other.m_signon_realm;
  return *this;
}

OlAccessInfo::~OlAccessInfo() {
  m_pin.Clear();
  m_new_pin.Clear();
  m_user_id.Clear();
}

void OlAccessInfo::SetUserID(std::string_view user_id) {
  Replace(m_user_id, user_id);
}

void OlAccessInfo::SetPin(std::string_view pin) {
  LogMask::AddSecret(pin);
  Replace(m_pin, pin);
}

void OlAccessInfo::SetNewPin(std::string_view new_pin) {
  LogMask::AddSecret(new_pin);
  Replace(m_new_pin, new_pin);
}

void OlAccessInfo::SetSignonRealm(std::string_view realm) {
  m_signon_realm = realm;
}

}  // namespace zentor
