// Transfers between accounts.
#pragma once

#include <memory>
#include <string_view>
#include <utility>

#include "platform/ofx/objects/oe_accounts.h"
#include "platform/ofx/objects/oe_common.h"

namespace zentor {

// Moves money between two accounts: OETransferRq sends an OEXferInfo, and OETransferRs returns one
// together with dates, a currency and a processing status. The source account comes from
// OEWithAccountFrom and the destination is added here. The constructors fix the tags, and values
// and children are kept in the base object. Child setters take ownership, and the getters return
// borrowed pointers.
class OEXferInfo : public OEWithAccountFrom<OEDataObj> {
 public:
  OEXferInfo() : OEWithAccountFrom(OETagID::kXferInfo) {}

  // The destination can be a bank or a card account, which have different tags, so both are
  // passed. Callers get the common class and need not know which tag was used.
  OEBankOrCCAccount* GetAccountTo() const { return AccountOf(OETagID::kBankAcctTo, OETagID::kCcAcctTo); }
  void SetAccountTo(std::unique_ptr<OEBankOrCCAccount> account) {
    // Passes the tags in the same order as the getter, bank first and card second. Keep the two in
    // step, or an account could be stored under the wrong kind.
    SetAccountOf(OETagID::kBankAcctTo, OETagID::kCcAcctTo, std::move(account));
  }
  OEPrecisionInteger GetTranAmount() const { return AmountOf(OETagID::kTrnAmt); }
  void SetTranAmount(const OEPrecisionInteger& amount) { Set(OETagID::kTrnAmt, amount); }
  OEDateTime GetDateDue() const { return DateOf(OETagID::kDtDue); }
  void SetDateDue(const OEDateTime& date) { Set(OETagID::kDtDue, date); }
};

class OEXferProcessingStatus : public OEDataObj {
 public:
  OEXferProcessingStatus() : OEDataObj(OETagID::kXferPrcSts) {}

  // Uses the same codes as a payment's status, with kNone as the fallback for a transfer that
  // gives no code.
  OEProcCode GetXferPrcCode() const { return ChoiceOf<OEProcCode>(OETagID::kXferPrcCode, OEProcCode::kNone); }
  void SetXferPrcCode(OEProcCode choice) { Set(OETagID::kXferPrcCode, choice); }
  OEDateTime GetDateTimeXferProcessing() const { return DateOf(OETagID::kDtXferPrc); }
  void SetDateTimeXferProcessing(const OEDateTime& date) { Set(OETagID::kDtXferPrc, date); }
};

// Derives from OETransBase, while the response derives from OEServerTransBase.
class OETransferRq : public OETransBase {
 public:
  OETransferRq() : OETransBase(OETagID::kIntraRq) {}

  OEXferInfo* GetXferInfo() const { return ChildOf<OEXferInfo>(OETagID::kXferInfo); }
  void SetXferInfo(std::unique_ptr<OEXferInfo> child) { SetChild(OETagID::kXferInfo, std::move(child)); }
};

class OETransferRs : public OEServerTransBase {
 public:
  OETransferRs() : OEServerTransBase(OETagID::kIntraRs) {}

  const OEString& GetCurrencyDefault() const { return TextOf(OETagID::kCurDef); }
  void SetCurrencyDefault(std::string_view text) { Set(OETagID::kCurDef, text); }
  // The details as the response gives them, in an object separate from the one in the request, so
  // changing one leaves the other alone.
  OEXferInfo* GetXferInfo() const { return ChildOf<OEXferInfo>(OETagID::kXferInfo); }
  void SetXferInfo(std::unique_ptr<OEXferInfo> child) { SetChild(OETagID::kXferInfo, std::move(child)); }
  // The date on which the transfer is expected to happen. GetDateTimePosted is for one that has
  // been posted, so the two should not be read as the same event.
  OEDateTime GetDateTimeXferProjected() const { return DateOf(OETagID::kDtXferPrj); }
  void SetDateTimeXferProjected(const OEDateTime& date) { Set(OETagID::kDtXferPrj, date); }
  OEDateTime GetDateTimePosted() const { return DateOf(OETagID::kDtPosted); }
  void SetDateTimePosted(const OEDateTime& date) { Set(OETagID::kDtPosted, date); }
  const OEString& GetRecServerTransactionID() const { return TextOf(OETagID::kRecSrvrTid); }
  void SetRecServerTransactionID(std::string_view text) { Set(OETagID::kRecSrvrTid, text); }
  // The code and date of processing are inside this child, apart from the projected and posted
  // dates on the response itself.
  OEXferProcessingStatus* GetXferProcessingStatus() const {
    return ChildOf<OEXferProcessingStatus>(OETagID::kXferPrcSts);
  }
  void SetXferProcessingStatus(std::unique_ptr<OEXferProcessingStatus> child) {
    SetChild(OETagID::kXferPrcSts, std::move(child));
  }
};

}  // namespace zentor
