// What a profile says about each message set that the institution offers.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/ofx/objects/oe_common.h"

namespace zentor {

// Where and how a message set is sent.
class OEMessageSetCore : public OEDataObj {
 public:
  OEMessageSetCore() : OEDataObj(OETagID::kMsgSetCore) {}

  int32_t GetVersion() const { return NumberOf<int32_t>(OETagID::kVer); }
  void SetVersion(int32_t number) { Set(OETagID::kVer, number); }
  const OEString& GetURL() const { return TextOf(OETagID::kUrl); }
  void SetURL(std::string_view text) { Set(OETagID::kUrl, text); }
  OEOFXSecurity GetOFXSecurity() const { return ChoiceOf<OEOFXSecurity>(OETagID::kOfxSec); }
  void SetOFXSecurity(OEOFXSecurity choice) { Set(OETagID::kOfxSec, choice); }
  bool GetTransportSecurity() const { return FlagOf(OETagID::kTranspSec); }
  void SetTransportSecurity(bool yes) { Set(OETagID::kTranspSec, yes); }
  const OEString& GetSignOnRealm() const { return TextOf(OETagID::kSignOnRealm); }
  void SetSignOnRealm(std::string_view text) { Set(OETagID::kSignOnRealm, text); }
  OESyncMode GetSyncMode() const { return ChoiceOf<OESyncMode>(OETagID::kSyncMode); }
  void SetSyncMode(OESyncMode choice) { Set(OETagID::kSyncMode, choice); }
  bool GetFileBasedRecovery() const { return FlagOf(OETagID::kRespFileEr); }
  void SetFileBasedRecovery(bool yes) { Set(OETagID::kRespFileEr, yes); }
  const OEString& GetServiceProviderName() const { return TextOf(OETagID::kSpName); }
  void SetServiceProviderName(std::string_view text) { Set(OETagID::kSpName, text); }
  // In seconds.
  uint16_t GetVarnTimeout() const { return NumberOf<uint16_t>(OETagID::kVarnTimeout); }
  void SetVarnTimeout(uint16_t number) { Set(OETagID::kVarnTimeout, number); }
  uint32_t GetNumVarnMSSCertID() const { return CountOf(OETagID::kVarnMssCertId); }
  const OEString& GetVarnMSSCertID(uint32_t index) const { return TextOf(OETagID::kVarnMssCertId, index); }
  void AppendVarnMSSCertID(std::string_view text) { Add(OETagID::kVarnMssCertId, text); }
  uint32_t GetNumVarnType1CertID() const { return CountOf(OETagID::kVarnType1CertId); }
  const OEString& GetVarnType1CertID(uint32_t index) const {
    return TextOf(OETagID::kVarnType1CertId, index);
  }
  void AppendVarnType1CertID(std::string_view text) { Add(OETagID::kVarnType1CertId, text); }
};

// One version of a message set. A version without a class of its own is a plain OEMessageSetVersion.
class OEMessageSetVersion : public OEDataObj {
 public:
  using OEDataObj::OEDataObj;

  OEMessageSetCore* GetMessageSetCore() const { return ChildOf<OEMessageSetCore>(OETagID::kMsgSetCore); }
  void SetMessageSetCore(std::unique_ptr<OEMessageSetCore> child) {
    SetChild(OETagID::kMsgSetCore, std::move(child));
  }
};

// Adds when the institution processes instructions.
template <typename Base>
class OEWithProcessingTimes : public Base {
 public:
  using Base::Base;

  uint32_t GetNumProcessingDayOff() const { return this->CountOf(OETagID::kProcDaysOff); }
  OEDayOfWeek GetProcessingDayOff(uint32_t index) const {
    return this->template ChoiceOf<OEDayOfWeek>(OETagID::kProcDaysOff, {}, index);
  }
  void AppendProcessingDayOff(OEDayOfWeek choice) { this->Add(OETagID::kProcDaysOff, choice); }
  OETime GetProcessingEndTime() const { return this->TimeOf(OETagID::kProcEndTm); }
  void SetProcessingEndTime(const OETime& time) { this->Set(OETagID::kProcEndTm, time); }
};

// Adds the numbers of days that go with scheduled instructions.
template <typename Base>
class OEWithLeadTimes : public OEWithProcessingTimes<Base> {
 public:
  using OEWithProcessingTimes<Base>::OEWithProcessingTimes;

