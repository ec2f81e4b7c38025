// Bill payments.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ofx/objects/oe_accounts.h"
#include "platform/ofx/objects/oe_common.h"
#include "platform/ofx/objects/oe_payees.h"

namespace zentor {

// Typed accessors over the OFX elements of a bill payment: requests to make, modify, cancel or
// inquire about one, and the responses to them. The classes add no data members, so what a setter
// stores lives in the underlying OEDataObj under a tag, and the matching getter reads it back by
// the same tag. A payment nests downwards: a request holds an OEPaymentInfo, which can hold an
// OEExtendedPayment, then an OEExtendedPaymentInvoice, then invoices, and an invoice can hold a
// discount. Child setters take a unique_ptr and move it into the parent, while child getters
// return raw pointers that the caller must not delete.
class OEDiscount : public OEDataObj {
 public:
  OEDiscount() : OEDataObj(OETagID::kDiscount) {}

  OEPrecisionInteger GetDiscountRate() const { return AmountOf(OETagID::kDscRate); }
  void SetDiscountRate(const OEPrecisionInteger& amount) { Set(OETagID::kDscRate, amount); }
  OEPrecisionInteger GetDiscountAmount() const { return AmountOf(OETagID::kDscAmt); }
  void SetDiscountAmount(const OEPrecisionInteger& amount) { Set(OETagID::kDscAmt, amount); }
  OEDateTime GetDiscountDate() const { return DateOf(OETagID::kDscDate); }
  void SetDiscountDate(const OEDateTime& date) { Set(OETagID::kDscDate, date); }
  const OEString& GetDiscountDesc() const { return TextOf(OETagID::kDscDesc); }
  void SetDiscountDesc(std::string_view text) { Set(OETagID::kDscDesc, text); }
};

// One invoice that the payment covers. Total, paid amount and discount are stored independently,
// and nothing here derives one from another. For a total of 100.00 with a discount of 2.00, a
// caller that means to pay 98.00 has to set that paid amount itself.
class OEInvoice : public OEDataObj {
 public:
  OEInvoice() : OEDataObj(OETagID::kInvoice) {}

  const OEString& GetInvoiceNum() const { return TextOf(OETagID::kInvNo); }
  void SetInvoiceNum(std::string_view text) { Set(OETagID::kInvNo, text); }
  OEPrecisionInteger GetInvoiceTotalAmount() const { return AmountOf(OETagID::kInvTotalAmt); }
  void SetInvoiceTotalAmount(const OEPrecisionInteger& amount) { Set(OETagID::kInvTotalAmt, amount); }
  OEPrecisionInteger GetInvoicePaidAmount() const { return AmountOf(OETagID::kInvPaidAmt); }
  void SetInvoicePaidAmount(const OEPrecisionInteger& amount) { Set(OETagID::kInvPaidAmt, amount); }
  OEDateTime GetInvoiceDate() const { return DateOf(OETagID::kInvDate); }
  void SetInvoiceDate(const OEDateTime& date) { Set(OETagID::kInvDate, date); }
  const OEString& GetInvoiceDesc() const { return TextOf(OETagID::kInvDesc); }
  void SetInvoiceDesc(std::string_view text) { Set(OETagID::kInvDesc, text); }
  // The discount is a nested object, so its rate, amount and date are reached through this pointer
  // and not through the invoice's own tags.
  OEDiscount* GetDiscount() const { return ChildOf<OEDiscount>(OETagID::kDiscount); }
  void SetDiscount(std::unique_ptr<OEDiscount> child) { SetChild(OETagID::kDiscount, std::move(child)); }
};

// The list level between an extended payment and its invoices. Invoices are found by their class,
// and adding one appends it, so a second call keeps the first invoice.
class OEExtendedPaymentInvoice : public OEDataObj {
 public:
  OEExtendedPaymentInvoice() : OEDataObj(OETagID::kExtdPmtInv) {}

  uint32_t GetNumInvoice() const { return CountOfClass<OEInvoice>(); }
  // Indexes start at 0 and run to GetNumInvoice() - 1.
  OEInvoice* GetInvoice(uint32_t index) const { return ChildOfClass<OEInvoice>(index); }
  // The vector holds borrowed pointers. It is built for the caller, so changing the vector does
  // not change the list.
  std::vector<OEInvoice*> Invoices() const { return ChildrenOfClass<OEInvoice>(); }
  void AppendInvoice(std::unique_ptr<OEInvoice> child) { AppendChild(std::move(child)); }
};

// What a payment is for: a description, or a list of invoices.
class OEExtendedPayment : public OEDataObj {
 public:
  OEExtendedPayment() : OEDataObj(OETagID::kExtdPmt) {}

