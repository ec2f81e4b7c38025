// The summaries of closed statement periods.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ofx/objects/oe_accounts.h"
#include "platform/ofx/objects/oe_common.h"

namespace zentor {

class OEStatementEndRq : public OEWithAccountFrom<OETransBase> {
 public:
  OEStatementEndRq() : OEWithAccountFrom(OETagID::kStmtEndRq) {}
};

class OECCStatementEndRq : public OEWithAccountFrom<OETransBase> {
 public:
  OECCStatementEndRq() : OEWithAccountFrom(OETagID::kCcStmtEndRq) {}

  void SetCCAccountFrom(std::unique_ptr<OECCAccount> account) { SetAccountFrom(std::move(account)); }
};

class OEClosingBase : public OEDataObj {
 public:
  using OEDataObj::OEDataObj;

  const OEString& GetFITId() const { return TextOf(OETagID::kFitId); }
  void SetFITId(std::string_view text) { Set(OETagID::kFitId, text); }
  OEDateTime GetDateTimeOpen() const { return DateOf(OETagID::kDtOpen); }
  void SetDateTimeOpen(const OEDateTime& date) { Set(OETagID::kDtOpen, date); }
  OEDateTime GetDateTimeClose() const { return DateOf(OETagID::kDtClose); }
  void SetDateTimeClose(const OEDateTime& date) { Set(OETagID::kDtClose, date); }
  OEDateTime GetDateTimeNext() const { return DateOf(OETagID::kDtNext); }
  void SetDateTimeNext(const OEDateTime& date) { Set(OETagID::kDtNext, date); }
  OEPrecisionInteger GetBalanceOpen() const { return AmountOf(OETagID::kBalOpen); }
  void SetBalanceOpen(const OEPrecisionInteger& amount) { Set(OETagID::kBalOpen, amount); }
  OEPrecisionInteger GetBalanceClose() const { return AmountOf(OETagID::kBalClose); }
  void SetBalanceClose(const OEPrecisionInteger& amount) { Set(OETagID::kBalClose, amount); }
  OEDateTime GetDateTimePostStart() const { return DateOf(OETagID::kDtPostStart); }
  void SetDateTimePostStart(const OEDateTime& date) { Set(OETagID::kDtPostStart, date); }
  OEDateTime GetDateTimePostEnd() const { return DateOf(OETagID::kDtPostEnd); }
  void SetDateTimePostEnd(const OEDateTime& date) { Set(OETagID::kDtPostEnd, date); }
  const OEString& GetMarketingInfo() const { return TextOf(OETagID::kMktgInfo); }
  void SetMarketingInfo(std::string_view text) { Set(OETagID::kMktgInfo, text); }
  OECurrency* GetCurrency() const { return ChildOf<OECurrency>(OETagID::kCurrency); }
  void SetCurrency(std::unique_ptr<OECurrency> child) { SetChild(OETagID::kCurrency, std::move(child)); }
};

class OEClosing : public OEClosingBase {
 public:
  OEClosing() : OEClosingBase(OETagID::kClosing) {}

  OEPrecisionInteger GetMinimumBalance() const { return AmountOf(OETagID::kBalMin); }
  void SetMinimumBalance(const OEPrecisionInteger& amount) { Set(OETagID::kBalMin, amount); }
  OEPrecisionInteger GetDepositAndCredit() const { return AmountOf(OETagID::kDepAndCredit); }
  void SetDepositAndCredit(const OEPrecisionInteger& amount) { Set(OETagID::kDepAndCredit, amount); }
  OEPrecisionInteger GetCheckAndDebit() const { return AmountOf(OETagID::kChkAndDeb); }
  void SetCheckAndDebit(const OEPrecisionInteger& amount) { Set(OETagID::kChkAndDeb, amount); }
  OEPrecisionInteger GetTotalFees() const { return AmountOf(OETagID::kTotalFees); }
  void SetTotalFees(const OEPrecisionInteger& amount) { Set(OETagID::kTotalFees, amount); }
  OEPrecisionInteger GetTotalInterest() const { return AmountOf(OETagID::kTotalInt); }
  void SetTotalInterest(const OEPrecisionInteger& amount) { Set(OETagID::kTotalInt, amount); }
};

class OECCClosing : public OEClosingBase {
 public:
  OECCClosing() : OEClosingBase(OETagID::kCcClosing) {}