  uint16_t GetModelWindow() const { return this->template NumberOf<uint16_t>(OETagID::kModelWnd); }
  void SetModelWindow(uint16_t number) { this->Set(OETagID::kModelWnd, number); }
  // Days before the due date that the money is withdrawn; -1, also when absent, for "when it is sent".
  int16_t GetDaysWith() const { return this->template NumberOf<int16_t>(OETagID::kDaysWith, -1); }
  void SetDaysWith(int16_t number) { this->Set(OETagID::kDaysWith, number); }
  uint16_t GetDefaultDaysToPay() const { return this->template NumberOf<uint16_t>(OETagID::kDfltDaysToPay); }
  void SetDefaultDaysToPay(uint16_t number) { this->Set(OETagID::kDfltDaysToPay, number); }
  bool GetCanModifyModels() const { return this->FlagOf(OETagID::kCanModMdls); }
  void SetCanModifyModels(bool yes) { this->Set(OETagID::kCanModMdls, yes); }
};

class OEXferProfile : public OEWithLeadTimes<OEDataObj> {
 public:
  OEXferProfile() : OEWithLeadTimes(OETagID::kXferProf) {}

  bool GetCanSchedule() const { return FlagOf(OETagID::kCanSched); }
  void SetCanSchedule(bool yes) { Set(OETagID::kCanSched, yes); }
  bool GetCanRecur() const { return FlagOf(OETagID::kCanRecur); }
  void SetCanRecur(bool yes) { Set(OETagID::kCanRecur, yes); }
  bool GetCanModifyXfers() const { return FlagOf(OETagID::kCanModXfers); }
  void SetCanModifyXfers(bool yes) { Set(OETagID::kCanModXfers, yes); }
};

class OEStopCheckProfile : public OEWithProcessingTimes<OEDataObj> {
 public:
  OEStopCheckProfile() : OEWithProcessingTimes(OETagID::kStpChkProf) {}

  bool GetCanUseRange() const { return FlagOf(OETagID::kCanUseRange); }
  void SetCanUseRange(bool yes) { Set(OETagID::kCanUseRange, yes); }
  bool GetCanUseDescription() const { return FlagOf(OETagID::kCanUseDesc); }
  void SetCanUseDescription(bool yes) { Set(OETagID::kCanUseDesc, yes); }
  OEPrecisionInteger GetStopCheckFee() const { return AmountOf(OETagID::kStpChkFee); }
  void SetStopCheckFee(const OEPrecisionInteger& amount) { Set(OETagID::kStpChkFee, amount); }
};

class OEEMailProfile : public OEDataObj {
 public:
  OEEMailProfile() : OEDataObj(OETagID::kEmailProf) {}

  bool GetCanEMail() const { return FlagOf(OETagID::kCanEmail); }
  void SetCanEMail(bool yes) { Set(OETagID::kCanEmail, yes); }
  bool GetCanNotify() const { return FlagOf(OETagID::kCanNotify); }
  void SetCanNotify(bool yes) { Set(OETagID::kCanNotify, yes); }
};

class OEBankMessageSetV1 : public OEMessageSetVersion {
 public:
  OEBankMessageSetV1() : OEMessageSetVersion(OETagID::kBankMsgSetV1) {}

  uint32_t GetNumInvalidAccountType() const { return CountOf(OETagID::kInvalidAcctType); }
  OEBankAccountType GetInvalidAccountType(uint32_t index) const {
    return ChoiceOf<OEBankAccountType>(OETagID::kInvalidAcctType, {}, index);
  }
  void AppendInvalidAccountType(OEBankAccountType choice) { Add(OETagID::kInvalidAcctType, choice); }
  bool GetClosingAvailable() const { return FlagOf(OETagID::kClosingAvail); }
  void SetClosingAvailable(bool yes) { Set(OETagID::kClosingAvail, yes); }
  OEXferProfile* GetXferProfile() const { return ChildOf<OEXferProfile>(OETagID::kXferProf); }
  void SetXferProfile(std::unique_ptr<OEXferProfile> child) {
    SetChild(OETagID::kXferProf, std::move(child));
  }
  OEStopCheckProfile* GetStopCheckProfile() const {
    return ChildOf<OEStopCheckProfile>(OETagID::kStpChkProf);
  }
  void SetStopCheckProfile(std::unique_ptr<OEStopCheckProfile> child) {
    SetChild(OETagID::kStpChkProf, std::move(child));
  }
  OEEMailProfile* GetEMailProfile() const { return ChildOf<OEEMailProfile>(OETagID::kEmailProf); }
  void SetEMailProfile(std::unique_ptr<OEEMailProfile> child) {
    SetChild(OETagID::kEmailProf, std::move(child));
  }
};

class OECreditCardMessageSetV1 : public OEMessageSetVersion {
 public:
  OECreditCardMessageSetV1() : OEMessageSetVersion(OETagID::kCreditCardMsgSetV1) {}