  const OEString& GetExtendedPaymentDesc() const { return TextOf(OETagID::kExtdPmtDsc); }
  void SetExtendedPaymentDesc(std::string_view text) { Set(OETagID::kExtdPmtDsc, text); }
  // The invoices are one level further down: go through this object to GetInvoice or Invoices.
  OEExtendedPaymentInvoice* GetExtendedPaymentInvoice() const {
    return ChildOf<OEExtendedPaymentInvoice>(OETagID::kExtdPmtInv);
  }
  void SetExtendedPaymentInvoice(std::unique_ptr<OEExtendedPaymentInvoice> child) {
    SetChild(OETagID::kExtdPmtInv, std::move(child));
  }
};

// The details of one payment: where the money comes from, how much, to whom and when. A payee can
// be given by id or as a full OEPayee; these sit under different tags, and the setters do not
// clear one when the other is set, so the caller decides which to fill in.
class OEPaymentInfo : public OEDataObj {
 public:
  OEPaymentInfo() : OEDataObj(OETagID::kPmtInfo) {}

  // The paying account. It has the same class as the receiving account in GetBankAcctTo, so the
  // tag alone tells the two apart; swapping the tags would reverse the direction of the payment
  // without a compile error.
  OEBankAccount* GetBankAcctFrom() const { return ChildOf<OEBankAccount>(OETagID::kBankAcctFrom); }
  void SetBankAcctFrom(std::unique_ptr<OEBankAccount> child) {
    SetChild(OETagID::kBankAcctFrom, std::move(child));
  }
  OEPrecisionInteger GetTransactionAmount() const { return AmountOf(OETagID::kTrnAmt); }
  void SetTransactionAmount(const OEPrecisionInteger& amount) { Set(OETagID::kTrnAmt, amount); }
  const OEString& GetPayeeId() const { return TextOf(OETagID::kPayeeId); }
  void SetPayeeId(std::string_view text) { Set(OETagID::kPayeeId, text); }
  OEPayee* GetPayee() const { return ChildOf<OEPayee>(OETagID::kPayee); }
  void SetPayee(std::unique_ptr<OEPayee> child) { SetChild(OETagID::kPayee, std::move(child)); }
  // A third payee reference, apart from GetPayeeId. OEPaymentRs reads the same tag on the response
  // itself, so a value set here is not the one found there.
  const OEString& GetPayeeListId() const { return TextOf(OETagID::kPayeeLstId); }
  void SetPayeeListId(std::string_view text) { Set(OETagID::kPayeeLstId, text); }
  OEBankAccount* GetBankAcctTo() const { return ChildOf<OEBankAccount>(OETagID::kBankAcctTo); }
  void SetBankAcctTo(std::unique_ptr<OEBankAccount> child) {
    SetChild(OETagID::kBankAcctTo, std::move(child));
  }
  OEExtendedPayment* GetExtendedPayment() const { return ChildOf<OEExtendedPayment>(OETagID::kExtdPmt); }
  void SetExtendedPayment(std::unique_ptr<OEExtendedPayment> child) {
    SetChild(OETagID::kExtdPmt, std::move(child));
  }
  // Text and not a number, so leading zeros in an account reference survive: "00123" stays five
  // characters.
  const OEString& GetPayAcct() const { return TextOf(OETagID::kPayAcct); }
  void SetPayAcct(std::string_view text) { Set(OETagID::kPayAcct, text); }
  OEDateTime GetDateDue() const { return DateOf(OETagID::kDtDue); }
  void SetDateDue(const OEDateTime& date) { Set(OETagID::kDtDue, date); }
  const OEString& GetMemo() const { return TextOf(OETagID::kMemo); }
  void SetMemo(std::string_view text) { Set(OETagID::kMemo, text); }
  const OEString& GetBillRefInfo() const { return TextOf(OETagID::kBillRefInfo); }
  void SetBillRefInfo(std::string_view text) { Set(OETagID::kBillRefInfo, text); }
};

// How far the payment has come: a code, and the date that belongs to it. The two are set
// separately, so update both when the state changes.
class OEPaymentProcessingStatus : public OEDataObj {
 public:
  OEPaymentProcessingStatus() : OEDataObj(OETagID::kPmtPrcSts) {}

  // Passes kNone as the fallback, so that a status without a code can be told from one that names
  // a real state.
  OEProcCode GetPaymentPrcCode() const {
    return ChoiceOf<OEProcCode>(OETagID::kPmtPrcCode, OEProcCode::kNone);
  }
  void SetPaymentPrcCode(OEProcCode choice) { Set(OETagID::kPmtPrcCode, choice); }
  OEDateTime GetDtPaymentProc() const { return DateOf(OETagID::kDtPmtPrc); }
  void SetDtPaymentProc(const OEDateTime& date) { Set(OETagID::kDtPmtPrc, date); }
};

// A request or response that can carry a payment's details.
class OEPaymentBase : public OEServerTransBase {
 public:
  using OEServerTransBase::OEServerTransBase;

