#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/eb_types.h"
#include "engine/directory/profiles/ol_message_sets.h"
#include "engine/directory/profiles/ol_sign_on_info.h"
#include "engine/directory/tag_storable.h"
#include "platform/ofx/objects/oe_profile.h"

namespace zentor {

// A bank's profile, in the form that can be stored. Seven of its message sets are kept; the sign-on and
// profile sets are not among them. Every lookup gives null for what the profile lacks.
class OlProfileRs : public OEProfileRs, public TagStorable {
 public:
  [[nodiscard]] bool SaveToTagBuff(TagBuff& body) override;
  void RestoreFromTagBuff(TagBuff& body) override;

  OlBankMessageSetV1* GetBankMessageSetV1() const;
  OlBillPayMessageSetV1* GetBillPayMessageSetV1() const;
  OlCreditCardMessageSetV1* GetCreditCardMessageSetV1() const;
  OlEMailMessageSetV1* GetEMailMessageSetV1() const;
  OlInvStmtMsgSetV1* GetInvStmtMsgSetV1() const;
  OlSignUpMessageSetV1* GetSignUpMessageSetV1() const;

  OEMessageSetProfile* FindMsgSet(OETagID set) const;
  OEMessageSetVersion* FindMsgSetVer(OETagID set, OETagID version) const;
  OEMessageSetCore* FindMsgSetCore(OETagID set, OETagID version) const;
  // With `index`, also gives the realm's place in the sign-on list.
  OESignOnInfo* FindSignOnInfo(std::string_view realm, uint16_t* index = nullptr) const;

  // Who runs a message set; empty when the profile does not say.
  OEString GetServiceProviderName(OETagID set, OETagID version) const;

  // Makes a new object a stand-in profile, with a message set for each service that the bank's accounts use.
  void InitAsTemp(BID bid);

 private:
  template <typename Version>
  Version* Find(OETagID set, OETagID version) const;
  template <typename Version>
  void AddTempVersion(OETagID set);
  void ProvideLists();
  OEDataObj& ProvideMsgSet(OETagID set);
};

// Null, and the object destroyed, when it is of another class.
std::unique_ptr<OlProfileRs> AsOlProfileRs(std::unique_ptr<OEDataObj> object);

}  // namespace zentor
