// The list of a user's accounts at an institution.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ofx/objects/oe_accounts.h"
#include "platform/ofx/objects/oe_common.h"

namespace zentor {

// The date tells the server how recent the client's list is, so that it need not send accounts
// that have not changed.
class OEAccountInfoRq : public OETransBase {
 public:
  OEAccountInfoRq() : OETransBase(OETagID::kAcctInfoRq) {}

  OEDateTime GetDateTimeAccountUp() const { return DateOf(OETagID::kDtAcctUp); }
  void SetDateTimeAccountUp(const OEDateTime& date) { Set(OETagID::kDtAcctUp, date); }
};

// An account's part in one service.
class OEServiceAccountInfo : public OEDataObj {
 public:
  using OEDataObj::OEDataObj;

  // Looks by class because the account's tag varies with the service: a bank block holds
  // kBankAcctFrom, a card block kCcAcctFrom. The aggregate keeps ownership of what it returns.
  OEAccount* GetAccount() const { return ChildOfClass<OEAccount>(); }
  void SetAccount(std::unique_ptr<OEAccount> child) { SetChildOfClass(std::move(child)); }
  OEServiceStatus GetServiceStatus() const { return ChoiceOf<OEServiceStatus>(OETagID::kSvcStatus); }
  void SetServiceStatus(OEServiceStatus choice) { Set(OETagID::kSvcStatus, choice); }

  // These three are given for bank and card accounts only.
  bool GetSupportsTxDownload() const { return FlagOf(OETagID::kSupTxDl); }
  void SetSupportsTxDownload(bool yes) { Set(OETagID::kSupTxDl, yes); }
  // Says whether money may be moved out of the account; GetXferDestination answers separately for
  // money coming in, so check the one that fits the account's side of the transfer.
  bool GetXferSource() const { return FlagOf(OETagID::kXferSrc); }
  void SetXferSource(bool yes) { Set(OETagID::kXferSrc, yes); }
  bool GetXferDestination() const { return FlagOf(OETagID::kXferDest); }
  void SetXferDestination(bool yes) { Set(OETagID::kXferDest, yes); }
};

class OEBankAccountInfo : public OEServiceAccountInfo {
 public:
  OEBankAccountInfo() : OEServiceAccountInfo(OETagID::kBankAcctInfo) {}
};

class OECCAccountInfo : public OEServiceAccountInfo {
 public:
  OECCAccountInfo() : OEServiceAccountInfo(OETagID::kCcAcctInfo) {}
};

// In OFX this block names its account with the bank account aggregate, so the account inside does
// not tell bill payment from banking. The block's own class or tag does.
class OEBillPayAccountInfo : public OEServiceAccountInfo {
 public:
  OEBillPayAccountInfo() : OEServiceAccountInfo(OETagID::kBpAcctInfo) {}
};

class OEInvAccountInfo : public OEServiceAccountInfo {
 public:
  OEInvAccountInfo() : OEServiceAccountInfo(OETagID::kInvAcctInfo) {}
};

// One account with a block for each service it takes part in. A checking account that also pays
// bills has an OEBankAccountInfo and an OEBillPayAccountInfo, so GetNumServiceInfo gives 2.
class OEAccountInfo : public OEDataObj {
 public:
  OEAccountInfo() : OEDataObj(OETagID::kAcctInfo) {}

  const OEString& GetDescription() const { return TextOf(OETagID::kDesc); }
  void SetDescription(std::string_view text) { Set(OETagID::kDesc, text); }
  const OEString& GetPhone() const { return TextOf(OETagID::kPhone); }
  void SetPhone(std::string_view text) { Set(OETagID::kPhone, text); }
  uint32_t GetNumServiceInfo() const { return CountOfClass<OEServiceAccountInfo>(); }
  // The index runs over the blocks of all services together, so it says nothing about the kind of
  // block; look at the block's tag or class before reading its account.
  OEServiceAccountInfo* GetServiceInfo(uint32_t index) const {
    return ChildOfClass<OEServiceAccountInfo>(index);
  }
  std::vector<OEServiceAccountInfo*> ServiceInfos() const { return ChildrenOfClass<OEServiceAccountInfo>(); }
  void AppendServiceInfo(std::unique_ptr<OEServiceAccountInfo> child) { AppendChild(std::move(child)); }
};

class OEAccountInfoRs : public OETransBase {
 public:
  OEAccountInfoRs() : OETransBase(OETagID::kAcctInfoRs) {}

  // The same tag as in OEAccountInfoRq, so the date of this answer can go into the next request.
  OEDateTime GetDateTimeAccountUp() const { return DateOf(OETagID::kDtAcctUp); }
  void SetDateTimeAccountUp(const OEDateTime& date) { Set(OETagID::kDtAcctUp, date); }
  uint32_t GetNumAccountInfo() const { return CountOfClass<OEAccountInfo>(); }
  OEAccountInfo* GetAccountInfo(uint32_t index) const { return ChildOfClass<OEAccountInfo>(index); }
  std::vector<OEAccountInfo*> AccountInfos() const { return ChildrenOfClass<OEAccountInfo>(); }
  void AppendAccountInfo(std::unique_ptr<OEAccountInfo> child) { AppendChild(std::move(child)); }
};

}  // namespace zentor
