// The private messages of the branding server: what it knows about institutions, and the marketing tiers.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ofx/objects/oe_common.h"

namespace zentor {

// The asking application.
class OEVarnSoftware : public OEDataObj {
 public:
  OEVarnSoftware() : OEDataObj(OETagID::kVarnSoftware) {}

  const OEString& GetSoftwareProductCode() const { return TextOf(OETagID::kVarnProductCode); }
  void SetSoftwareProductCode(std::string_view text) { Set(OETagID::kVarnProductCode, text); }
  const OEString& GetSoftwareVersion() const { return TextOf(OETagID::kVarnVersion); }
  void SetSoftwareVersion(std::string_view text) { Set(OETagID::kVarnVersion, text); }
  const OEString& GetSoftwareOSCode() const { return TextOf(OETagID::kVarnOsCode); }
  void SetSoftwareOSCode(std::string_view text) { Set(OETagID::kVarnOsCode, text); }
};

// An institution, and the date of its branding.
class OEVarnBIDInfo : public OEDataObj {
 public:
  OEVarnBIDInfo() : OEDataObj(OETagID::kVarnBidInfo) {}

  // The class serves both directions: OEVarnSelectByBID lists these in a request, and
  // OEVarnBrandData carries one in the answer. A change to its elements therefore touches both
  // messages.
  uint32_t GetBid() const { return NumberOf<uint32_t>(OETagID::kVarnBid); }
  void SetBid(uint32_t number) { Set(OETagID::kVarnBid, number); }
  uint32_t GetDataID() const { return NumberOf<uint32_t>(OETagID::kVarnDataId); }
  void SetDataID(uint32_t number) { Set(OETagID::kVarnDataId, number); }
  uint32_t GetMasterID() const { return NumberOf<uint32_t>(OETagID::kVarnMasterId); }
  void SetMasterID(uint32_t number) { Set(OETagID::kVarnMasterId, number); }
  OEDateTime GetDateTimeUpdate() const { return DateOf(OETagID::kVarnDtUpdate); }
  void SetDateTimeUpdate(const OEDateTime& date) { Set(OETagID::kVarnDtUpdate, date); }
};

// The institutions that a request asks about, with one OEVarnBIDInfo for each. After two calls of
// AppendBIDInfo the count is 2 and the valid indexes are 0 and 1.
class OEVarnSelectByBID : public OEDataObj {
 public:
  OEVarnSelectByBID() : OEDataObj(OETagID::kVarnSelectByBid) {}

  uint32_t GetNumBIDInfo() const { return CountOfClass<OEVarnBIDInfo>(); }
  OEVarnBIDInfo* GetBIDInfo(uint32_t index) const { return ChildOfClass<OEVarnBIDInfo>(index); }
  // The vector is made at the time of the call, so an entry appended later is not in it. Its
  // pointers still belong to this aggregate and must not be deleted or kept beyond it.
  std::vector<OEVarnBIDInfo*> BIDInfos() const { return ChildrenOfClass<OEVarnBIDInfo>(); }
  void AppendBIDInfo(std::unique_ptr<OEVarnBIDInfo> child) { AppendChild(std::move(child)); }
};

// Joins who is asking, OEVarnSoftware, with what is asked about, OEVarnSelectByBID. There is one
// of each, under its own tag; a request for several institutions puts them all into the one
// selection.
class OEVarnBrandRq : public OETransBase {
 public:
  OEVarnBrandRq() : OETransBase(OETagID::kVarnBrandRq) {}

  OEVarnSoftware* GetVarnelSoftware() const { return ChildOf<OEVarnSoftware>(OETagID::kVarnSoftware); }
  void SetVarnelSoftware(std::unique_ptr<OEVarnSoftware> child) {
    SetChild(OETagID::kVarnSoftware, std::move(child));
  }
  OEVarnSelectByBID* GetVarnSelectByBid() const {
    return ChildOf<OEVarnSelectByBID>(OETagID::kVarnSelectByBid);
  }
  void SetVarnSelectByBid(std::unique_ptr<OEVarnSelectByBID> child) {
    SetChild(OETagID::kVarnSelectByBid, std::move(child));
  }
};

// The services are repeated elements with a plain value, not child objects, so they are counted by
// tag and read back as enum values.
class OEVarnServiceList : public OEDataObj {
 public:
  OEVarnServiceList() : OEDataObj(OETagID::kVarnServiceList) {}

