// An institution's profile: who it is, its PIN rules, and the message sets that it offers.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ofx/objects/oe_common.h"
#include "platform/ofx/objects/oe_message_set_versions.h"

namespace zentor {

// Asks an institution for its profile and gives typed access to the answer. The response holds two
// lists, one of message sets with their versions and one of sign-on rules by realm, plus the
// institution's own fields. Values and children are kept in the base objects under their tags,
// with no data members added here. To reach a version, go from OEProfileRs to its
// OEMessageSetList, then to an OEMessageSetProfile, then to the version by index. Appending or
// setting a child hands its ownership to the parent.
class OEProfileRq : public OETransBase {
 public:
  OEProfileRq() : OETransBase(OETagID::kProfRq) {}

  OEClientRouting GetClientRouting() const { return ChoiceOf<OEClientRouting>(OETagID::kClientRouting); }
  void SetClientRouting(OEClientRouting choice) { Set(OETagID::kClientRouting, choice); }
  OEDateTime GetDateTimeProfileUp() const { return DateOf(OETagID::kDtProfUp); }
  void SetDateTimeProfileUp(const OEDateTime& date) { Set(OETagID::kDtProfUp, date); }
};

// The versions of one message set. Give a new one its tag, such as kBankMsgSet.
class OEMessageSetProfile : public OEDataObj {
 public:
  using OEDataObj::OEDataObj;

  // Versions are counted and fetched by class and not by tag, so objects derived from
  // OEMessageSetVersion can share this list.
  uint32_t GetNumVersion() const { return CountOfClass<OEMessageSetVersion>(); }
  OEMessageSetVersion* GetVersion(uint32_t index) const { return ChildOfClass<OEMessageSetVersion>(index); }
  std::vector<OEMessageSetVersion*> Versions() const { return ChildrenOfClass<OEMessageSetVersion>(); }
  void AppendVersion(std::unique_ptr<OEMessageSetVersion> child) { AppendChild(std::move(child)); }
};

// The message sets that the institution offers. The sets carry different tags, such as
// kBankMsgSet, so there is no single tag to search by, and the lookups go by the class
// OEMessageSetProfile.
class OEMessageSetList : public OEDataObj {
 public:
  OEMessageSetList() : OEDataObj(OETagID::kMsgSetList) {}

  uint32_t GetNumMessageSet() const { return CountOfClass<OEMessageSetProfile>(); }
  // The index is a position in the list and says nothing about which message set is there; look at
  // the object found to learn its kind.
  OEMessageSetProfile* GetMessageSet(uint32_t index) const {
    return ChildOfClass<OEMessageSetProfile>(index);
  }
  std::vector<OEMessageSetProfile*> MessageSets() const { return ChildrenOfClass<OEMessageSetProfile>(); }
  void AppendMessageSet(std::unique_ptr<OEMessageSetProfile> child) { AppendChild(std::move(child)); }
};

// The PIN rules of one sign-on realm.
class OESignOnInfo : public OEDataObj {
 public:
  OESignOnInfo() : OEDataObj(OETagID::kSignOnInfo) {}

  const OEString& GetSignOnRealm() const { return TextOf(OETagID::kSignOnRealm); }
  void SetSignOnRealm(std::string_view text) { Set(OETagID::kSignOnRealm, text); }
  // Minimum and maximum are stored separately as 16-bit numbers and are not compared here, so a
  // caller that sets both must keep the minimum no greater than the maximum. With 4 and 8, for
  // example, PINs of 4 to 8 characters fit.
  uint16_t GetMinLength() const { return NumberOf<uint16_t>(OETagID::kMin); }
  void SetMinLength(uint16_t number) { Set(OETagID::kMin, number); }
  uint16_t GetMaxLength() const { return NumberOf<uint16_t>(OETagID::kMax); }
  void SetMaxLength(uint16_t number) { Set(OETagID::kMax, number); }
  OECharacterType GetCharacterType() const { return ChoiceOf<OECharacterType>(OETagID::kCharType); }
  void SetCharacterType(OECharacterType choice) { Set(OETagID::kCharType, choice); }
  bool GetCaseSensitive() const { return FlagOf(OETagID::kCaseSen); }
  void SetCaseSensitive(bool yes) { Set(OETagID::kCaseSen, yes); }
  bool GetSpecialAllowed() const { return FlagOf(OETagID::kSpecial); }
  void SetSpecialAllowed(bool yes) { Set(OETagID::kSpecial, yes); }
  bool GetSpacesAllowed() const { return FlagOf(OETagID::kSpaces); }
  void SetSpacesAllowed(bool yes) { Set(OETagID::kSpaces, yes); }
  // Whether PIN changes are supported at all, which is what OEPinChangeRq asks for.
  // GetChangePinFirst is a separate flag, about a change demanded at the first sign-on.
  bool GetPinChange() const { return FlagOf(OETagID::kPinCh); }
  void SetPinChange(bool yes) { Set(OETagID::kPinCh, yes); }
  bool GetChangePinFirst() const { return FlagOf(OETagID::kChgPinFirst); }
  void SetChangePinFirst(bool yes) { Set(OETagID::kChgPinFirst, yes); }
  // When this is set, the sign-on request for the realm needs its client id filled in, through
  // OESignOnRq::SetClientUId.
  bool GetClientUIdRequired() const { return FlagOf(OETagID::kClientUidReq); }
  void SetClientUIdRequired(bool yes) { Set(OETagID::kClientUidReq, yes); }
};

// Holds the rules of several realms. There is no lookup by name here: to find a realm, go through
// the entries and compare GetSignOnRealm.
class OESignOnInfoList : public OEDataObj {
 public:
  OESignOnInfoList() : OEDataObj(OETagID::kSignOnInfoList) {}

