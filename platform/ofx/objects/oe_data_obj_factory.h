/*
 * Declares a factory with virtual operations that each make one class of OFX object, and a
 * tag-driven NewObject on top of them. Unless overridden, an operation ends in the protected Make
 * template, which constructs the object, gives it the factory and sets its version. The factory's
 * only state is its own version, the fallback for calls that pass 0. To put another class in place
 * of a standard one, derive a factory, override the operation that makes it and return a subclass
 * built with Make.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "platform/ofx/schema/oe_tag_id.h"

namespace zentor {

// Declarations are enough here, because the operations merely name these types inside a unique_ptr
// return type. Code that calls an operation needs the full class, since destroying the unique_ptr
// deletes the object, and so does a subclass that calls Make. Keeping the definitions out of this
// header lets the class headers change without touching the code that only passes a factory
// around.
class OEDataObj;
class OEAccountInfo;
class OEAccountInfoRq;
class OEAccountInfoRs;
class OEBalance;
class OEBankAccount;
class OEBankAccountInfo;
class OEBankMailRq;
class OEBankMailRs;
class OEBankMessageSetV1;
class OEBankStatementRq;
class OEBankStatementRs;
class OEBankStatementTx;
class OEBankTransactionList;
class OEBillPayAccountInfo;
class OEBillPayMessageSetV1;
class OECCAccount;
class OECCAccountInfo;
class OECCClosing;
class OECCStatementEndRq;
class OECCStatementEndRs;
class OECCStatementRq;
class OECCStatementRs;
class OEClientEnroll;
class OEClosing;
class OECreditCardMessageSetV1;
class OECurrency;
class OEDiscount;
class OEEMailMessageSetV1;
class OEEMailProfile;
class OEExtendedPayee;
class OEExtendedPayment;
class OEExtendedPaymentInvoice;
class OEFI;
class OEFileRq;
class OEFileRs;
class OEIncTransaction;
class OEInterXferMessageSetV1;
class OEInvAccountInfo;
class OEInvAcctFrom;
class OEInvStmtMsgSetV1;
class OEInvoice;
class OEMail;
class OEMailRq;
class OEMailRs;
class OEMessageSetCore;
class OEMessageSetList;
class OEMessageSetProfile;
class OEMessageSetRq;
class OEMessageSetRs;
class OEMessageSetVersion;
class OEOtherEnroll;
class OEPayee;
class OEPayeeDeleteRq;
class OEPayeeDeleteRs;
class OEPayeeModifyRq;
class OEPayeeModifyRs;
class OEPayeeRq;
class OEPayeeRs;
class OEPaymentBankAcctTo;
class OEPaymentCancelRq;
class OEPaymentCancelRs;
class OEPaymentInfo;
class OEPaymentInquiryRq;
class OEPaymentInquiryRs;
class OEPaymentMailRq;
class OEPaymentMailRs;
class OEPaymentModifyRq;
class OEPaymentModifyRs;
class OEPaymentProcessingStatus;
class OEPaymentRq;
class OEPaymentRs;
class OEPinChangeRq;
class OEPinChangeRs;
class OEProfileRq;
class OEProfileRs;
class OERequest;
class OEResponse;
class OESignOnInfo;
class OESignOnInfoList;
class OESignOnRq;
class OESignOnRs;
class OESignUpMessageSetV1;
class OEStatementEndRq;
class OEStatementEndRs;
class OEStatus;
class OEStopCheckProfile;
class OESyncRq;
class OESyncRs;
class OETransBase;
class OETransRq;
class OETransRs;
class OETransferRq;
class OETransferRs;
class OEVarnBIDInfo;
class OEVarnBrandData;
class OEVarnBrandDetails;
class OEVarnBrandRq;
class OEVarnBrandRs;
class OEVarnBrowserCentric;
class OEVarnMktTierRq;
class OEVarnMktTierRs;
class OEVarnSPChange;
class OEVarnSPURLList;
class OEVarnSelectByBID;
class OEVarnServiceList;
class OEVarnSoftware;
class OEVarnTierDef;
class OEWebEnroll;
class OEXferInfo;
class OEXferProcessingStatus;
class OEXferProfile;

// Makes every object of a parsed file, so that a subclass can have its own classes made in place of the
// library's. No operation gives null. `version` is the new object's message-set version; 0 means the
// factory's own.
class OEDataObjFactory {
 public:
  // Explicit, so that a bare number is not silently turned into a factory where one is expected. A
  // version of 0 is accepted but has nothing further to fall back on: a call that also passes 0
  // then sets 0 on its object.
  explicit OEDataObjFactory(uint16_t version = 1) : m_version(version) {}
  // Virtual so that a derived factory can be destroyed through a pointer to this class. Make hands
  // each object a reference to its factory, so keep the factory alive for as long as any object
  // may still use that reference.
  virtual ~OEDataObjFactory() = default;

  // Makes the library's own classes.
  static const OEDataObjFactory& Default();

  // Gives the fallback and not the version of any object made: after NewPayee(3) on a factory of
  // version 1, this still returns 1.
  uint16_t GetVersion() const { return m_version; }

  // An empty aggregate with the tag, through whichever operation below makes its class.
  std::unique_ptr<OEDataObj> NewObject(OETagID tag) const;

  // Rules for overriding any of these operations: keep the const and the uint16_t parameter, and
  // write override so that the compiler catches a mismatch, which would otherwise hide the
  // operation instead of replacing it. The return type must stay the same unique_ptr, as covariant
  // returns work only for raw pointers and references; a unique_ptr to a derived class converts to
  // it on return. Default arguments come from the static type of the factory in the call, so keep
  // 0 in the override too, or the same call would mean different versions through different types.
  virtual std::unique_ptr<OEFileRq> NewFileRq(uint16_t version = 0) const;
  virtual std::unique_ptr<OEFileRs> NewFileRs(uint16_t version = 0) const;
  virtual std::unique_ptr<OERequest> NewRequest(uint16_t version = 0) const;
  virtual std::unique_ptr<OEResponse> NewResponse(uint16_t version = 0) const;
  virtual std::unique_ptr<OETransBase> NewTransBase(uint16_t version = 0) const;
  virtual std::unique_ptr<OEStatus> NewStatus(uint16_t version = 0) const;
  virtual std::unique_ptr<OEFI> NewFI(uint16_t version = 0) const;
  virtual std::unique_ptr<OECurrency> NewCurrency(uint16_t version = 0) const;
  virtual std::unique_ptr<OEBankAccount> NewBankAccount(uint16_t version = 0) const;
  virtual std::unique_ptr<OEPaymentBankAcctTo> NewPaymentBankAcctTo(uint16_t version = 0) const;
  virtual std::unique_ptr<OECCAccount> NewCCAccount(uint16_t version = 0) const;
  virtual std::unique_ptr<OEInvAcctFrom> NewInvAcctFrom(uint16_t version = 0) const;
  virtual std::unique_ptr<OESignOnRq> NewSignOnRq(uint16_t version = 0) const;
  virtual std::unique_ptr<OESignOnRs> NewSignOnRs(uint16_t version = 0) const;
  virtual std::unique_ptr<OEPinChangeRq> NewPinChangeRq(uint16_t version = 0) const;
  virtual std::unique_ptr<OEPinChangeRs> NewPinChangeRs(uint16_t version = 0) const;
  // Transactions, synchronisations and message sets come back from Make without a tag, though
  // their classes each serve several. Call SetType on the result, or use NewObject, which takes
  // the tag and does both steps.
  virtual std::unique_ptr<OETransRq> NewTransRq(uint16_t version = 0) const;
  virtual std::unique_ptr<OETransRs> NewTransRs(uint16_t version = 0) const;
  virtual std::unique_ptr<OESyncRq> NewSyncRq(uint16_t version = 0) const;
  virtual std::unique_ptr<OESyncRs> NewSyncRs(uint16_t version = 0) const;
  virtual std::unique_ptr<OEMessageSetRq> NewMessageSetRq(uint16_t version = 0) const;
  virtual std::unique_ptr<OEMessageSetRs> NewMessageSetRs(uint16_t version = 0) const;
  virtual std::unique_ptr<OEPayee> NewPayee(uint16_t version = 0) const;
  virtual std::unique_ptr<OEExtendedPayee> NewExtendedPayee(uint16_t version = 0) const;
  virtual std::unique_ptr<OEPayeeRq> NewPayeeRq(uint16_t version = 0) const;
  virtual std::unique_ptr<OEPayeeModifyRq> NewPayeeModifyRq(uint16_t version = 0) const;
  virtual std::unique_ptr<OEPayeeRs> NewPayeeRs(uint16_t version = 0) const;
  virtual std::unique_ptr<OEPayeeModifyRs> NewPayeeModifyRs(uint16_t version = 0) const;
  virtual std::unique_ptr<OEPayeeDeleteRq> NewPayeeDeleteRq(uint16_t version = 0) const;
  virtual std::unique_ptr<OEPayeeDeleteRs> NewPayeeDeleteRs(uint16_t version = 0) const;
  virtual std::unique_ptr<OEDiscount> NewDiscount(uint16_t version = 0) const;
  virtual std::unique_ptr<OEInvoice> NewInvoice(uint16_t version = 0) const;
  virtual std::unique_ptr<OEExtendedPaymentInvoice> NewExtendedPaymentInvoice(uint16_t version = 0) const;
  virtual std::unique_ptr<OEExtendedPayment> NewExtendedPayment(uint16_t version = 0) const;
  virtual std::unique_ptr<OEPaymentInfo> NewPaymentInfo(uint16_t version = 0) const;
  virtual std::unique_ptr<OEPaymentProcessingStatus> NewPaymentProcessingStatus(uint16_t version = 0) const;
  virtual std::unique_ptr<OEPaymentRq> NewPaymentRq(uint16_t version = 0) const;
  virtual std::unique_ptr<OEPaymentModifyRq> NewPaymentModifyRq(uint16_t version = 0) const;
  virtual std::unique_ptr<OEPaymentCancelRq> NewPaymentCancelRq(uint16_t version = 0) const;
  virtual std::unique_ptr<OEPaymentInquiryRq> NewPaymentInquiryRq(uint16_t version = 0) const;
  virtual std::unique_ptr<OEPaymentRs> NewPaymentRs(uint16_t version = 0) const;
  virtual std::unique_ptr<OEPaymentModifyRs> NewPaymentModifyRs(uint16_t version = 0) const;
  virtual std::unique_ptr<OEPaymentCancelRs> NewPaymentCancelRs(uint16_t version = 0) const;
  virtual std::unique_ptr<OEPaymentInquiryRs> NewPaymentInquiryRs(uint16_t version = 0) const;
  virtual std::unique_ptr<OEXferInfo> NewXferInfo(uint16_t version = 0) const;
  virtual std::unique_ptr<OEXferProcessingStatus> NewXferProcessingStatus(uint16_t version = 0) const;
  // These two make the transfer request and response, OETransferRq and OETransferRs, despite the
  // shorter names of the operations.
  virtual std::unique_ptr<OETransferRq> NewIntraRq(uint16_t version = 0) const;
  virtual std::unique_ptr<OETransferRs> NewIntraRs(uint16_t version = 0) const;
  virtual std::unique_ptr<OEMail> NewMail(uint16_t version = 0) const;
  virtual std::unique_ptr<OEMailRq> NewMailRq(uint16_t version = 0) const;
  virtual std::unique_ptr<OEMailRs> NewMailRs(uint16_t version = 0) const;
  virtual std::unique_ptr<OEBankMailRq> NewBankMailRq(uint16_t version = 0) const;
  virtual std::unique_ptr<OEBankMailRs> NewBankMailRs(uint16_t version = 0) const;
  virtual std::unique_ptr<OEPaymentMailRq> NewPaymentMailRq(uint16_t version = 0) const;
  virtual std::unique_ptr<OEPaymentMailRs> NewPaymentMailRs(uint16_t version = 0) const;
  virtual std::unique_ptr<OEIncTransaction> NewIncTransaction(uint16_t version = 0) const;
  virtual std::unique_ptr<OEBankStatementRq> NewBankStatementRq(uint16_t version = 0) const;
  virtual std::unique_ptr<OECCStatementRq> NewCCStatementRq(uint16_t version = 0) const;
  virtual std::unique_ptr<OEBankStatementTx> NewBankStatementTx(uint16_t version = 0) const;
  virtual std::unique_ptr<OEBankTransactionList> NewBankTransactionList(uint16_t version = 0) const;
  virtual std::unique_ptr<OEBalance> NewBalance(uint16_t version = 0) const;
  virtual std::unique_ptr<OEBankStatementRs> NewBankStatementRs(uint16_t version = 0) const;
  virtual std::unique_ptr<OECCStatementRs> NewCCStatementRs(uint16_t version = 0) const;
  virtual std::unique_ptr<OEStatementEndRq> NewStatementEndRq(uint16_t version = 0) const;
  virtual std::unique_ptr<OECCStatementEndRq> NewCCStatementEndRq(uint16_t version = 0) const;
  virtual std::unique_ptr<OEClosing> NewClosing(uint16_t version = 0) const;
  virtual std::unique_ptr<OECCClosing> NewCCClosing(uint16_t version = 0) const;
  virtual std::unique_ptr<OEStatementEndRs> NewStatementEndRs(uint16_t version = 0) const;
  virtual std::unique_ptr<OECCStatementEndRs> NewCCStatementEndRs(uint16_t version = 0) const;
  virtual std::unique_ptr<OEAccountInfoRq> NewAccountInfoRq(uint16_t version = 0) const;
  // The account-info operations are independent of each other, and the caller picks the one for
  // the kind of account. The factory doesn't look at any data to choose between them.
  virtual std::unique_ptr<OEBankAccountInfo> NewBankAccountInfo(uint16_t version = 0) const;
  virtual std::unique_ptr<OECCAccountInfo> NewCCAccountInfo(uint16_t version = 0) const;
  virtual std::unique_ptr<OEBillPayAccountInfo> NewBillPayAccountInfo(uint16_t version = 0) const;
  virtual std::unique_ptr<OEInvAccountInfo> NewInvAccountInfo(uint16_t version = 0) const;
  virtual std::unique_ptr<OEAccountInfo> NewAccountInfo(uint16_t version = 0) const;
  virtual std::unique_ptr<OEAccountInfoRs> NewAccountInfoRs(uint16_t version = 0) const;
  virtual std::unique_ptr<OEMessageSetCore> NewMessageSetCore(uint16_t version = 0) const;
  virtual std::unique_ptr<OEMessageSetVersion> NewMessageSetVersion(uint16_t version = 0) const;
  virtual std::unique_ptr<OEXferProfile> NewXferProfile(uint16_t version = 0) const;
  virtual std::unique_ptr<OEStopCheckProfile> NewStopCheckProfile(uint16_t version = 0) const;
  virtual std::unique_ptr<OEEMailProfile> NewEMailProfile(uint16_t version = 0) const;
  virtual std::unique_ptr<OEBankMessageSetV1> NewBankMessageSetV1(uint16_t version = 0) const;
  virtual std::unique_ptr<OECreditCardMessageSetV1> NewCreditCardMessageSetV1(uint16_t version = 0) const;
  virtual std::unique_ptr<OEInvStmtMsgSetV1> NewInvStmtMsgSetV1(uint16_t version = 0) const;
  virtual std::unique_ptr<OEInterXferMessageSetV1> NewInterXferMessageSetV1(uint16_t version = 0) const;
  virtual std::unique_ptr<OEBillPayMessageSetV1> NewBillPayMessageSetV1(uint16_t version = 0) const;
  virtual std::unique_ptr<OEEMailMessageSetV1> NewEMailMessageSetV1(uint16_t version = 0) const;
  virtual std::unique_ptr<OEClientEnroll> NewClientEnroll(uint16_t version = 0) const;
  virtual std::unique_ptr<OEWebEnroll> NewWebEnroll(uint16_t version = 0) const;
  virtual std::unique_ptr<OEOtherEnroll> NewOtherEnroll(uint16_t version = 0) const;
  virtual std::unique_ptr<OESignUpMessageSetV1> NewSignUpMessageSetV1(uint16_t version = 0) const;
  virtual std::unique_ptr<OEProfileRq> NewProfileRq(uint16_t version = 0) const;
  virtual std::unique_ptr<OEMessageSetProfile> NewMessageSetProfile(uint16_t version = 0) const;
  virtual std::unique_ptr<OEMessageSetList> NewMessageSetList(uint16_t version = 0) const;
  virtual std::unique_ptr<OESignOnInfo> NewSignOnInfo(uint16_t version = 0) const;
  virtual std::unique_ptr<OESignOnInfoList> NewSignOnInfoList(uint16_t version = 0) const;
  virtual std::unique_ptr<OEProfileRs> NewProfileRs(uint16_t version = 0) const;
  virtual std::unique_ptr<OEVarnSoftware> NewVarnSoftware(uint16_t version = 0) const;
  virtual std::unique_ptr<OEVarnBIDInfo> NewVarnBIDInfo(uint16_t version = 0) const;
  virtual std::unique_ptr<OEVarnSelectByBID> NewVarnSelectByBID(uint16_t version = 0) const;
  virtual std::unique_ptr<OEVarnBrandRq> NewVarnBrandRq(uint16_t version = 0) const;
  virtual std::unique_ptr<OEVarnServiceList> NewVarnServiceList(uint16_t version = 0) const;
  virtual std::unique_ptr<OEVarnSPURLList> NewVarnSPURLList(uint16_t version = 0) const;
  virtual std::unique_ptr<OEVarnBrowserCentric> NewVarnBrowserCentric(uint16_t version = 0) const;
  virtual std::unique_ptr<OEVarnSPChange> NewVarnSPChange(uint16_t version = 0) const;
  virtual std::unique_ptr<OEVarnBrandDetails> NewVarnBrandDetails(uint16_t version = 0) const;
  virtual std::unique_ptr<OEVarnBrandData> NewVarnBrandData(uint16_t version = 0) const;
  virtual std::unique_ptr<OEVarnBrandRs> NewVarnBrandRs(uint16_t version = 0) const;
  virtual std::unique_ptr<OEVarnTierDef> NewVarnTierDef(uint16_t version = 0) const;
  virtual std::unique_ptr<OEVarnMktTierRq> NewVarnMktTierRq(uint16_t version = 0) const;
  // Like the others, a call without an argument means version 0 and so the factory's version; pass
  // a number only when this object must differ from it.
  virtual std::unique_ptr<OEVarnMktTierRs> NewVarnMktTierRs(uint16_t version = 0) const;

 protected:
  // What every operation above does.
  template <typename T, typename... Args>
  std::unique_ptr<T> Make(uint16_t version, Args&&... args) const {
    // The constructor runs before the factory and the version are set, so T's constructor can't
    // depend on either. The standard operations pass no further arguments and so need T to be
    // default-constructible; a subclass may pass extra ones, which are forwarded to its own class.
    // Failed allocation throws from make_unique, so there is no null to test for.
    auto object = std::make_unique<T>(std::forward<Args>(args)...);
    // Here *this is the factory that the call was made on, subclass included. An object built by a
    // standard operation of a derived factory therefore still receives the derived one, and
    // anything it makes through that reference uses the overrides. The reference is const, as Make
    // is.
    object->SetFactory(*this);
    // The one place where 0 is given its meaning. With m_version 1, Make(0) sets 1 and Make(4)
    // sets 4. Since 0 is taken as the request for the default, a caller can't ask for a literal
    // version 0 on a factory that has another version.
    object->SetMsgSetVersion(version != 0 ? version : m_version);
    // Ownership passes to the caller. Had one of the setters thrown, the unique_ptr would have
    // freed the object on the way out.
    return object;
  }

 private:
  // Set in the constructor and changed by no method, so objects made at different times from one
  // factory with version 0 agree. It is private: a subclass passes its version to the base
  // constructor and reads it with GetVersion.
  uint16_t m_version;
};

}  // namespace zentor
