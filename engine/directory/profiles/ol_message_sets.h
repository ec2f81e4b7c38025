// The message sets that a stored profile keeps. Each InitAsTemp fills in the values of a stand-in profile.
#pragma once

#include "engine/directory/profiles/ol_service_profiles.h"
#include "engine/directory/tag_storable.h"
#include "platform/ofx/objects/oe_message_set_versions.h"

namespace zentor {

// Writes the version's core as one item, or nothing when it has none. False when it did not fit.
bool SaveMsgSetCore(const OEMessageSetVersion& version, TagBuff& body, ItemTag tag);
// Gives the version the core that the body holds under the tag, if it holds one.
void RestoreMsgSetCore(OEMessageSetVersion& version, const TagBuff& body, ItemTag tag);
// Gives the version a core without a URL, in the stand-in realm.
void MakeTempMsgSetCore(OEMessageSetVersion& version);

class OlBankMessageSetV1 : public OEBankMessageSetV1, public TagStorable {
 public:
  [[nodiscard]] bool SaveToTagBuff(TagBuff& body) override;
  void RestoreFromTagBuff(TagBuff& body) override;

  virtual bool IsAcctTypeSupported(OEBankAccountType type) const;
  // Null when there is none.
  OlEMailProfile* GetOlEMailProfile() const { return ChildOf<OlEMailProfile>(OETagID::kEmailProf); }
  void InitAsTemp();
};

class OlBillPayMessageSetV1 : public OEBillPayMessageSetV1, public TagStorable {
 public:
  // Without a default for the days withdrawn, saving first gives the set the one that suits its date model.
  [[nodiscard]] bool SaveToTagBuff(TagBuff& body) override;
  void RestoreFromTagBuff(TagBuff& body) override;

  // Whether payments can repeat. They can unless the set says otherwise.
  bool GetVarnPaymentFlag() const { return !ValidateTag(OETagID::kVarnCanRecur) || GetVarnCanRecur(); }
  void InitAsTemp();
};

class OlCreditCardMessageSetV1 : public OECreditCardMessageSetV1, public TagStorable {
 public:
  [[nodiscard]] bool SaveToTagBuff(TagBuff& body) override;
  void RestoreFromTagBuff(TagBuff& body) override;

  void InitAsTemp();
};

class OlEMailMessageSetV1 : public OEEMailMessageSetV1, public TagStorable {
 public:
  [[nodiscard]] bool SaveToTagBuff(TagBuff& body) override;
  void RestoreFromTagBuff(TagBuff& body) override;

  void InitAsTemp();
};

class OlInterXferMessageSetV1 : public OEInterXferMessageSetV1, public TagStorable {
 public:
  [[nodiscard]] bool SaveToTagBuff(TagBuff& body) override;
  void RestoreFromTagBuff(TagBuff& body) override;
};

class OlInvStmtMsgSetV1 : public OEInvStmtMsgSetV1, public TagStorable {
 public:
  [[nodiscard]] bool SaveToTagBuff(TagBuff& body) override;
  void RestoreFromTagBuff(TagBuff& body) override;

  void InitAsTemp();
};

class OlSignUpMessageSetV1 : public OESignUpMessageSetV1, public TagStorable {
 public:
  [[nodiscard]] bool SaveToTagBuff(TagBuff& body) override;
  void RestoreFromTagBuff(TagBuff& body) override;

  void InitAsTemp() { MakeTempMsgSetCore(*this); }
};

}  // namespace zentor