  uint32_t GetNumService() const { return CountOf(OETagID::kVarnService); }
  OEVarnService GetService(uint32_t index) const {
    // The braces pass a default value for the second argument, so that the index can be given as
    // the third.
    return ChoiceOf<OEVarnService>(OETagID::kVarnService, {}, index);
  }
  // Uses Add and not Set because the tag repeats: a further service has to join those already
  // there.
  void AppendService(OEVarnService choice) { Add(OETagID::kVarnService, choice); }
  bool HasService(OEVarnService service) const;
};

// The addresses that the institution's service providers use.
class OEVarnSPURLList : public OEDataObj {
 public:
  OEVarnSPURLList() : OEDataObj(OETagID::kVarnSpUrlList) {}

  // The elements have the general tag kUrl, so it is the list around them that marks them as
  // service providers' addresses.
  uint32_t GetNumURL() const { return CountOf(OETagID::kUrl); }
  const OEString& GetURL(uint32_t index) const { return TextOf(OETagID::kUrl, index); }
  void AppendURL(std::string_view text) { Add(OETagID::kUrl, text); }
};

// A feature whose data can be downloaded from the institution's web site.
class OEVarnBrowserCentric : public OEDataObj {
 public:
  OEVarnBrowserCentric() : OEDataObj(OETagID::kVarnBrowserCentric) {}

  // The tag kVarnFeature holds a single name here but repeats in OEVarnTierDef, which is why this
  // class has no index for it.
  const OEString& GetWebFeatureName() const { return TextOf(OETagID::kVarnFeature); }
  void SetWebFeatureName(std::string_view text) { Set(OETagID::kVarnFeature, text); }
  OEVarnWebAccess GetWebAccess() const { return ChoiceOf<OEVarnWebAccess>(OETagID::kVarnWebAccess); }
  void SetWebAccess(OEVarnWebAccess choice) { Set(OETagID::kVarnWebAccess, choice); }
  const OEString& GetLoginURL() const { return TextOf(OETagID::kVarnLoginUrl); }
  void SetLoginURL(std::string_view text) { Set(OETagID::kVarnLoginUrl, text); }
};

// Announces that the institution moves to another service provider.
class OEVarnSPChange : public OEDataObj {
 public:
  OEVarnSPChange() : OEDataObj(OETagID::kVarnSpChange) {}

  const OEString& GetSPProfileURL() const { return TextOf(OETagID::kVarnSpProfileUrl); }
  void SetSPProfileURL(std::string_view text) { Set(OETagID::kVarnSpProfileUrl, text); }
  bool GetHaltSession() const { return FlagOf(OETagID::kVarnHaltSession); }
  void SetHaltSession(bool yes) { Set(OETagID::kVarnHaltSession, yes); }
  // This text and the one from GetSPDirtyMsg are separate elements that may both be given. Nothing
  // here picks between them or ties them to GetHaltSession; that is left to the caller.
  const OEString& GetSPCleanMsg() const { return TextOf(OETagID::kVarnSpCleanMsg); }
  void SetSPCleanMsg(std::string_view text) { Set(OETagID::kVarnSpCleanMsg, text); }
  const OEString& GetSPDirtyMsg() const { return TextOf(OETagID::kVarnSpDirtyMsg); }
  void SetSPDirtyMsg(std::string_view text) { Set(OETagID::kVarnSpDirtyMsg, text); }
};

// What the server knows about one institution, from its names and addresses to its services and
// marketing tier. Elements that occur once have a getter and a setter; those that repeat have a
// count, an indexed getter and an append method. The contact details come from OEWithContacts.
class OEVarnBrandDetails : public OEWithContacts<OEDataObj> {
 public:
  OEVarnBrandDetails() : OEWithContacts(OETagID::kVarnBrandDetails) {}