  // Declared once for requests and responses alike, so code that handles an OEPaymentBase can read
  // the details without knowing which message it has.
  OEPaymentInfo* GetPaymentInfo() const { return ChildOf<OEPaymentInfo>(OETagID::kPmtInfo); }
  void SetPaymentInfo(std::unique_ptr<OEPaymentInfo> child) { SetChild(OETagID::kPmtInfo, std::move(child)); }
};

// Adds no fields of its own; the constructor's tag is what makes this a new payment and not a
// modification.
class OEPaymentRq : public OEPaymentBase {
 public:
  OEPaymentRq() : OEPaymentBase(OETagID::kPmtRq) {}
};

// Has the same shape as OEPaymentRq, with another tag. The changed payment goes in through
// SetPaymentInfo.
class OEPaymentModifyRq : public OEPaymentBase {
 public:
  OEPaymentModifyRq() : OEPaymentBase(OETagID::kPmtModRq) {}
};

// Derives from OEServerTransBase directly and not from OEPaymentBase, so it offers no payment
// details.
class OEPaymentCancelRq : public OEServerTransBase {
 public:
  OEPaymentCancelRq() : OEServerTransBase(OETagID::kPmtCancRq) {}
};

// Like the cancel request, it offers no payment details; those come back in OEPaymentInquiryRs.
class OEPaymentInquiryRq : public OEServerTransBase {
 public:
  OEPaymentInquiryRq() : OEServerTransBase(OETagID::kPmtInqRq) {}
};

// A response that can say how far a payment has come.
class OEPaymentRsBase : public OEPaymentBase {
 public:
  using OEPaymentBase::OEPaymentBase;

  // Shared by the payment, modify and inquiry responses, which all derive from this base.
  OEPaymentProcessingStatus* GetPaymentProcessingStatus() const {
    return ChildOf<OEPaymentProcessingStatus>(OETagID::kPmtPrcSts);
  }
  void SetPaymentProcessingStatus(std::unique_ptr<OEPaymentProcessingStatus> child) {
    SetChild(OETagID::kPmtPrcSts, std::move(child));
  }
  const OEString& GetCheckNum() const { return TextOf(OETagID::kCheckNum); }
  void SetCheckNum(std::string_view text) { Set(OETagID::kCheckNum, text); }
};

// The answer to a new payment. Beyond the details and status from its bases, it adds what the
// modify and inquiry responses do not offer, such as the default currency and the extended payee.
class OEPaymentRs : public OEPaymentRsBase {
 public:
  OEPaymentRs() : OEPaymentRsBase(OETagID::kPmtRs) {}

  const OEString& GetPayeeListId() const { return TextOf(OETagID::kPayeeLstId); }
  void SetPayeeListId(std::string_view text) { Set(OETagID::kPayeeLstId, text); }
  const OEString& GetCurrencyDefault() const { return TextOf(OETagID::kCurDef); }
  void SetCurrencyDefault(std::string_view text) { Set(OETagID::kCurDef, text); }
  OEExtendedPayee* GetExtendedPayee() const { return ChildOf<OEExtendedPayee>(OETagID::kExtdPayee); }
  void SetExtendedPayee(std::unique_ptr<OEExtendedPayee> child) {
    SetChild(OETagID::kExtdPayee, std::move(child));
  }
  const OEString& GetRecServerTransactionID() const { return TextOf(OETagID::kRecSrvrTid); }
  void SetRecServerTransactionID(std::string_view text) { Set(OETagID::kRecSrvrTid, text); }
};

class OEPaymentModifyRs : public OEPaymentRsBase {
 public:
  OEPaymentModifyRs() : OEPaymentRsBase(OETagID::kPmtModRs) {}
};

// Skips OEPaymentRsBase, so a cancellation is answered without payment details, processing status
// or check number.
class OEPaymentCancelRs : public OEServerTransBase {
 public:
  OEPaymentCancelRs() : OEServerTransBase(OETagID::kPmtCancRs) {}
};

// Adds nothing to OEPaymentRsBase: the payment details, status and check number inherited from
// there are the answer to the inquiry.
class OEPaymentInquiryRs : public OEPaymentRsBase {
 public:
  OEPaymentInquiryRs() : OEPaymentRsBase(OETagID::kPmtInqRs) {}
};

}  // namespace zentor
