// Signing on, and changing the PIN.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/ofx/objects/oe_common.h"

namespace zentor {

// Carries the sign-on exchange and the PIN change as typed accessors over tagged values.
// OESignOnRq names the user, the application and the institution, and OESignOnRs answers with a
// status, server dates and a session cookie. The sign-on classes derive from OEDataObj, while the
// PIN change pair derives from OETransBase. The classes add no data members, and a setter writes
// to the object that it is called on, so a value such as the cookie reaches the next request only
// if the caller copies it.
class OESignOnRq : public OEDataObj {
 public:
  OESignOnRq() : OEDataObj(OETagID::kSonRq) {}

  OEDateTime GetDtClient() const { return DateOf(OETagID::kDtClient); }
  void SetDtClient(const OEDateTime& date) { Set(OETagID::kDtClient, date); }
  const OEString& GetUserId() const { return TextOf(OETagID::kUserId); }
  void SetUserId(std::string_view text) { Set(OETagID::kUserId, text); }
  const OEString& GetUserPass() const { return TextOf(OETagID::kUserPass); }
  void SetUserPass(std::string_view text) { Set(OETagID::kUserPass, text); }
  // Asks the server for a user key. This is a flag within the request, and setting it leaves the
  // user id and password as they are.
  bool GetGenUserKey() const { return FlagOf(OETagID::kGenUserKey); }
  void SetGenUserKey(bool yes) { Set(OETagID::kGenUserKey, yes); }
  const OEString& GetLanguage() const { return TextOf(OETagID::kLanguage); }
  void SetLanguage(std::string_view text) { Set(OETagID::kLanguage, text); }
  OEFI* GetFI() const { return ChildOf<OEFI>(OETagID::kFi); }
  void SetFI(std::unique_ptr<OEFI> child) { SetChild(OETagID::kFi, std::move(child)); }
  // The cookie that an earlier OESignOnRs gave, under the same tag. Send it back unchanged, since
  // its content has meaning for the server alone.
  const OEString& GetSessCookie() const { return TextOf(OETagID::kSessCookie); }
  void SetSessCookie(std::string_view text) { Set(OETagID::kSessCookie, text); }
  const OEString& GetAppId() const { return TextOf(OETagID::kAppId); }
  void SetAppId(std::string_view text) { Set(OETagID::kAppId, text); }
  const OEString& GetAppVer() const { return TextOf(OETagID::kAppVer); }
  void SetAppVer(std::string_view text) { Set(OETagID::kAppVer, text); }
  // Needed when the realm's OESignOnInfo::GetClientUIdRequired is true.
  const OEString& GetClientUId() const { return TextOf(OETagID::kClientUid); }
  void SetClientUId(std::string_view text) { Set(OETagID::kClientUid, text); }
};

// The server's answer to a sign-on. It does not derive from OETransBase, so it declares its own
// status accessors. Check the status before relying on the other fields.
class OESignOnRs : public OEDataObj {
 public:
  OESignOnRs() : OEDataObj(OETagID::kSonRs) {}

  // Returns a reference where the child getters return pointers, so callers read the status
  // without a null test.
  const OEStatus& GetStatus() const { return OEStatus::Of(*this); }
  void SetStatus(std::unique_ptr<OEStatus> status) { SetChild(OETagID::kStatus, std::move(status)); }
  OEDateTime GetDtServer() const { return DateOf(OETagID::kDtServer); }
  void SetDtServer(const OEDateTime& date) { Set(OETagID::kDtServer, date); }
  const OEString& GetLanguage() const { return TextOf(OETagID::kLanguage); }
  void SetLanguage(std::string_view text) { Set(OETagID::kLanguage, text); }
  // The date of the latest profile, under the same tag as in OEProfileRs. A date later than that
  // of the stored profile tells the client to fetch the profile again.
  OEDateTime GetDtProfUp() const { return DateOf(OETagID::kDtProfUp); }
  void SetDtProfUp(const OEDateTime& date) { Set(OETagID::kDtProfUp, date); }
  // Does for account information what GetDtProfUp does for the profile.
  OEDateTime GetDtAcctUp() const { return DateOf(OETagID::kDtAcctUp); }
  void SetDtAcctUp(const OEDateTime& date) { Set(OETagID::kDtAcctUp, date); }
  OEFI* GetFI() const { return ChildOf<OEFI>(OETagID::kFi); }
  void SetFI(std::unique_ptr<OEFI> child) { SetChild(OETagID::kFi, std::move(child)); }
  const OEString& GetSessCookie() const { return TextOf(OETagID::kSessCookie); }
  void SetSessCookie(std::string_view text) { Set(OETagID::kSessCookie, text); }

  // Which institution and user a downloaded file is for.
  uint32_t GetVarnBid() const { return NumberOf<uint32_t>(OETagID::kVarnBid); }
  // A 32-bit unsigned number, unlike the user id and marketing cookie beside it, which are text.
  void SetVarnBid(uint32_t number) { Set(OETagID::kVarnBid, number); }
  const OEString& GetVarnUserId() const { return TextOf(OETagID::kVarnUserId); }
  void SetVarnUserId(std::string_view text) { Set(OETagID::kVarnUserId, text); }
  const OEString& GetVarnMktCookie() const { return TextOf(OETagID::kVarnMktCookie); }
  void SetVarnMktCookie(std::string_view text) { Set(OETagID::kVarnMktCookie, text); }
};

// Asks for a new PIN. It has a field for the new one only; the current PIN belongs in the
// OESignOnRq that signs the user on.
class OEPinChangeRq : public OETransBase {
 public:
  OEPinChangeRq() : OETransBase(OETagID::kPinChRq) {}

  const OEString& GetUserId() const { return TextOf(OETagID::kUserId); }
  void SetUserId(std::string_view text) { Set(OETagID::kUserId, text); }
  const OEString& GetNewUserPass() const { return TextOf(OETagID::kNewUserPass); }
  void SetNewUserPass(std::string_view text) { Set(OETagID::kNewUserPass, text); }
};

// Confirms the change with the user id and the date, and has no accessor for the PIN.
class OEPinChangeRs : public OETransBase {
 public:
  OEPinChangeRs() : OETransBase(OETagID::kPinChRs) {}

  const OEString& GetUserId() const { return TextOf(OETagID::kUserId); }
  void SetUserId(std::string_view text) { Set(OETagID::kUserId, text); }
  // When the change took effect on the server, so a client can tell which PIN is current.
  OEDateTime GetDtChanged() const { return DateOf(OETagID::kDtChanged); }
  void SetDtChanged(const OEDateTime& date) { Set(OETagID::kDtChanged, date); }
};

}  // namespace zentor