  uint32_t GetNumSignOnInfo() const { return CountOfClass<OESignOnInfo>(); }
  OESignOnInfo* GetSignOnInfo(uint32_t index) const { return ChildOfClass<OESignOnInfo>(index); }
  std::vector<OESignOnInfo*> SignOnInfos() const { return ChildrenOfClass<OESignOnInfo>(); }
  void AppendSignOnInfo(std::unique_ptr<OESignOnInfo> child) { AppendChild(std::move(child)); }
};

// The profile itself. Contact details come from the OEWithContacts layer, which is wrapped round
// OETransBase so that the response still behaves as a transaction.
class OEProfileRs : public OEWithContacts<OETransBase> {
 public:
  OEProfileRs() : OEWithContacts(OETagID::kProfRs) {}

  OEMessageSetList* GetMessageSetList() const { return ChildOf<OEMessageSetList>(OETagID::kMsgSetList); }
  void SetMessageSetList(std::unique_ptr<OEMessageSetList> child) {
    SetChild(OETagID::kMsgSetList, std::move(child));
  }
  OESignOnInfoList* GetSignOnInfoList() const { return ChildOf<OESignOnInfoList>(OETagID::kSignOnInfoList); }
  void SetSignOnInfoList(std::unique_ptr<OESignOnInfoList> child) {
    SetChild(OETagID::kSignOnInfoList, std::move(child));
  }
  // Uses the same tag as OEProfileRq. A client can keep this date and send it in its next request,
  // to say which profile it already has.
  OEDateTime GetDateTimeProfileUp() const { return DateOf(OETagID::kDtProfUp); }
  void SetDateTimeProfileUp(const OEDateTime& date) { Set(OETagID::kDtProfUp, date); }
  const OEString& GetFIName() const { return TextOf(OETagID::kFiName); }
  void SetFIName(std::string_view text) { Set(OETagID::kFiName, text); }
  // Routing numbers repeat under one tag, so they are plain values counted and read by index, not
  // child objects.
  uint32_t GetNumVarnRoutingNumber() const { return CountOf(OETagID::kVarnRoutingNum); }
  const OEString& GetVarnRoutingNumber(uint32_t index) const {
    return TextOf(OETagID::kVarnRoutingNum, index);
  }
  // Uses Add where the single-valued setters use Set, so that earlier numbers are kept. After two
  // calls the count is up by 2, and the numbers keep separate indexes.
  void AppendVarnRoutingNumber(std::string_view text) { Add(OETagID::kVarnRoutingNum, text); }
  const OEString& GetVarnBrokerID() const { return TextOf(OETagID::kVarnBrokerId); }
  void SetVarnBrokerID(std::string_view text) { Set(OETagID::kVarnBrokerId, text); }
  bool GetVarnRPX() const { return FlagOf(OETagID::kVarnRpx); }
  void SetVarnRPX(bool yes) { Set(OETagID::kVarnRpx, yes); }
  bool GetVarnZAC() const { return FlagOf(OETagID::kVarnZac); }
  void SetVarnZAC(bool yes) { Set(OETagID::kVarnZac, yes); }
};

}  // namespace zentor