  OEDateTime GetDateTimePaymentDue() const { return DateOf(OETagID::kDtPmtDue); }
  void SetDateTimePaymentDue(const OEDateTime& date) { Set(OETagID::kDtPmtDue, date); }
  OEPrecisionInteger GetMinimumPaymentDue() const { return AmountOf(OETagID::kMinPmtDue); }
  void SetMinimumPaymentDue(const OEPrecisionInteger& amount) { Set(OETagID::kMinPmtDue, amount); }
  OEPrecisionInteger GetFinanceCharge() const { return AmountOf(OETagID::kFinChg); }
  void SetFinanceCharge(const OEPrecisionInteger& amount) { Set(OETagID::kFinChg, amount); }
  OEPrecisionInteger GetPaymentAndCredit() const { return AmountOf(OETagID::kPayAndCredit); }
  void SetPaymentAndCredit(const OEPrecisionInteger& amount) { Set(OETagID::kPayAndCredit, amount); }
  OEPrecisionInteger GetPurchaseAndAdvance() const { return AmountOf(OETagID::kPurAndAdv); }
  void SetPurchaseAndAdvance(const OEPrecisionInteger& amount) { Set(OETagID::kPurAndAdv, amount); }
  OEPrecisionInteger GetDebitAdjustment() const { return AmountOf(OETagID::kDebAdj); }
  void SetDebitAdjustment(const OEPrecisionInteger& amount) { Set(OETagID::kDebAdj, amount); }
  OEPrecisionInteger GetCreditLimit() const { return AmountOf(OETagID::kCreditLimit); }
  void SetCreditLimit(const OEPrecisionInteger& amount) { Set(OETagID::kCreditLimit, amount); }
};

class OEStatementEndRs : public OEWithAccountFrom<OETransBase> {
 public:
  OEStatementEndRs() : OEWithAccountFrom(OETagID::kStmtEndRs) {}

  const OEString& GetCurrencyDefault() const { return TextOf(OETagID::kCurDef); }
  void SetCurrencyDefault(std::string_view text) { Set(OETagID::kCurDef, text); }
  uint32_t GetNumClosing() const { return CountOfClass<OEClosing>(); }
  OEClosing* GetClosing(uint32_t index) const { return ChildOfClass<OEClosing>(index); }
  std::vector<OEClosing*> Closings() const { return ChildrenOfClass<OEClosing>(); }
  void AppendClosing(std::unique_ptr<OEClosing> child) { AppendChild(std::move(child)); }
  std::unique_ptr<OEClosing> DisconnectClosing(uint32_t index) { return DisconnectChild(GetClosing(index)); }
};

class OECCStatementEndRs : public OEWithAccountFrom<OETransBase> {
 public:
  OECCStatementEndRs() : OEWithAccountFrom(OETagID::kCcStmtEndRs) {}

  const OEString& GetCurrencyDefault() const { return TextOf(OETagID::kCurDef); }
  void SetCurrencyDefault(std::string_view text) { Set(OETagID::kCurDef, text); }
  uint32_t GetNumCCClosing() const { return CountOfClass<OECCClosing>(); }
  OECCClosing* GetCCClosing(uint32_t index) const { return ChildOfClass<OECCClosing>(index); }
  std::vector<OECCClosing*> CCClosings() const { return ChildrenOfClass<OECCClosing>(); }
  void AppendCCClosing(std::unique_ptr<OECCClosing> child) { AppendChild(std::move(child)); }
  std::unique_ptr<OECCClosing> DisconnectCCClosing(uint32_t index) {
    return DisconnectChild(GetCCClosing(index));
  }
};

}  // namespace zentor