  const OEString& GetVarnBrandName() const { return TextOf(OETagID::kVarnBrandName); }
  void SetVarnBrandName(std::string_view text) { Set(OETagID::kVarnBrandName, text); }
  const OEString& GetFIShortName() const { return TextOf(OETagID::kVarnShortName); }
  void SetFIShortName(std::string_view text) { Set(OETagID::kVarnShortName, text); }
  // The aggregate with which OFX itself identifies an institution at sign-on, here nested among
  // the private elements.
  OEFI* GetFI() const { return ChildOf<OEFI>(OETagID::kFi); }
  void SetFI(std::unique_ptr<OEFI> child) { SetChild(OETagID::kFi, std::move(child)); }
  OEVarnServiceList* GetVarnServiceList() const {
    return ChildOf<OEVarnServiceList>(OETagID::kVarnServiceList);
  }
  void SetVarnServiceList(std::unique_ptr<OEVarnServiceList> child) {
    SetChild(OETagID::kVarnServiceList, std::move(child));
  }
  OEVarnRPXFlag GetVarnRPXFlag() const { return ChoiceOf<OEVarnRPXFlag>(OETagID::kVarnRpxFlag); }
  void SetVarnRPXFlag(OEVarnRPXFlag choice) { Set(OETagID::kVarnRpxFlag, choice); }
  const OEString& GetFIProfileURL() const { return TextOf(OETagID::kVarnProfileUrl); }
  void SetFIProfileURL(std::string_view text) { Set(OETagID::kVarnProfileUrl, text); }
  bool GetVarnUserSpecificProfile() const { return FlagOf(OETagID::kVarnUserSpecificProfile); }
  void SetVarnUserSpecificProfile(bool yes) { Set(OETagID::kVarnUserSpecificProfile, yes); }
  // Certificate ids and distinguished names are two independent lists with a count each. Entry 0
  // of one is not paired with entry 0 of the other, so a loop over either must use its own count.
  // OENetRequest takes such values one at a time, through AddCertificateID and
  // AddDistinguishedName.
  uint32_t GetNumVarnProfileCertID() const { return CountOf(OETagID::kVarnProfileCertId); }
  const OEString& GetVarnProfileCertID(uint32_t index) const {
    return TextOf(OETagID::kVarnProfileCertId, index);
  }
  void AppendVarnProfileCertID(std::string_view text) { Add(OETagID::kVarnProfileCertId, text); }
  uint32_t GetNumVarnDistinguishedName() const { return CountOf(OETagID::kVarnDistName); }
  const OEString& GetVarnDistinguishedName(uint32_t index) const {
    return TextOf(OETagID::kVarnDistName, index);
  }
  void AppendVarnDistinguishedName(std::string_view text) { Add(OETagID::kVarnDistName, text); }
  const OEString& GetVarnMktgIndexFileURL() const { return TextOf(OETagID::kVarnMktIndexUrl); }
  void SetVarnMktgIndexFileURL(std::string_view text) { Set(OETagID::kVarnMktIndexUrl, text); }
  const OEString& GetTradingURL() const { return TextOf(OETagID::kVarnTradingUrl); }
  void SetTradingURL(std::string_view text) { Set(OETagID::kVarnTradingUrl, text); }
  const OEString& GetEnrollURL() const { return TextOf(OETagID::kVarnEnrollUrl); }
  void SetEnrollURL(std::string_view text) { Set(OETagID::kVarnEnrollUrl, text); }
  // The tier code, tier type and distribution method have the same tags in OEVarnTierDef. That
  // lets a brand be matched with the definition of its tier, which lists the features.
  const OEString& GetTierCode() const { return TextOf(OETagID::kVarnTierCode); }
  void SetTierCode(std::string_view text) { Set(OETagID::kVarnTierCode, text); }
  OEVarnTierType GetTierType() const { return ChoiceOf<OEVarnTierType>(OETagID::kVarnTierType); }
  void SetTierType(OEVarnTierType choice) { Set(OETagID::kVarnTierType, choice); }
  OEVarnDistMethod GetDistMethod() const { return ChoiceOf<OEVarnDistMethod>(OETagID::kVarnDistMethod); }
  void SetDistMethod(OEVarnDistMethod choice) { Set(OETagID::kVarnDistMethod, choice); }
  uint16_t GetBrandCategory() const { return NumberOf<uint16_t>(OETagID::kVarnCategory); }
  // The parameter has 16 bits, unlike the ids of OEVarnBIDInfo with their 32. A larger number is
  // cut down before it gets here: 65537 would arrive as 1.
  void SetBrandCategory(uint16_t number) { Set(OETagID::kVarnCategory, number); }
  OEVarnSPURLList* GetVarnSPURLList() const { return ChildOf<OEVarnSPURLList>(OETagID::kVarnSpUrlList); }
  void SetVarnSPURLList(std::unique_ptr<OEVarnSPURLList> child) {
    SetChild(OETagID::kVarnSpUrlList, std::move(child));
  }
  // Null when no move is announced, so test it before reading the messages or the halt flag.
  OEVarnSPChange* GetSpChange() const { return ChildOf<OEVarnSPChange>(OETagID::kVarnSpChange); }
  void SetSpChange(std::unique_ptr<OEVarnSPChange> child) {
    SetChild(OETagID::kVarnSpChange, std::move(child));
  }

