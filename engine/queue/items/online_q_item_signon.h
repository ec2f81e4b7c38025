#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "engine/queue/online_q_item.h"

namespace zentor {

class OESignOnRs;
class OlAccessInfo;

// Opens every request with the user's credentials, and takes the institution's verdict on them. It keeps
// the session cookie of its URL and user in the store from one run to the next, and a cookie that an answer
// gives goes out in every later sign-on of that user to that URL until ForgetGivenSessionCookies. No cookie
// goes to another URL or user.
class OnlineQItemSignon : public OnlineQItem {
 public:
  // `session_time` becomes the time stamp of all items. `credentials` is copied, and null for a session that
  // signs on as nobody.
  OnlineQItemSignon(BID bid, std::time_t session_time, std::string_view url, const OlAccessInfo* credentials,
                    SERVICE_TYPE service);
  ~OnlineQItemSignon() override;

  FID GetFID() const override;
  bool MatchesSSN(std::string_view user_id) const override;
  // An accepted sign-on gives kRpxSignonAccepted, not kOk.
  EBStatus ProcessResponse(RpxRecvBuff& reader) override;
  EBStatus ProcessResponse(OEDataObj& response) override;
  void AddToSummary(OnlineSummary& summary) override;
  EBStatus PrepareSendData(SendBuff& writer) override;

  BID GetBID() const { return m_bid; }
  const OEString& GetUserID() const { return m_user_id; }
  const OEString& GetPin() const { return m_pin; }
  // Empty when the PIN is not being changed.
  const OEString& GetNewPin() const { return m_new_pin; }
  // Null when there is none.
  const OEString* GetSessCookie() const { return m_session_cookie ? &*m_session_cookie : nullptr; }

  // Ends the command for the cookies: from now on an answer without one drops the stored cookie of its URL.
  static void ForgetGivenSessionCookies();

  bool IsClientUIdRequired() const { return m_client_uid_required; }
  // The CLIENTUID of this user, bank and installation. Empty when the bank asks for none, or when the
  // installation's random value can be neither read nor made.
  OEString GetClientUId() const;

 private:
  void Init(const OlAccessInfo& credentials);
  void TakeAcceptedSignon(const OESignOnRs& response);
  void RecordPinStatus(bool must_change) const;

  // The URL and the user, who is nobody for a session without credentials.
  std::pair<std::string, std::string> CookieOwnerOf() const;
  void RestoreSessionCookie();
  void SaveSessionCookie() const;
  void DeleteSessionCookie() const;

  BID m_bid;
  bool m_client_uid_required = false;
  bool m_has_credentials = false;
  OEString m_user_id;
  OEString m_pin;
  OEString m_new_pin;
  OEString m_realm;
  OEString m_url;
  std::optional<OEString> m_session_cookie;
};

// 32 lower-case hexadecimal digits that stand for the user at that bank on the installation that `random`
// belongs to. Empty for an empty user ID.
std::string ComputeClientUId(std::string_view user_id, BID bid, std::span<const uint8_t> random);

// The status for the letter of an RPX sign-on reply.
EBStatus MapRpxSignonStatus(char letter);

}  // namespace zentor