  bool GetClosingAvailable() const { return FlagOf(OETagID::kClosingAvail); }
  void SetClosingAvailable(bool yes) { Set(OETagID::kClosingAvail, yes); }
};

class OEInvStmtMsgSetV1 : public OEMessageSetVersion {
 public:
  OEInvStmtMsgSetV1() : OEMessageSetVersion(OETagID::kInvStmtMsgSetV1) {}

  bool GetTransactionDownload() const { return FlagOf(OETagID::kTranDnld); }
  void SetTransactionDownload(bool yes) { Set(OETagID::kTranDnld, yes); }
  bool GetOpenOrderDownload() const { return FlagOf(OETagID::kOoDnld); }
  void SetOpenOrderDownload(bool yes) { Set(OETagID::kOoDnld, yes); }
  bool GetPositionDownload() const { return FlagOf(OETagID::kPosDnld); }
  void SetPositionDownload(bool yes) { Set(OETagID::kPosDnld, yes); }
  bool GetBalanceDownload() const { return FlagOf(OETagID::kBalDnld); }
  void SetBalanceDownload(bool yes) { Set(OETagID::kBalDnld, yes); }
  bool GetCanEMail() const { return FlagOf(OETagID::kCanEmail); }
  void SetCanEMail(bool yes) { Set(OETagID::kCanEmail, yes); }
};

class OEInterXferMessageSetV1 : public OEMessageSetVersion {
 public:
  OEInterXferMessageSetV1() : OEMessageSetVersion(OETagID::kInterXferMsgSetV1) {}

  OEXferProfile* GetXferProfile() const { return ChildOf<OEXferProfile>(OETagID::kXferProf); }
  void SetXferProfile(std::unique_ptr<OEXferProfile> child) {
    SetChild(OETagID::kXferProf, std::move(child));
  }
  bool GetCanBillPay() const { return FlagOf(OETagID::kCanBillPay); }
  void SetCanBillPay(bool yes) { Set(OETagID::kCanBillPay, yes); }
  uint16_t GetCancelWindow() const { return NumberOf<uint16_t>(OETagID::kCancelWnd); }
  void SetCancelWindow(uint16_t number) { Set(OETagID::kCancelWnd, number); }
  OEPrecisionInteger GetDomesticXferFee() const { return AmountOf(OETagID::kDomXferFee); }
  void SetDomesticXferFee(const OEPrecisionInteger& amount) { Set(OETagID::kDomXferFee, amount); }
  OEPrecisionInteger GetInternationalXferFee() const { return AmountOf(OETagID::kIntlXferFee); }
  void SetInternationalXferFee(const OEPrecisionInteger& amount) { Set(OETagID::kIntlXferFee, amount); }
};

class OEBillPayMessageSetV1 : public OEWithLeadTimes<OEMessageSetVersion> {
 public:
  OEBillPayMessageSetV1() : OEWithLeadTimes(OETagID::kBillPayMsgSetV1) {}

  int16_t GetXferDaysWith() const { return NumberOf<int16_t>(OETagID::kXferDaysWith); }
  void SetXferDaysWith(int16_t number) { Set(OETagID::kXferDaysWith, number); }
  uint16_t GetXferDefaultDaysToPay() const { return NumberOf<uint16_t>(OETagID::kXferDfltDaysToPay); }
  void SetXferDefaultDaysToPay(uint16_t number) { Set(OETagID::kXferDfltDaysToPay, number); }
  uint16_t GetPostProcessingWindow() const { return NumberOf<uint16_t>(OETagID::kPostProcWnd); }
  void SetPostProcessingWindow(uint16_t number) { Set(OETagID::kPostProcWnd, number); }
  bool GetStatusViaMods() const { return FlagOf(OETagID::kStsViaMods); }
  void SetStatusViaMods(bool yes) { Set(OETagID::kStsViaMods, yes); }
  bool GetPaymentByAddress() const { return FlagOf(OETagID::kPmtByAddr); }
  void SetPaymentByAddress(bool yes) { Set(OETagID::kPmtByAddr, yes); }
  bool GetPaymentByXfer() const { return FlagOf(OETagID::kPmtByXfer); }
  void SetPaymentByXfer(bool yes) { Set(OETagID::kPmtByXfer, yes); }
  bool GetPaymentByPayeeId() const { return FlagOf(OETagID::kPmtByPayeeId); }
  void SetPaymentByPayeeId(bool yes) { Set(OETagID::kPmtByPayeeId, yes); }
  bool GetCanAddPayee() const { return FlagOf(OETagID::kCanAddPayee); }
  void SetCanAddPayee(bool yes) { Set(OETagID::kCanAddPayee, yes); }
  bool GetHasExtendedPayment() const { return FlagOf(OETagID::kHasExtdPmt); }
  void SetHasExtendedPayment(bool yes) { Set(OETagID::kHasExtdPmt, yes); }
  bool GetCanModifyPayments() const { return FlagOf(OETagID::kCanModPmts); }
  void SetCanModifyPayments(bool yes) { Set(OETagID::kCanModPmts, yes); }
  bool GetDifferentFirstPayment() const { return FlagOf(OETagID::kDiffFirstPmt); }
  void SetDifferentFirstPayment(bool yes) { Set(OETagID::kDiffFirstPmt, yes); }
  bool GetDifferentLastPayment() const { return FlagOf(OETagID::kDiffLastPmt); }
  void SetDifferentLastPayment(bool yes) { Set(OETagID::kDiffLastPmt, yes); }
  bool GetVarnCanRecur() const { return FlagOf(OETagID::kVarnCanRecur); }
  void SetVarnCanRecur(bool yes) { Set(OETagID::kVarnCanRecur, yes); }
  bool GetVarnJustOnePaymentAccount() const { return FlagOf(OETagID::kVarnOnePmtAcct); }
  void SetVarnJustOnePaymentAccount(bool yes) { Set(OETagID::kVarnOnePmtAcct, yes); }
  int16_t GetVarnDfltDaysWith() const { return NumberOf<int16_t>(OETagID::kVarnDfltDaysWith); }
  void SetVarnDfltDaysWith(int16_t number) { Set(OETagID::kVarnDfltDaysWith, number); }
  uint16_t GetVarnDateModel() const { return NumberOf<uint16_t>(OETagID::kVarnDateModel); }
  void SetVarnDateModel(uint16_t number) { Set(OETagID::kVarnDateModel, number); }
};

class OEEMailMessageSetV1 : public OEMessageSetVersion {
 public:
  OEEMailMessageSetV1() : OEMessageSetVersion(OETagID::kEmailMsgSetV1) {}

