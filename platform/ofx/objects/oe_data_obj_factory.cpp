/*
 * Gives the operations their standard behaviour and turns a bare tag into an object of a matching
 * class. The typed operations are thin: each passes its version to Make, which constructs the
 * object, hands it this factory and settles the version. NewObject starts from a tag instead: it
 * asks the schema dictionary for the tag's entry and hands the factory to that entry's make
 * function, so that a subclass's operations can take part. The operations are const and leave the
 * factory as it was, and the caller owns what they return through the unique_ptr.
 */
#include "platform/ofx/objects/oe_data_obj_factory.h"

#include "platform/ofx/objects/oe_objects.h"
#include "platform/ofx/schema/oe_schema.h"

namespace zentor {

// The function-local static is built at the first call, once even if several threads arrive
// together, and later calls return the same object. It takes the constructor's default, so its
// version is 1, and NewPayee() on it passes 1 to SetMsgSetVersion. Its type is exactly
// OEDataObjFactory, so code that uses it in place of a factory it was given bypasses any overrides
// of that factory.
const OEDataObjFactory& OEDataObjFactory::Default() {
  static const OEDataObjFactory factory;
  return factory;
}

// Not virtual: a subclass changes the class made for a tag by overriding the typed operation that
// the entry's make function calls, not by replacing this method. A tag that the dictionary doesn't
// know is no error and still gives a usable object, so a caller who needs a particular class must
// check what came back.
std::unique_ptr<OEDataObj> OEDataObjFactory::NewObject(OETagID tag) const {
  const OEElement* element = OETagDictionary::TheOETagDictionary().Find(tag);
  // The order of the two tests matters, because the second reads through element, which is null
  // when the tag has no entry. An entry may also exist without a make function, and both cases
  // fall back to a plain OEDataObj. Its 0 stands for the factory's version, so a factory built
  // with 3 gives the plain object 3. The fallback calls Make directly, so no virtual operation can
  // replace the plain class.
  auto object = element != nullptr && element->make != nullptr ? element->make(*this) : Make<OEDataObj>(0);
  // Make sets no tag, and in the fallback nothing has yet told the object which tag it was made
  // for, so it is set here for both branches. The pointer is used without a test: a make function,
  // and any override it calls, must return an object and not null.
  object->SetType(tag);
  return object;
}

// The typed operations from here on share one pattern: Make is given the class to build and the
// version untouched. A 0 is resolved in Make and not here, so an override that builds its object
// some other way has to deal with 0 itself, while one that calls Make with its own subclass gets
// this for nothing.
std::unique_ptr<OEFileRq> OEDataObjFactory::NewFileRq(uint16_t version) const {
  return Make<OEFileRq>(version);
}
std::unique_ptr<OEFileRs> OEDataObjFactory::NewFileRs(uint16_t version) const {
  return Make<OEFileRs>(version);
}
std::unique_ptr<OERequest> OEDataObjFactory::NewRequest(uint16_t version) const {
  return Make<OERequest>(version);
}
std::unique_ptr<OEResponse> OEDataObjFactory::NewResponse(uint16_t version) const {
  return Make<OEResponse>(version);
}
// OETransaction finds the request or response inside it by class, through
// ChildOfClass<OETransBase>, and SetActualTrans accepts no other type. What this makes is the
// plain OETransBase itself, not one of the specific requests or responses, which have their own
// operations.
std::unique_ptr<OETransBase> OEDataObjFactory::NewTransBase(uint16_t version) const {
  return Make<OETransBase>(version);
}
// One operation covers statuses under different tags, because the setter that attaches the object
// names the tag: OETransRs::SetStatus files it under kStatus, and OESyncRs::SetVarnStatus files it
// under kVarnStatus.
std::unique_ptr<OEStatus> OEDataObjFactory::NewStatus(uint16_t version) const {
  return Make<OEStatus>(version);
}
std::unique_ptr<OEFI> OEDataObjFactory::NewFI(uint16_t version) const {
  return Make<OEFI>(version);
}
std::unique_ptr<OECurrency> OEDataObjFactory::NewCurrency(uint16_t version) const {
  return Make<OECurrency>(version);
}
std::unique_ptr<OEBankAccount> OEDataObjFactory::NewBankAccount(uint16_t version) const {
  return Make<OEBankAccount>(version);
}
std::unique_ptr<OEPaymentBankAcctTo> OEDataObjFactory::NewPaymentBankAcctTo(uint16_t version) const {
  return Make<OEPaymentBankAcctTo>(version);
}
std::unique_ptr<OECCAccount> OEDataObjFactory::NewCCAccount(uint16_t version) const {
  return Make<OECCAccount>(version);
}
std::unique_ptr<OEInvAcctFrom> OEDataObjFactory::NewInvAcctFrom(uint16_t version) const {
  return Make<OEInvAcctFrom>(version);
}
// OEMessageSetRq::SetSignOnRq takes the result by move and files it under kSonRq. The caller's
// pointer is empty after that, so reach the object through GetSignOnRq, or take it back with
// DisconnectSignOnRq.
std::unique_ptr<OESignOnRq> OEDataObjFactory::NewSignOnRq(uint16_t version) const {
  return Make<OESignOnRq>(version);
}
std::unique_ptr<OESignOnRs> OEDataObjFactory::NewSignOnRs(uint16_t version) const {
  return Make<OESignOnRs>(version);
}
std::unique_ptr<OEPinChangeRq> OEDataObjFactory::NewPinChangeRq(uint16_t version) const {
  return Make<OEPinChangeRq>(version);
}
std::unique_ptr<OEPinChangeRs> OEDataObjFactory::NewPinChangeRs(uint16_t version) const {
  return Make<OEPinChangeRs>(version);
}
// The class is the same whatever request it wraps, so the caller has to give the result its tag.
// OETransRq::MsgIDToTranWrapper finds that tag from the request's own, and answers kNone when the
// request has no wrapper, which must be checked before the tag is used.
std::unique_ptr<OETransRq> OEDataObjFactory::NewTransRq(uint16_t version) const {
  return Make<OETransRq>(version);
}
// Make attaches neither a status nor a response. Build the status with NewStatus and hand it to
// SetStatus, and the response to SetActualTrans. The second may be left out: a transaction with
// only a status is a normal answer, and GetActualTrans then gives null.
std::unique_ptr<OETransRs> OEDataObjFactory::NewTransRs(uint16_t version) const {
  return Make<OETransRs>(version);
}
// Needs a tag from the caller as well, which OESyncRq::MsgIDToSyncWrapper derives from a request
// or response. An OESyncRq counts and returns children of class OETransRq, while an OESyncRs does
// so for OETransRs, so fill each with the results of the matching operation.
std::unique_ptr<OESyncRq> OEDataObjFactory::NewSyncRq(uint16_t version) const {
  return Make<OESyncRq>(version);
}
std::unique_ptr<OESyncRs> OEDataObjFactory::NewSyncRs(uint16_t version) const {
  return Make<OESyncRs>(version);
}
// The version given here goes to the message set alone. Transactions and the sign-on are made by
// calls of their own and get the version passed to those calls, so pass the same number to each of
// them when it differs from the factory's.
std::unique_ptr<OEMessageSetRq> OEDataObjFactory::NewMessageSetRq(uint16_t version) const {
  return Make<OEMessageSetRq>(version);
}
std::unique_ptr<OEMessageSetRs> OEDataObjFactory::NewMessageSetRs(uint16_t version) const {
  return Make<OEMessageSetRs>(version);
}
std::unique_ptr<OEPayee> OEDataObjFactory::NewPayee(uint16_t version) const {
  return Make<OEPayee>(version);
}
// Overriding NewPayee has no effect here, since each operation calls Make for its own class and
// none calls another. A subclass that wants its own payees in both places must override both.
std::unique_ptr<OEExtendedPayee> OEDataObjFactory::NewExtendedPayee(uint16_t version) const {
  return Make<OEExtendedPayee>(version);
}
std::unique_ptr<OEPayeeRq> OEDataObjFactory::NewPayeeRq(uint16_t version) const {
  return Make<OEPayeeRq>(version);
}
std::unique_ptr<OEPayeeModifyRq> OEDataObjFactory::NewPayeeModifyRq(uint16_t version) const {
  return Make<OEPayeeModifyRq>(version);
}
std::unique_ptr<OEPayeeRs> OEDataObjFactory::NewPayeeRs(uint16_t version) const {
  return Make<OEPayeeRs>(version);
}
std::unique_ptr<OEPayeeModifyRs> OEDataObjFactory::NewPayeeModifyRs(uint16_t version) const {
  return Make<OEPayeeModifyRs>(version);
}
std::unique_ptr<OEPayeeDeleteRq> OEDataObjFactory::NewPayeeDeleteRq(uint16_t version) const {
  return Make<OEPayeeDeleteRq>(version);
}
std::unique_ptr<OEPayeeDeleteRs> OEDataObjFactory::NewPayeeDeleteRs(uint16_t version) const {
  return Make<OEPayeeDeleteRs>(version);
}
std::unique_ptr<OEDiscount> OEDataObjFactory::NewDiscount(uint16_t version) const {
  return Make<OEDiscount>(version);
}
std::unique_ptr<OEInvoice> OEDataObjFactory::NewInvoice(uint16_t version) const {
  return Make<OEInvoice>(version);
}
std::unique_ptr<OEExtendedPaymentInvoice> OEDataObjFactory::NewExtendedPaymentInvoice(
    uint16_t version) const {
  return Make<OEExtendedPaymentInvoice>(version);
}
std::unique_ptr<OEExtendedPayment> OEDataObjFactory::NewExtendedPayment(uint16_t version) const {
  return Make<OEExtendedPayment>(version);
}
std::unique_ptr<OEPaymentInfo> OEDataObjFactory::NewPaymentInfo(uint16_t version) const {
  return Make<OEPaymentInfo>(version);
}
std::unique_ptr<OEPaymentProcessingStatus> OEDataObjFactory::NewPaymentProcessingStatus(
    uint16_t version) const {
  return Make<OEPaymentProcessingStatus>(version);
}
std::unique_ptr<OEPaymentRq> OEDataObjFactory::NewPaymentRq(uint16_t version) const {
  return Make<OEPaymentRq>(version);
}
std::unique_ptr<OEPaymentModifyRq> OEDataObjFactory::NewPaymentModifyRq(uint16_t version) const {
  return Make<OEPaymentModifyRq>(version);
}
std::unique_ptr<OEPaymentCancelRq> OEDataObjFactory::NewPaymentCancelRq(uint16_t version) const {
  return Make<OEPaymentCancelRq>(version);
}
std::unique_ptr<OEPaymentInquiryRq> OEDataObjFactory::NewPaymentInquiryRq(uint16_t version) const {
  return Make<OEPaymentInquiryRq>(version);
}
std::unique_ptr<OEPaymentRs> OEDataObjFactory::NewPaymentRs(uint16_t version) const {
  return Make<OEPaymentRs>(version);
}
std::unique_ptr<OEPaymentModifyRs> OEDataObjFactory::NewPaymentModifyRs(uint16_t version) const {
  return Make<OEPaymentModifyRs>(version);
}
std::unique_ptr<OEPaymentCancelRs> OEDataObjFactory::NewPaymentCancelRs(uint16_t version) const {
  return Make<OEPaymentCancelRs>(version);
}
std::unique_ptr<OEPaymentInquiryRs> OEDataObjFactory::NewPaymentInquiryRs(uint16_t version) const {
  return Make<OEPaymentInquiryRs>(version);
}
std::unique_ptr<OEXferInfo> OEDataObjFactory::NewXferInfo(uint16_t version) const {
  return Make<OEXferInfo>(version);
}
std::unique_ptr<OEXferProcessingStatus> OEDataObjFactory::NewXferProcessingStatus(uint16_t version) const {
  return Make<OEXferProcessingStatus>(version);
}
// The operation's name and the class differ: NewIntraRq makes an OETransferRq, and the factory has
// no operation named after the class. This is the one to override to replace that class.
std::unique_ptr<OETransferRq> OEDataObjFactory::NewIntraRq(uint16_t version) const {
  return Make<OETransferRq>(version);
}
std::unique_ptr<OETransferRs> OEDataObjFactory::NewIntraRs(uint16_t version) const {
  return Make<OETransferRs>(version);
}
std::unique_ptr<OEMail> OEDataObjFactory::NewMail(uint16_t version) const {
  return Make<OEMail>(version);
}
std::unique_ptr<OEMailRq> OEDataObjFactory::NewMailRq(uint16_t version) const {
  return Make<OEMailRq>(version);
}
std::unique_ptr<OEMailRs> OEDataObjFactory::NewMailRs(uint16_t version) const {
  return Make<OEMailRs>(version);
}
std::unique_ptr<OEBankMailRq> OEDataObjFactory::NewBankMailRq(uint16_t version) const {
  return Make<OEBankMailRq>(version);
}
std::unique_ptr<OEBankMailRs> OEDataObjFactory::NewBankMailRs(uint16_t version) const {
  return Make<OEBankMailRs>(version);
}
std::unique_ptr<OEPaymentMailRq> OEDataObjFactory::NewPaymentMailRq(uint16_t version) const {
  return Make<OEPaymentMailRq>(version);
}
std::unique_ptr<OEPaymentMailRs> OEDataObjFactory::NewPaymentMailRs(uint16_t version) const {
  return Make<OEPaymentMailRs>(version);
}
std::unique_ptr<OEIncTransaction> OEDataObjFactory::NewIncTransaction(uint16_t version) const {
  return Make<OEIncTransaction>(version);
}
// Bank and card statements go through separate operations, here and for the responses, the
// closings and the statement-end messages. A change meant for both kinds of account needs an
// override in each pair.
std::unique_ptr<OEBankStatementRq> OEDataObjFactory::NewBankStatementRq(uint16_t version) const {
  return Make<OEBankStatementRq>(version);
}
std::unique_ptr<OECCStatementRq> OEDataObjFactory::NewCCStatementRq(uint16_t version) const {
  return Make<OECCStatementRq>(version);
}
// Statement transactions, like the list below, have a single operation with no card counterpart,
// unlike the statements themselves.
std::unique_ptr<OEBankStatementTx> OEDataObjFactory::NewBankStatementTx(uint16_t version) const {
  return Make<OEBankStatementTx>(version);
}
std::unique_ptr<OEBankTransactionList> OEDataObjFactory::NewBankTransactionList(uint16_t version) const {
  return Make<OEBankTransactionList>(version);
}
std::unique_ptr<OEBalance> OEDataObjFactory::NewBalance(uint16_t version) const {
  return Make<OEBalance>(version);
}
std::unique_ptr<OEBankStatementRs> OEDataObjFactory::NewBankStatementRs(uint16_t version) const {
  return Make<OEBankStatementRs>(version);
}
std::unique_ptr<OECCStatementRs> OEDataObjFactory::NewCCStatementRs(uint16_t version) const {
  return Make<OECCStatementRs>(version);
}
std::unique_ptr<OEStatementEndRq> OEDataObjFactory::NewStatementEndRq(uint16_t version) const {
  return Make<OEStatementEndRq>(version);
}
std::unique_ptr<OECCStatementEndRq> OEDataObjFactory::NewCCStatementEndRq(uint16_t version) const {
  return Make<OECCStatementEndRq>(version);
}
std::unique_ptr<OEClosing> OEDataObjFactory::NewClosing(uint16_t version) const {
  return Make<OEClosing>(version);
}
std::unique_ptr<OECCClosing> OEDataObjFactory::NewCCClosing(uint16_t version) const {
  return Make<OECCClosing>(version);
}
std::unique_ptr<OEStatementEndRs> OEDataObjFactory::NewStatementEndRs(uint16_t version) const {
  return Make<OEStatementEndRs>(version);
}
std::unique_ptr<OECCStatementEndRs> OEDataObjFactory::NewCCStatementEndRs(uint16_t version) const {
  return Make<OECCStatementEndRs>(version);
}
std::unique_ptr<OEAccountInfoRq> OEDataObjFactory::NewAccountInfoRq(uint16_t version) const {
  return Make<OEAccountInfoRq>(version);
}
std::unique_ptr<OEBankAccountInfo> OEDataObjFactory::NewBankAccountInfo(uint16_t version) const {
  return Make<OEBankAccountInfo>(version);
}
std::unique_ptr<OECCAccountInfo> OEDataObjFactory::NewCCAccountInfo(uint16_t version) const {
  return Make<OECCAccountInfo>(version);
}
std::unique_ptr<OEBillPayAccountInfo> OEDataObjFactory::NewBillPayAccountInfo(uint16_t version) const {
  return Make<OEBillPayAccountInfo>(version);
}
std::unique_ptr<OEInvAccountInfo> OEDataObjFactory::NewInvAccountInfo(uint16_t version) const {
  return Make<OEInvAccountInfo>(version);
}
// Makes the general class only. The bank, card, bill-pay and investment variants above don't pass
// through here, so overriding this one leaves them as they are.
std::unique_ptr<OEAccountInfo> OEDataObjFactory::NewAccountInfo(uint16_t version) const {
  return Make<OEAccountInfo>(version);
}
std::unique_ptr<OEAccountInfoRs> OEDataObjFactory::NewAccountInfoRs(uint16_t version) const {
  return Make<OEAccountInfoRs>(version);
}
std::unique_ptr<OEMessageSetCore> OEDataObjFactory::NewMessageSetCore(uint16_t version) const {
  return Make<OEMessageSetCore>(version);
}
std::unique_ptr<OEMessageSetVersion> OEDataObjFactory::NewMessageSetVersion(uint16_t version) const {
  return Make<OEMessageSetVersion>(version);
}
std::unique_ptr<OEXferProfile> OEDataObjFactory::NewXferProfile(uint16_t version) const {
  return Make<OEXferProfile>(version);
}
std::unique_ptr<OEStopCheckProfile> OEDataObjFactory::NewStopCheckProfile(uint16_t version) const {
  return Make<OEStopCheckProfile>(version);
}
std::unique_ptr<OEEMailProfile> OEDataObjFactory::NewEMailProfile(uint16_t version) const {
  return Make<OEEMailProfile>(version);
}
// The version doesn't choose the class: NewBankMessageSetV1(2) still makes an OEBankMessageSetV1
// and merely sets 2 on it. The same holds for the other V1 operations below.
std::unique_ptr<OEBankMessageSetV1> OEDataObjFactory::NewBankMessageSetV1(uint16_t version) const {
  return Make<OEBankMessageSetV1>(version);
}
std::unique_ptr<OECreditCardMessageSetV1> OEDataObjFactory::NewCreditCardMessageSetV1(
    uint16_t version) const {
  return Make<OECreditCardMessageSetV1>(version);
}
std::unique_ptr<OEInvStmtMsgSetV1> OEDataObjFactory::NewInvStmtMsgSetV1(uint16_t version) const {
  return Make<OEInvStmtMsgSetV1>(version);
}
std::unique_ptr<OEInterXferMessageSetV1> OEDataObjFactory::NewInterXferMessageSetV1(uint16_t version) const {
  return Make<OEInterXferMessageSetV1>(version);
}
std::unique_ptr<OEBillPayMessageSetV1> OEDataObjFactory::NewBillPayMessageSetV1(uint16_t version) const {
  return Make<OEBillPayMessageSetV1>(version);
}
std::unique_ptr<OEEMailMessageSetV1> OEDataObjFactory::NewEMailMessageSetV1(uint16_t version) const {
  return Make<OEEMailMessageSetV1>(version);
}
std::unique_ptr<OEClientEnroll> OEDataObjFactory::NewClientEnroll(uint16_t version) const {
  return Make<OEClientEnroll>(version);
}
std::unique_ptr<OEWebEnroll> OEDataObjFactory::NewWebEnroll(uint16_t version) const {
  return Make<OEWebEnroll>(version);
}
std::unique_ptr<OEOtherEnroll> OEDataObjFactory::NewOtherEnroll(uint16_t version) const {
  return Make<OEOtherEnroll>(version);
}
std::unique_ptr<OESignUpMessageSetV1> OEDataObjFactory::NewSignUpMessageSetV1(uint16_t version) const {
  return Make<OESignUpMessageSetV1>(version);
}
std::unique_ptr<OEProfileRq> OEDataObjFactory::NewProfileRq(uint16_t version) const {
  return Make<OEProfileRq>(version);
}
std::unique_ptr<OEMessageSetProfile> OEDataObjFactory::NewMessageSetProfile(uint16_t version) const {
  return Make<OEMessageSetProfile>(version);
}
std::unique_ptr<OEMessageSetList> OEDataObjFactory::NewMessageSetList(uint16_t version) const {
  return Make<OEMessageSetList>(version);
}
std::unique_ptr<OESignOnInfo> OEDataObjFactory::NewSignOnInfo(uint16_t version) const {
  return Make<OESignOnInfo>(version);
}
std::unique_ptr<OESignOnInfoList> OEDataObjFactory::NewSignOnInfoList(uint16_t version) const {
  return Make<OESignOnInfoList>(version);
}
std::unique_ptr<OEProfileRs> OEDataObjFactory::NewProfileRs(uint16_t version) const {
  return Make<OEProfileRs>(version);
}
// The Varn objects get no special treatment: they take the same route through Make and follow the
// same rule for version 0 as the standard ones.
std::unique_ptr<OEVarnSoftware> OEDataObjFactory::NewVarnSoftware(uint16_t version) const {
  return Make<OEVarnSoftware>(version);
}
std::unique_ptr<OEVarnBIDInfo> OEDataObjFactory::NewVarnBIDInfo(uint16_t version) const {
  return Make<OEVarnBIDInfo>(version);
}
std::unique_ptr<OEVarnSelectByBID> OEDataObjFactory::NewVarnSelectByBID(uint16_t version) const {
  return Make<OEVarnSelectByBID>(version);
}
std::unique_ptr<OEVarnBrandRq> OEDataObjFactory::NewVarnBrandRq(uint16_t version) const {
  return Make<OEVarnBrandRq>(version);
}
std::unique_ptr<OEVarnServiceList> OEDataObjFactory::NewVarnServiceList(uint16_t version) const {
  return Make<OEVarnServiceList>(version);
}
std::unique_ptr<OEVarnSPURLList> OEDataObjFactory::NewVarnSPURLList(uint16_t version) const {
  return Make<OEVarnSPURLList>(version);
}
std::unique_ptr<OEVarnBrowserCentric> OEDataObjFactory::NewVarnBrowserCentric(uint16_t version) const {
  return Make<OEVarnBrowserCentric>(version);
}
std::unique_ptr<OEVarnSPChange> OEDataObjFactory::NewVarnSPChange(uint16_t version) const {
  return Make<OEVarnSPChange>(version);
}
std::unique_ptr<OEVarnBrandDetails> OEDataObjFactory::NewVarnBrandDetails(uint16_t version) const {
  return Make<OEVarnBrandDetails>(version);
}
std::unique_ptr<OEVarnBrandData> OEDataObjFactory::NewVarnBrandData(uint16_t version) const {
  return Make<OEVarnBrandData>(version);
}
std::unique_ptr<OEVarnBrandRs> OEDataObjFactory::NewVarnBrandRs(uint16_t version) const {
  return Make<OEVarnBrandRs>(version);
}
std::unique_ptr<OEVarnTierDef> OEDataObjFactory::NewVarnTierDef(uint16_t version) const {
  return Make<OEVarnTierDef>(version);
}
std::unique_ptr<OEVarnMktTierRq> OEDataObjFactory::NewVarnMktTierRq(uint16_t version) const {
  return Make<OEVarnMktTierRq>(version);
}
// A further class needs the same set of pieces as this one: a forward declaration and a virtual
// declaration with version 0 as default in the header, a definition here, and a full class
// definition visible to this file. For NewObject to reach it, the dictionary entry of its tag also
// needs a make function that calls the new operation.
std::unique_ptr<OEVarnMktTierRs> OEDataObjFactory::NewVarnMktTierRs(uint16_t version) const {
  return Make<OEVarnMktTierRs>(version);
}

}  // namespace zentor