  uint32_t GetNumVarnBrowserCentric() const { return CountOfClass<OEVarnBrowserCentric>(); }
  OEVarnBrowserCentric* GetVarnBrowserCentric(uint32_t index) const {
    return ChildOfClass<OEVarnBrowserCentric>(index);
  }
  // Gives the features as pointers that this aggregate still owns. They end with
  // DeleteAllVarnBrowserCentric, so do not hold on to them across that call.
  std::vector<OEVarnBrowserCentric*> BrowserCentrics() const {
    return ChildrenOfClass<OEVarnBrowserCentric>();
  }
  // Takes the child over and adds it to those already there, since an institution can have several
  // such features; SetSpChange, by contrast, fills a single place.
  void AppendVarnBrowserCentric(std::unique_ptr<OEVarnBrowserCentric> child) {
    AppendChild(std::move(child));
  }
  // Removes by tag, while the count and the getters go by class. The two agree because
  // OEVarnBrowserCentric is constructed with this tag alone.
  void DeleteAllVarnBrowserCentric() { Remove(OETagID::kVarnBrowserCentric); }
};

// One institution's part of the answer. GetBIDInfo says which institution it is, and the details,
// when there are any, hold its branding.
class OEVarnBrandData : public OEDataObj {
 public:
  OEVarnBrandData() : OEDataObj(OETagID::kVarnBrandData) {}

  OEVarnBIDInfo* GetBIDInfo() const { return ChildOf<OEVarnBIDInfo>(OETagID::kVarnBidInfo); }
  void SetBIDInfo(std::unique_ptr<OEVarnBIDInfo> child) { SetChild(OETagID::kVarnBidInfo, std::move(child)); }
  // Null when the client's branding is up to date.
  OEVarnBrandDetails* GetBrandDetails() const {
    return ChildOf<OEVarnBrandDetails>(OETagID::kVarnBrandDetails);
  }
  void SetBrandDetails(std::unique_ptr<OEVarnBrandDetails> child) {
    SetChild(OETagID::kVarnBrandDetails, std::move(child));
  }
  // Hands the details to the caller, who can then keep them after the response is gone.
  // GetBrandDetails gives null from then on, which looks the same as branding that is up to date,
  // so settle that question first.
  std::unique_ptr<OEVarnBrandDetails> DisconnectBrandDetails() { return DisconnectChild(GetBrandDetails()); }
};

class OEVarnBrandRs : public OETransBase {
 public:
  OEVarnBrandRs() : OETransBase(OETagID::kVarnBrandRs) {}