  bool GetMailSupported() const { return FlagOf(OETagID::kMailSup); }
  void SetMailSupported(bool yes) { Set(OETagID::kMailSup, yes); }
  bool GetMimeSupported() const { return FlagOf(OETagID::kGetMimeSup); }
  void SetMimeSupported(bool yes) { Set(OETagID::kGetMimeSup, yes); }
};

class OEClientEnroll : public OEDataObj {
 public:
  OEClientEnroll() : OEDataObj(OETagID::kClientEnroll) {}

  bool GetAccountRequired() const { return FlagOf(OETagID::kAcctRequired); }
  void SetAccountRequired(bool yes) { Set(OETagID::kAcctRequired, yes); }
};

class OEWebEnroll : public OEDataObj {
 public:
  OEWebEnroll() : OEDataObj(OETagID::kWebEnroll) {}

  const OEString& GetURL() const { return TextOf(OETagID::kUrl); }
  void SetURL(std::string_view text) { Set(OETagID::kUrl, text); }
};

class OEOtherEnroll : public OEDataObj {
 public:
  OEOtherEnroll() : OEDataObj(OETagID::kOtherEnroll) {}

  const OEString& GetMessage() const { return TextOf(OETagID::kMessage); }
  void SetMessage(std::string_view text) { Set(OETagID::kMessage, text); }
};

class OESignUpMessageSetBase : public OEMessageSetVersion {
 public:
  using OEMessageSetVersion::OEMessageSetVersion;

  OEClientEnroll* GetClientEnroll() const { return ChildOf<OEClientEnroll>(OETagID::kClientEnroll); }
  void SetClientEnroll(std::unique_ptr<OEClientEnroll> child) {
    SetChild(OETagID::kClientEnroll, std::move(child));
  }
  OEWebEnroll* GetWebEnroll() const { return ChildOf<OEWebEnroll>(OETagID::kWebEnroll); }
  void SetWebEnroll(std::unique_ptr<OEWebEnroll> child) { SetChild(OETagID::kWebEnroll, std::move(child)); }
  OEOtherEnroll* GetOtherEnroll() const { return ChildOf<OEOtherEnroll>(OETagID::kOtherEnroll); }
  void SetOtherEnroll(std::unique_ptr<OEOtherEnroll> child) {
    SetChild(OETagID::kOtherEnroll, std::move(child));
  }
  bool GetChangeUserInfo() const { return FlagOf(OETagID::kChgUserInfo); }
  void SetChangeUserInfo(bool yes) { Set(OETagID::kChgUserInfo, yes); }
  bool GetAvailableAccounts() const { return FlagOf(OETagID::kAvailAccts); }
  void SetAvailableAccounts(bool yes) { Set(OETagID::kAvailAccts, yes); }
};

class OESignUpMessageSetV1 : public OESignUpMessageSetBase {
 public:
  OESignUpMessageSetV1() : OESignUpMessageSetBase(OETagID::kSignUpMsgSetV1) {}
};

}  // namespace zentor
