// Mail between the user and the institution.
#pragma once

#include <memory>
#include <string_view>
#include <utility>

#include "platform/ofx/objects/oe_accounts.h"
#include "platform/ofx/objects/oe_common.h"
#include "platform/ofx/objects/oe_payments.h"

namespace zentor {

class OEMail : public OEDataObj {
 public:
  OEMail() : OEDataObj(OETagID::kMail) {}

  const OEString& GetUserId() const { return TextOf(OETagID::kUserId); }
  void SetUserId(std::string_view text) { Set(OETagID::kUserId, text); }
  OEDateTime GetDateTimeCreated() const { return DateOf(OETagID::kDtCreated); }
  void SetDateTimeCreated(const OEDateTime& date) { Set(OETagID::kDtCreated, date); }
  const OEString& GetFrom() const { return TextOf(OETagID::kFrom); }
  void SetFrom(std::string_view text) { Set(OETagID::kFrom, text); }
  const OEString& GetTo() const { return TextOf(OETagID::kTo); }
  void SetTo(std::string_view text) { Set(OETagID::kTo, text); }
  const OEString& GetSubject() const { return TextOf(OETagID::kSubject); }
  void SetSubject(std::string_view text) { Set(OETagID::kSubject, text); }
  const OEString& GetMessageBody() const { return TextOf(OETagID::kMsgBody); }
  void SetMessageBody(std::string_view text) { Set(OETagID::kMsgBody, text); }
  bool GetIncludeImages() const { return FlagOf(OETagID::kIncImages); }
  void SetIncludeImages(bool yes) { Set(OETagID::kIncImages, yes); }
  bool GetUseHTML() const { return FlagOf(OETagID::kUseHtml); }
  void SetUseHTML(bool yes) { Set(OETagID::kUseHtml, yes); }
};

class OEMailBase : public OETransBase {
 public:
  using OETransBase::OETransBase;

  OEMail* GetMail() const { return ChildOf<OEMail>(OETagID::kMail); }
  void SetMail(std::unique_ptr<OEMail> child) { SetChild(OETagID::kMail, std::move(child)); }
};

class OEMailRq : public OEMailBase {
 public:
  OEMailRq() : OEMailBase(OETagID::kMailRq) {}
};

class OEMailRs : public OEMailBase {
 public:
  OEMailRs() : OEMailBase(OETagID::kMailRs) {}
};

// Mail about a bank or card account.
class OEBankMailBase : public OEWithAccountFrom<OEMailBase> {
 public:
  using OEWithAccountFrom<OEMailBase>::OEWithAccountFrom;

  OEBankOrCCAccount* GetBankAccountFrom() const { return GetAccountFrom(); }
  void SetBankAccountFrom(std::unique_ptr<OEBankOrCCAccount> account) { SetAccountFrom(std::move(account)); }
};

class OEBankMailRq : public OEBankMailBase {
 public:
  OEBankMailRq() : OEBankMailBase(OETagID::kBankMailRq) {}
};

// Also the notices of a returned check or deposit.
class OEBankMailRs : public OEBankMailBase {
 public:
  OEBankMailRs() : OEBankMailBase(OETagID::kBankMailRs) {}
};

// Mail about a payment.
class OEPaymentMailBase : public OEPaymentBase {
 public:
  using OEPaymentBase::OEPaymentBase;

  OEMail* GetMail() const { return ChildOf<OEMail>(OETagID::kMail); }
  void SetMail(std::unique_ptr<OEMail> child) { SetChild(OETagID::kMail, std::move(child)); }
};

class OEPaymentMailRq : public OEPaymentMailBase {
 public:
  OEPaymentMailRq() : OEPaymentMailBase(OETagID::kPmtMailRq) {}
};

class OEPaymentMailRs : public OEPaymentMailBase {
 public:
  OEPaymentMailRs() : OEPaymentMailBase(OETagID::kPmtMailRs) {}
};

}  // namespace zentor