  // Nothing ties the order of these entries to the order of the request, so find an institution
  // through the entry's GetBIDInfo and not by its position.
  uint32_t GetNumBrandData() const { return CountOfClass<OEVarnBrandData>(); }
  OEVarnBrandData* GetBrandData(uint32_t index) const { return ChildOfClass<OEVarnBrandData>(index); }
  std::vector<OEVarnBrandData*> BrandDataList() const { return ChildrenOfClass<OEVarnBrandData>(); }
  void AppendBrandData(std::unique_ptr<OEVarnBrandData> child) { AppendChild(std::move(child)); }
};

// The marketing features that institutions of one tier may show.
class OEVarnTierDef : public OEDataObj {
 public:
  OEVarnTierDef() : OEDataObj(OETagID::kVarnTierDef) {}

  const OEString& GetTierCode() const { return TextOf(OETagID::kVarnTierCode); }
  void SetTierCode(std::string_view text) { Set(OETagID::kVarnTierCode, text); }
  OEVarnTierType GetTierType() const { return ChoiceOf<OEVarnTierType>(OETagID::kVarnTierType); }
  void SetTierType(OEVarnTierType choice) { Set(OETagID::kVarnTierType, choice); }
  OEVarnDistMethod GetDistMethod() const { return ChoiceOf<OEVarnDistMethod>(OETagID::kVarnDistMethod); }
  void SetDistMethod(OEVarnDistMethod choice) { Set(OETagID::kVarnDistMethod, choice); }
  // Feature names are plain texts under a repeated tag, so they are counted by tag and not by
  // class. With two names appended, GetFeatureName takes 0 or 1.
  uint32_t GetNumFeatureName() const { return CountOf(OETagID::kVarnFeature); }
  const OEString& GetFeatureName(uint32_t index) const { return TextOf(OETagID::kVarnFeature, index); }
  void AppendFeatureName(std::string_view text) { Add(OETagID::kVarnFeature, text); }
};

// Carries a date and no selection: tiers are asked for as a whole, not for one institution.
class OEVarnMktTierRq : public OETransBase {
 public:
  OEVarnMktTierRq() : OETransBase(OETagID::kVarnMktTierRq) {}

  OEDateTime GetTierDTUpdate() const { return DateOf(OETagID::kVarnDtTierUp); }
  void SetTierDTUpdate(const OEDateTime& date) { Set(OETagID::kVarnDtTierUp, date); }
};

class OEVarnMktTierRs : public OETransBase {
 public:
  OEVarnMktTierRs() : OETransBase(OETagID::kVarnMktTierRs) {}

  // The same tag as in OEVarnMktTierRq, so the date of this answer can be sent back in the next
  // request as the age of the client's definitions.
  OEDateTime GetTierDTUpdate() const { return DateOf(OETagID::kVarnDtTierUp); }
  void SetTierDTUpdate(const OEDateTime& date) { Set(OETagID::kVarnDtTierUp, date); }
  uint32_t GetNumTierDef() const { return CountOfClass<OEVarnTierDef>(); }
  OEVarnTierDef* GetTierDef(uint32_t index) const { return ChildOfClass<OEVarnTierDef>(index); }
  std::vector<OEVarnTierDef*> TierDefs() const { return ChildrenOfClass<OEVarnTierDef>(); }
  void AppendTierDef(std::unique_ptr<OEVarnTierDef> child) { AppendChild(std::move(child)); }
  // Gives the definition to the caller and takes it out of the response, so the later ones move
  // down: of three, the one at index 1 is at 0 after DisconnectTierDef(0). To take them all, ask
  // for index 0 until GetNumTierDef gives 0; an index that counts up would pass over every other
  // one.
  std::unique_ptr<OEVarnTierDef> DisconnectTierDef(uint32_t index) {
    return DisconnectChild(GetTierDef(index));
  }
};

}  // namespace zentor
