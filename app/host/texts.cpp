/*
 * Turns a text id into its wording. The wordings sit in one constant table sorted by id, and a
 * compile-time check refuses to build it out of order, because the lookup is a binary search that
 * relies on that order. An id without a row is then looked for in a short list of status ids that
 * share one general message, and an id found in neither place gives no value. Nothing here is
 * computed at start-up or changed later, so lookups need no set-up and may come in any order.
 * Placeholders such as %%1, %s and %d are handed on as they stand, for the caller to fill.
 */
#include "app/host/texts.h"

#include <algorithm>
#include <functional>
#include <iterator>

namespace zentor {
namespace {

// One row of the table. The rows are written as {id, text}, in the order of these two members, so
// a member added between them would shift what each initializer sets. Both members are plain
// constants that the compiler can evaluate, which the constexpr table and the static_assert on it
// depend on; a std::string here would allocate, and the table could no longer be a constexpr
// object.
struct Text {
  // The sort key, and the one thing that decides where a row goes. The table is ordered by the
  // numeric value of the enumerator, not by topic or name, which is why related messages can stand
  // far apart and why the blank lines between groups mean nothing to the lookup. A new row belongs
  // between the neighbours whose values enclose its own; giving an existing enumerator another
  // value can oblige its row to move too.
  TextId id;
  // Refers to a string literal, which lives as long as the process, so the view can be copied and
  // kept without owning anything. Neighbouring literals are joined with nothing between them: a
  // message broken over two source lines needs its space inside one of the pieces, or two words
  // run together. A few rows hold values instead of sentences, such as ".bmp", "32" and the run of
  // two-letter state codes, so a change to them is more than a change of wording. Some rows end in
  // a line break and others do not; the lookup neither adds nor removes one.
  std::string_view text;
};

// Kept apart from the table because three paths lead to it: the rows of kUseGeneralError and
// kGeneralError, and the fallback in FindText for the ids in kUnnamedStatusTexts. One definition
// keeps them word for word the same, and an edit here changes them together. The enumerator
// TextId::kGeneralError is an id, while this constant is the wording itself. Since several
// failures end in this same sentence, the number put in for %%1 is what tells them apart; wording
// without that placeholder would leave them alike to the user.
constexpr std::string_view kGeneralError =
    "The request could not be completed (error %%1). Try again; if the error comes back, contact your bank.";
// Shared by eight rows, the ids kStatusRpxSignonRefused with the endings N, V, B, D, U, P, Q and
// R. Each still needs a row of its own, since the lookup matches single ids and not ranges. The
// rows cannot simply be taken as one block either: kSignonLockedOut has its place by id between
// the B and D rows and keeps its own advice, to have the access unlocked. The eight refusals
// differ for the user just in the number that replaces %%1. A refusal that needs other advice gets
// its own literal in its row, which leaves the other seven as they are.
constexpr std::string_view kSignonRefused =
    "Your bank refused the sign-on (error %%1). Check your user ID and PIN; if they are right, contact your "
    "bank.";

// Status messages use neither %%3 nor %%4, which the summary's sign-on and inquiry lines leave empty.
constexpr Text kTexts[] = {
    {TextId::kNone, ""},

    {TextId::kRebuildLogHeading, "Zentor is rebuilding the online-banking data file.\n"},
    {TextId::kRebuildClean, "No damage was found, and no data was lost.\n"},
    {TextId::kRebuildRecordsLost,
     "The file was rebuilt, but %ld of its records could not be saved. Restore a backup to get them back.\n"},
    {TextId::kRebuildFailed, "The file could not be opened or rebuilt. Restore it from a backup.\n"},
    {TextId::kRebuildRepaired, "The file was repaired, and no data was lost.\n"},
    {TextId::kRebuildDamaged,
     "The file was damaged, and some data may be lost. Check your accounts or restore a backup.\n"},

    {TextId::kUseGeneralError, kGeneralError},
    {TextId::kOutOfResources,
     "Zentor ran out of memory or could not save its data. Close other programs, check the free disk space "
     "and try again."},
    {TextId::kGeneralError, kGeneralError},
    {TextId::kAccountDescription, "%%1 (account number %%2)"},
    {TextId::kStatusHubServiceUnavailable, "The online service is not available. Try again later."},
    {TextId::kStatusHubUnknownService,
     "The online service does not offer this function for your bank. Ask your bank which services you can "
     "use."},
    {TextId::kStatusHubSessionFailed,
     "The online service could not finish the session. Go online again later to learn what reached your "
     "bank."},
    {TextId::kHubFailure, "The online service could not pass on your request (error %%1). Try again later."},
    {TextId::kStatusHubTimedOut, "The online service took too long to answer. Try again later."},
    {TextId::kStatusStoppedByHost,
     "The online session was stopped before it had finished. Go online again to finish it."},
    {TextId::kStatusCardSequenceTooLong,
     "A transaction in the card statement has a reference that is too long to read. Contact the card's "
     "issuer."},
    {TextId::kStatusCardSequenceReused,
     "The card statement for %%2 gives two different transactions under the one reference %%5 (error %%1). "
     "None of that part of the statement was stored. Go online again later; if the error comes back, contact "
     "the card's issuer."},
    {TextId::kSessionFailure,
     "The online session could not be completed (error %%1). Try again; if the error comes back, contact "
     "your bank."},
    {TextId::kStatusUnsupportedCurrency,
     "The statement is in a currency other than US dollars, so it was not read. Ask your bank for one in US "
     "dollars."},
    {TextId::kStatusStatementTooLong,
     "The bank's statement for %%2 holds more transactions than the 32767 that one statement may have, so "
     "none of it was stored. Ask the bank how to download a shorter period."},
    {TextId::kStatementErrorAccount, "This concerns the statement of %%1."},
    {TextId::kStatusCannotApplyResponse,
     "The bank's answer for %%2 could not be read or stored. Try again; if the error comes back, contact "
     "your "
     "bank."},
    {TextId::kCardStatementUnreadable,
     "The card statement holds data that Zentor cannot read (error %%1). Contact the card's issuer."},
    {TextId::kStatusRpxSignonInvalid,
     "Your bank did not accept your user ID or PIN. Check both and try again."},
    {TextId::kStatusRpxSignonRefusedN, kSignonRefused},
    {TextId::kStatusRpxSignonRefusedV, kSignonRefused},
    {TextId::kStatusRpxSignonRefusedB, kSignonRefused},
    {TextId::kSignonLockedOut,
     "Your bank has locked your online access after too many failed sign-ons. Ask your bank to unlock it."},
    {TextId::kStatusRpxSignonRefusedD, kSignonRefused},
    {TextId::kStatusRpxSignonRefusedU, kSignonRefused},
    {TextId::kStatusRpxSignonRefusedP, kSignonRefused},
    {TextId::kStatusRpxSignonRefusedQ, kSignonRefused},
    {TextId::kStatusRpxSignonRefusedR, kSignonRefused},
    {TextId::kUnsupportedVersion,
     "Your bank and this version of Zentor do not speak the same protocol version. Update Zentor or contact "
     "your bank."},
    {TextId::kMustChangePin, "Your bank requires a new PIN or password. Change it, then go online again."},
    {TextId::kStatusRpxStatementNothingNew, "There are no new transactions for %%2."},
    {TextId::kAccountClosed,
     "Your bank reports that %%2 is closed. Use another account, or contact your bank."},
    {TextId::kStatusRpxStatementUnavailable,
     "Your bank cannot give a statement for %%2 at the moment. Try again later."},
    {TextId::kStatusNoNewTransactions, "There are no new transactions."},
    {TextId::kStatusUnreadableRecord,
     "Part of the bank's answer could not be read. Try again; if the error comes back, contact your bank."},
    {TextId::kAccountNotFound,
     "Your bank does not recognise %%2. Check the account's number, type and routing number."},
    {TextId::kStatusHubServiceClosed, "The online service is closed at the moment. Try again later."},
    {TextId::kStatusHubServiceBusy, "The online service is busy. Try again in a few minutes."},
    {TextId::kStatusHubServiceSuspended, "The online service is suspended for now. Try again later."},
    {TextId::kHubBankUnreachable,
     "The online service could not get through to your bank (error %%1). Try again later."},
    {TextId::kHubBankError,
     "Your bank's system could not handle the request (error %%1). Try again later, or contact your bank."},
    {TextId::kStatusMissingRequestData,
     "A request was not sent because its payee or account is no longer set up. Correct or delete it, then "
     "try again."},
    {TextId::kStatusTransferFailed,
     "Your bank did not make the transfer. Check the accounts and the balance, then enter it again."},
    {TextId::kStatusCannotWriteRequest,
     "Zentor could not put the request together, so it was not sent. Check the items to send and try again."},
    {TextId::kStatusAccountNotSetUp,
     "Your bank sent data for account %%2, which is not set up for online use. Set it up, then go online "
     "again."},
    {TextId::kStatusHubCardServiceFailed, "The card service could not be reached. Try again later."},
    {TextId::kStatusOnlyHostItemsNew, "There are no new transactions, but other items have arrived."},
    {TextId::kStatusHubRpxRoutingFailed,
     "The online service could not pass your request to your bank, so nothing was sent. Check the account's "
     "set-up."},
    {TextId::kStatusMailBankUnknown,
     "A message arrived for account %%2, whose bank is not set up, and was not kept. Ask your bank to send "
     "it again once the account is set up."},
    {TextId::kBuiltInBankDirectory, ""},
    {TextId::kStatusNoBranding,
     "Zentor has no current connection details for your bank. Update the bank's information and try again."},
    {TextId::kStatusNoProfile,
     "Zentor could not get your bank's list of online services. Try again later, or contact your bank."},
    {TextId::kStatusInsecureUrl,
     "Your bank's address is not a secure one, so nothing was sent. Contact your bank."},
    {TextId::kMessageFromNamedBank, "Message from %%1:"},
    {TextId::kMessageFromBank, "Message from your bank:"},
    {TextId::kStatusBankRenamed,
     "Your bank has changed its name, so the session was stopped. Go online again under the new name."},
    {TextId::kBrandingConnectionFailed,
     "Zentor could not connect to the server that holds your bank's details (error %%1)."},
    {TextId::kConnectionFailed, "Zentor could not connect to your bank, so nothing was sent (error %%1)."},
    {TextId::kStatusCannotChangePin,
     "Your bank did not accept the new PIN or password. The old one is still valid; choose another and try "
     "again."},
    {TextId::kBankRefusedRequest,
     "Your bank could not carry out the request (error %%1). Try again later, or contact your bank."},
    {TextId::kInvalidDate, "Your bank did not accept the date. Choose another and try again."},
    {TextId::kInvestmentDataUnsupported,
     "Your institution does not offer this investment data for %%2. Ask it what can be downloaded."},
    {TextId::kAccountNotAuthorized,
     "Your bank does not allow this service for %%2. Ask your bank to enable it."},
    {TextId::kStatusUnknownNetworkError,
     "The connection failed for an unknown reason. Check your connection and go online again."},
    {TextId::kStatusCannotOpenConnection,
     "Zentor could not open a connection to the server. Check your connection and the bank's address, then "
     "try again."},
    {TextId::kStatusPostFailed,
     "The connection failed while the request was being sent. Go online again to learn whether your bank "
     "received it."},
    {TextId::kStatusAnswerIncomplete,
     "The connection was lost before the whole answer had arrived. Go online again to fetch it."},
    {TextId::kStatusTimedOut,
     "The server did not answer in time. Go online again to learn whether your bank received the request."},
    {TextId::kStatusSignonInvalid,
     "Your bank did not accept your user ID or password. Check both and try again."},
    {TextId::kStatusServerUnavailable, "The server is not available at the moment. Go online again later."},
    {TextId::kHttpError,
     "The server turned the request away (error %%1). Check the bank's URL; if it is right and the error "
     "comes back, contact your bank."},
    {TextId::kStatusAnswerTooLarge, "The server's answer was too large to take in. Contact your bank."},
    {TextId::kStatusUserAlreadySignedOn,
     "Your bank reports that you are signed on already. End the other session, or wait a few minutes, and "
     "try again."},
    {TextId::kStatusLostSync,
     "Your bank no longer has every change since you were last online. Go online again to bring your records "
     "up to date."},
    {TextId::kStatusLostSyncOnRefresh,
     "Your bank no longer has every change since you were last online. Go online again to fetch its records "
     "afresh, and compare your payments and transfers with them."},
    {TextId::kStatusResponseAccountInvalid,
     "The bank's answer names an account that is not set up, or could not be used. Check the account's "
     "set-up."},
    {TextId::kStatusStatementAccountUnknown,
     "The statement is for an account that is not set up. Set the account up, then try again."},
    {TextId::kHelpQuery, "Do you need help with this error? Look its number up in Zentor's help."},
    {TextId::kSPChangePending,
     "Your bank is moving to another service provider. Complete the change before you go online again."},
    {TextId::kStatusCannotPrepareRequest,
     "Zentor could not prepare the request, so it was not sent. Check that the data folder can be written, "
     "then try again."},
    {TextId::kStatusSyncTokenRejected,
     "Your bank could not tell which changes you already have. Go online again; if the error comes back, "
     "contact your bank."},
    {TextId::kPayeeRefused, "%s did not accept the payee %s."},
    {TextId::kPayeeRefusedAdvice, "Check the payee's name, address and account number, then send it again."},
    {TextId::kStatusClientUidRejected,
     "Your bank does not recognise this computer. Ask your bank to authorise it."},
    {TextId::kStatusMustContactBank,
     "Your bank needs more proof of your identity. Contact your bank before you go online again."},
    {TextId::kStatusAnswerForAnotherAccount,
     "Your bank answered the request for %%2 with the data of account number %%5 (error %%1). None of it was "
     "stored. Go online again later; if the error comes back, contact your bank."},
    {TextId::kStatusAcknowledgementDiffers,
     "Your bank took the request below with other terms than were asked for (error %%1). What the bank says "
     "it will do has been kept; if that is not what you want, change or cancel it."},
    {TextId::kDifferentAmount, "Amount asked for: %%1; in the bank's answer: %%2"},
    {TextId::kDifferentAccount, "Account asked for: %%1; in the bank's answer: %%2"},
    {TextId::kDifferentPayee, "Payee asked for: %%1; in the bank's answer: %%2"},
    {TextId::kDifferentDate, "Date asked for: %%1; in the bank's answer: %%2"},
    {TextId::kAccountNotHere, "an account that is not set up here"},
    {TextId::kDifferentAction, "Action asked for: %%1; in the bank's answer: %%2"},
    {TextId::kStatusAcknowledgementNotKept,
     "Your bank took the request below with other terms than were asked for (error %%1), and names an "
     "account that is not set up here, so the instruction could not take them and is listed as it was asked. "
     "Check with your bank what it will do."},
    {TextId::kStatusAnswerForAnotherInstruction,
     "Your bank answered a request with what it holds for another instruction (error %%1). In the bank's "
     "answer: %%5. Nothing was changed here: the instruction stays as it was until a later run settles it. "
     "Go online again later; if the error comes back, contact your bank."},
    {TextId::kStatusOneTimePaymentNotCancelled,
     "Your bank did not cancel this payment: it answered as if it were a repeating payment that was "
     "cancelled "
     "already, which it is not. The payment stands and will be made. Contact your bank if it must not be."},
    {TextId::kStatusAnswerNamesAnotherPayment,
     "Your bank answered a request with what it holds for another instruction (error %%1). In the bank's "
     "answer: %%5. That server id is payment %%2 here, %%3, which your bank may have %%4. Neither payment "
     "was changed here, and both stay listed as they were: check both with your bank (`zentor payment "
     "inquire %%2` asks it about payment %%2)."},
    {TextId::kStatusAnswerNamesAnotherTransfer,
     "Your bank answered a request with what it holds for another instruction (error %%1). In the bank's "
     "answer: %%5. That server id is transfer %%2 here, %%3, which your bank may have changed, or made in "
     "place of this one. Neither transfer was changed here, and both stay listed as they were: check both "
     "with your bank."},
    {TextId::kStatusAnswerForAnotherUser,
     "The bank answered your sign-on with the reply for another user (error %%1). None of it was used, and "
     "what was sent is kept to be sent again. Go online again later; if the error comes back, contact your "
     "bank."},
    {TextId::kStatusAnswerContradicts,
     "Your bank answered in two ways that do not agree (error %%1): %%5. What its first word on each payment "
     "said has been kept. Go online again later; if the error comes back, contact your bank."},
    {TextId::kStatusReplyOfEarlierInstruction,
     "Your bank reported other terms for this instruction than it was given (error %%1), as below. Its reply "
     "may be to another one that it carried out earlier under the same number, as happens when a data "
     "folder has been restored from a backup or copied from another: this instruction may not have been "
     "made. It is kept as you gave it and will not be sent again: check with your bank before you make it "
     "again."},
    {TextId::kStatusCardEntryUnreadable,
     "The card statement for %%2 holds an entry that Zentor cannot read: %%5 (error %%1). None of that part "
     "of the statement was stored. Go online again later; if the error comes back, contact the card's "
     "issuer."},
    {TextId::kStatusCardNotKnown,
     "The card service does not recognise %%2 (error %%1), so nothing was fetched for it. Check the card "
     "number and the user given to `zentor account add`; if they are right, contact the card's issuer."},
    {TextId::kMisnumberedRecordGivesWay,
     "Your bank's earlier answer under another instruction's id listed a %%1 of %%3 as %%4, which it never "
     "made: its answer for this one names %%4. That %%1 (%%1 %%2 here) is no longer listed."},
    {TextId::kStatusHeldByAnotherServer,
     "An instruction from %%2 is held by another server of your bank than the one that it is reached at now "
     "(error %%1): its earlier provider, or the server at the address that the instruction went to. Nothing "
     "of it was sent here, and a change, cancellation or question about it was given up, so the bank may "
     "still make it as it stood. Check with your bank."},
    {TextId::kStatusMailHeldByAnotherServer,
     "A message about %%2 went to a server of your bank that never answered for it, and that the bank is no "
     "longer reached at (error %%1), so the bank may have it. It was not sent again here. Check with your "
     "bank before you write again."},
    {TextId::kTwinAskedAgain,
     "Your bank's earlier answer for a %%1 of %%3 named %%4, which its answer for this one, with the terms "
     "that this one has, names now: one of the two answers was the other's. That %%1 (%%1 %%2 here) is "
     "listed as sent again, with the terms that it was sent with, and the next run asks the bank about it."},

    {TextId::kHubServiceCardRegistration, "ZACREG"},
    {TextId::kHubServiceCardRegistrationType2, "ZACREG2"},
    {TextId::kHubServiceCardCycleCheck, "ZACCHECK"},
    {TextId::kHubServiceCardCycleGet, "ZACCYCLE"},
    {TextId::kHubServiceCardIntervalGet, "ZACINTERVAL"},
    {TextId::kHubServiceRpx, "RPX"},

    {TextId::kProgressCardRegistration, "Registering your card"},
    {TextId::kProgressCardCycleCheck, "Checking for new card statements"},
    {TextId::kProgressCardIntervalGet, "Getting recent card transactions"},
    {TextId::kProgressCardStatement, "Getting card statement %d of %d"},
    {TextId::kProgressBanking, "Exchanging banking data"},
    {TextId::kProgressBillPay, "Exchanging payment data"},
    {TextId::kHubErrorLogPrefix, "Error reply from the hub: "},
    {TextId::kProgressSpecialSession, "Updating your bank's information"},

    {TextId::kSummaryTruncated, "The summary is too long; the rest is not shown."},
    {TextId::kSummaryOneError, "%d error"},
    {TextId::kSummaryErrors, "%d errors"},
    {TextId::kSummaryErrorsHeading, "Errors"},
    {TextId::kSummaryPaymentsSentHeading, "Payments sent"},
    {TextId::kSummaryPaymentsReceived, "%d payment updates received"},
    {TextId::kSummaryOnePaymentReceived, "%d payment update received"},
    {TextId::kSummaryPaymentsReceivedHeading, "Payment updates"},
    {TextId::kSummaryPaymentsReceivedSubheading, "Your bank reported these payments:"},
    {TextId::kSummaryTitle, "Online session summary"},
    {TextId::kDateTooSoon,
     "The date is too soon for your bank (%%1). Choose a later date and send it again."},
    {TextId::kStatusInvalidAmount, "Your bank did not accept the amount. Correct it and send it again."},
    {TextId::kUnknownPayeeId,
     "Your bank does not know this payee. Set the payee up again, then send the payment."},
    {TextId::kInvalidPayee, "Your bank did not accept the payee. Check the payee's name and send it again."},
    {TextId::kInvalidPayeeAddress,
     "Your bank did not accept the payee's address. Check the street, city, state and postal code, then send "
     "it again."},
    {TextId::kStatusInvalidPayeeAccount,
     "Your bank did not accept your account number with the payee. Correct it and send it again."},
    {TextId::kDateTooFar,
     "%%1: the date is too far ahead for your bank. Choose an earlier date and send it again."},
    {TextId::kStatusDuplicateRequest,
     "Your bank has received this request before and did not carry it out again. Check your records before "
     "you send it anew."},
    {TextId::kStatusUnknownServerId,
     "Your bank has no record of this payment or transfer. Contact your bank to learn what became of it."},
    {TextId::kAlreadyProcessed,
     "Your bank has already processed this payment, so it cannot be changed or cancelled. Contact the payee "
     "or your bank."},
    {TextId::kPaymentDateRefused,
     "Your bank did not accept the payment's date. Choose another and send it again."},
    {TextId::kInquiryStateUnknown, "Your bank could not tell the state of this payment. Ask again later."},
    {TextId::kSummaryOnePaymentSent, "%d payment instruction sent"},
    {TextId::kSummaryPaymentsSent, "%d payment instructions sent"},
    {TextId::kSummaryOneInquiry, "%d payment inquiry answered"},
    {TextId::kSummaryInquiries, "%d payment inquiries answered"},
    {TextId::kSummaryInquiriesHeading, "Payment inquiries"},
    {TextId::kPaymentAccountInvalid,
     "Account %%1 is not valid for online payments. Check its set-up, or contact your bank."},
    {TextId::kPaymentAccountRejected, "Payments from account %%1 were rejected. Contact your bank."},
    {TextId::kPaymentAccountProblem,
     "Your bank reported a problem with payments from account %%1. Contact your bank."},
    {TextId::kSummaryOneBillingDebit, "%d service charge"},
    {TextId::kSummaryBillingDebits, "%d service charges"},
    {TextId::kSummaryBillingDebitsHeading, "Service charges"},
    {TextId::kSummaryOneMessageSent, "%d message sent"},
    {TextId::kSummaryMessagesSent, "%d messages sent"},
    {TextId::kSummaryMessagesSentHeading, "Messages sent"},
    {TextId::kSummaryOneStatement, "%%1 account updated"},
    {TextId::kSummaryStatementsHeading, "Statements"},
    {TextId::kSummaryOneTransfer, "%d transfer accepted"},
    {TextId::kSummaryTransfers, "%d transfers accepted"},
    {TextId::kSummaryTransfersHeading, "Transfers"},
    {TextId::kSummaryOneMessageReceived, "%d message received"},
    {TextId::kSummaryMessagesReceivedHeading, "Messages received"},
    {TextId::kPaymentAccepted, "Your bank accepted this payment:"},
    {TextId::kPaymentChangeAccepted, "Your bank accepted the change to this payment:"},
    {TextId::kPaymentCancelAccepted, "Your bank cancelled this payment:"},
    {TextId::kPaymentNotRecorded,
     "Your bank has this payment, but %%1 could not match it to your records. Check it before you pay "
     "again:"},
    {TextId::kPaymentChangeNotRecorded,
     "Your bank changed this payment, but %%1 could not match it to your records. Check it with your bank:"},
    {TextId::kPaymentCancelNotRecorded,
     "Your bank cancelled this payment, but %%1 could not match it to your records. Check it with your "
     "bank:"},
    {TextId::kPaymentPayeeLine, "  Payee: %s"},
    {TextId::kPaymentDeliveryDateLine, "  Delivery date: %s"},
    {TextId::kPaymentProcessingDateLine, "  Processing date: %s"},
    {TextId::kPaymentCheckNumberLine, "  Check number: %s"},
    {TextId::kPaymentAmountLine, "  Amount: %s"},
    {TextId::kPaymentRequestedDeliveryLine, "  You asked for delivery on %s."},
    {TextId::kPaymentActualDeliveryLine, "  Your bank will deliver it on %s instead."},
    {TextId::kInquiryScheduledAndPosting, "This payment is scheduled for %s and will be posted on %s:"},
    {TextId::kInquiryProcessedAndPosted, "This payment was processed on %s and posted on %s:"},
    {TextId::kInquiryCancelled, "This payment was cancelled on %s:"},
    {TextId::kInquiryFailed, "This payment could not be made:"},
    {TextId::kInquiryFailedAdvice,
     "Check the account's balance, and contact your bank before you pay again."},
    {TextId::kBillingDebitTaken, "This service charge was taken from your account:"},
    {TextId::kBillingDebitFailed, "This service charge could not be recorded. Check it with your bank:"},
    {TextId::kTransferAccepted, "Your bank accepted the transfer of %%1 from %%2 to %%3."},
    {TextId::kTransferMadeToday, "The money was moved today."},
    {TextId::kTransferMadeLater, "The money will be moved on a later business day."},
    {TextId::kTransferRefused,
     "Your bank did not make the transfer of %%1 from %%2 to %%3. Check the accounts and the balance, then "
     "enter it again."},
    {TextId::kStatementNewTransactions, "%%1: %%2 new transactions"},
    {TextId::kStatementCardBalance, "%%1: a new card statement has arrived."},
    {TextId::kBroadcastReceived, "An announcement dated %%1 has arrived."},
    {TextId::kPaymentMailReceived, "A message about a payment has arrived: %%1 (%%2)"},
    {TextId::kPaymentMailSent, "Your message about a payment was sent: %%1 (%%2)"},
    {TextId::kBankMailReceived, "A message dated %%1 has arrived from %%2."},
    {TextId::kBankMailSent, "Your message to %%1 was sent: %%2"},
    {TextId::kStatementFitidConflict,
     "%%1: the bank gave different transactions one FITID. Only one of them counts, so 1 was left out: "
     "FITID %%2 of %%3 for %%4. Check the account against your statement."},
    {TextId::kStatementDeletionUnknown,
     "%%1: the bank deleted a transaction (FITID %%2) that is not stored here, so nothing was deleted."},
    {TextId::kStatementAmountsRounded,
     "%%1: %%2 amounts had more than two decimals and were rounded to the cent."},
    {TextId::kStatementBalanceUnreadable,
     "%%1: the balance \"%%2\" cannot be read, so the one stored before was kept."},
    {TextId::kStatementCurrencyTaken,
     "%%1: the statement does not name its currency, so it was taken as %%2."},
    {TextId::kTransferMadeOn, "Posting date: %%1"},
    {TextId::kStatementValueUnreadable,
     "The statement of %%1 was not stored: its <%%2> \"%%3\" cannot be read. Ask your bank to correct it; "
     "the other statements were stored."},
    {TextId::kStatementOneNewTransaction, "%%1: 1 new transaction"},
    {TextId::kMessageFromUnnamedBank, "Message from your bank (%%1):"},
    {TextId::kLaterConnectionFailed,
     "Zentor could not connect to your bank for part of the run (error %%1)."},
    {TextId::kEarlierSessionsSentRestNot,
     "The requests before that part were sent, and their answers stored. The rest were not sent: `zentor "
     "online` sends them."},
    {TextId::kEarlierSessionsSentRestQueued,
     "The requests before that part were sent, and their answers stored. What the bank did not confirm stays "
     "queued: `zentor online` sends it again, and the bank does not act on it twice."},
    {TextId::kStatementAmountRounded,
     "%%1: 1 amount had more than two decimals and was rounded to the cent."},
    {TextId::kStatementValueMissing,
     "The statement of %%1 was not stored: it lacks its <%%2>. Ask your bank to correct it; the other "
     "statements were stored."},
    {TextId::kStatementBalanceMissing,
     "%%1: the statement gives a balance without its amount, so the one stored before was kept."},
    {TextId::kStatementRateUnusable,
     "The statement of %%1 was not stored: no amount can be converted at its rate <CURRATE> %%2. Ask your "
     "bank "
     "to correct it; the other statements were stored."},
    {TextId::kStatementFitidOnTwoDays,
     "%%1: the bank gave FITID %%2 to a transaction of %%3 and of %%4; both are stored; check them."},
    {TextId::kStatementTransactionsReplaced, "%%1 replaced"},
    {TextId::kStatementTransactionsDeleted, "%%1 deleted"},
    {TextId::kStatementFitidOtherAmount,
     "%%1: the bank gave FITID %%2, of a transaction that it sent by another way, to one of %%3 for %%4; "
     "both "
     "are stored; check them against your statement."},
    {TextId::kStatementCorrectedFitidAgain,
     "%%1: the bank gave FITID %%2, of a transaction that it corrected, to another one, of %%3 for %%4; that "
     "one was not stored; check it against your statement."},
    {TextId::kStatusAlreadyCommitted,
     "Your bank is already carrying this out, so it cannot be changed or cancelled. Contact your bank."},
    {TextId::kStatusAlreadyCancelled, "Your bank has cancelled this already. You need do nothing more."},
    {TextId::kStatusInvalidFrequency,
     "Your bank does not offer this frequency for repeating payments. Choose another and send it again."},
    {TextId::kStatusModelAlreadyCancelled,
     "Your bank has cancelled this repeating payment already. You need do nothing more."},
    {TextId::kStatusPayeeNotModifiable,
     "Your bank does not allow this payee to be changed. Set up a new payee instead."},
    {TextId::kStatusUnknownModelId,
     "Your bank has no record of this repeating payment. Contact your bank to learn what became of it."},
    {TextId::kStatusInsufficientFunds,
     "There is not enough money in %%2. Add funds or lower the amount, then send it again."},
    {TextId::kPaymentModelUnknown,
     "Your bank reported a repeating payment to %s that is not in your records. Check it with your bank:"},
    {TextId::kSummaryStatements, "%%1 accounts updated"},
    {TextId::kSummaryMessagesReceived, "%d messages received"},
    {TextId::kSummaryNoticesHeading, "Notices"},
    {TextId::kPinChanged, "Your PIN or password was changed."},
    {TextId::kPinNotChanged, "Your PIN or password was not changed. Keep using the old one."},
    {TextId::kCheckNumberRejected,
     "Your bank did not accept %%2 as the first check number of account %%1. Choose another and send it "
     "again."},
    {TextId::kCheckNumberChanged, "Online payments from account %%1 now start at check number %%2."},
    {TextId::kCheckNumberUnconfirmed,
     "Your bank did not confirm %%2 as the first check number of account %%1. Ask your bank which number it "
     "uses."},
    {TextId::kCheckNumberAccountUnknown,
     "Your bank sent a first check number for an account that is not set up for payments. Check your "
     "accounts' set-up."},
    {TextId::kSummaryHostItemsHeading, "Other items"},
    {TextId::kSummaryOneHostItemSent, "%d other item sent"},
    {TextId::kSummaryHostItemsSent, "%d other items sent"},
    {TextId::kSummaryOneHostItemReceived, "%d other item received"},
    {TextId::kSummaryHostItemsReceived, "%d other items received"},
    {TextId::kInquiryScheduled, "This payment is scheduled for %s:"},
    {TextId::kInquiryProcessed, "This payment was processed on %s:"},
    {TextId::kSummaryOnePaymentFailed, "%d payment could not be made"},
    {TextId::kSummaryPaymentsFailed, "%d payments could not be made"},
    {TextId::kSummaryPaymentsFailedHeading, "Payments that were not made"},
    {TextId::kPaymentFailedOn, "This payment failed on %s. Contact your bank before you pay again:"},
    {TextId::kPaymentNoFundsOn,
     "This payment was not made on %s for lack of funds. Add funds, and ask your bank whether it will try "
     "again:"},
    {TextId::kPaymentCancelledOn, "This payment was cancelled on %s:"},
    {TextId::kPaymentAccountNotAuthorized,
     "Your bank does not allow payments from %%1. Ask your bank to enable them, or pay from another "
     "account."},

    {TextId::kProgressReadingTransactions, "Reading transactions"},
    {TextId::kProgressStoringTransactions, "Storing transactions"},
    {TextId::kProgressPayments, "Processing payments"},
    {TextId::kProgressInquiries, "Processing payment inquiries"},
    {TextId::kProgressPayees, "Processing payees"},

    {TextId::kAccountHasUnsentPayments,
     "This account has payments waiting to be sent. Send or delete them before you remove it."},
    {TextId::kAccountHasUnsentTransfers,
     "This account has transfers waiting to be sent. Send or delete them before you remove it."},
    {TextId::kProgressProcessingTitle, "Processing what your bank sent"},
    {TextId::kLongTimeTextWidth, "32"},
    {TextId::kAskRecover,
     "Your last online session was interrupted, and %%1 does not know what your bank received. Do you want "
     "to recover that session?"},
    {TextId::kCannotRecover,
     "Your last online session was interrupted, and %%1 cannot recover it. Ask your bank which payments and "
     "transfers it received before you send them again."},
    {TextId::kAskRecoverFollowUp, "Do you want to go online now to settle the interrupted session?"},
    {TextId::kAskRemoveAccount,
     "Do you want to remove this account and its downloaded transactions? Payments that your bank has "
     "accepted will still be made."},
    {TextId::kAskRemoveOwnBillPayAccount,
     "Do you want to stop using this account with Zentor's bill-pay service? Payments that were accepted "
     "will still be made, and the service goes on until you cancel it."},
    {TextId::kDuplicateBankingAccount,
     "Another account in %%1 is already set up for this bank account. Check the account's number, type and "
     "routing number."},
    {TextId::kDuplicateBillPayAccount,
     "Another account in %%3 already makes payments from account number %%1. Check the account's number."},
    {TextId::kAccountHasDownloads, "Transactions have already been downloaded for this account. "},
    {TextId::kAskChangeAccount,
     "If you change its bank, number, type or routing number, they may no longer match. Do you want to go "
     "on?"},
    {TextId::kTooManyOnlineAccounts,
     "You have reached the limit of 50 online accounts. Remove one before you add another."},
    {TextId::kTooManyAccountsAtBank,
     "You have reached the limit of 25 online accounts at %%1. Remove one before you add another."},
    {TextId::kStateCodes,
     "AAAEAKALAPARASAZCACOCTDCDEFLGAGUHIIAIDILINKSKYLAMAMDMEMIMNMOMPMSMTNCNDNENHNJNMNVNYOHOKORPAPRRISCSDTNTXU"
     "TVAVIVTWAWIWVWY"},
    {TextId::kLogoFileExtension, ".bmp"},
    {TextId::kNothingLeftToSend, "There is nothing left to send."},
    {TextId::kAskChangeUserId, "Do you want every account at %%1 to use the user ID %%2?"},

    {TextId::kProgressOpening, "Looking up the server"},
    {TextId::kProgressConnecting, "Connecting to the server"},
    {TextId::kProgressSending, "Sending the request"},
    {TextId::kProgressReceiving, "Receiving the answer"},
    {TextId::kProgressClosing, "Closing the connection"},

    {TextId::kPlaceholderUserId, "(none)"},
    {TextId::kAccountTypeChecking, "Checking"},
    {TextId::kAccountTypeCheckingVelmora, "Checking"},
    {TextId::kAccountTypeSavings, "Savings"},
    {TextId::kAccountTypeCreditCard, "Credit Card"},
    {TextId::kAccountTypeMoneyMarket, "Money Market"},
    {TextId::kAccountTypeCreditLine, "Credit Line"},
    {TextId::kAccountTypeInvestment, "Investment"},
    {TextId::kAccountTypeUnknown, "Unknown"},
    {TextId::kAccountName, "%s at %s"},
    {TextId::kNumberedAccountName, "%s %d at %s"},
    {TextId::kAskRemoveBank, "Do you want to remove %s and its online settings?"},
    {TextId::kBankHasAccounts, "%s cannot be removed while it has online accounts. Remove them first."},

    {TextId::kPaymentRequestedProcessingLine, "  You asked for processing on %s."},
    {TextId::kPaymentActualProcessingLine, "  Your bank will process it on %s instead."},
    {TextId::kPaymentFundsNoticeLine, "  The money leaves your account before the payment is delivered."},
    {TextId::kPaymentFundsDateLine, "  Make sure that it is there by %s."},
    {TextId::kPaymentExpectedDeliveryLine, "  You expected delivery on %s."},
    {TextId::kSummaryHostCounts, "%d added, %d changed, %d removed"},
    {TextId::kSummaryHostCountsHeading, "Other updates"},

    {TextId::kImportInvalidAccount,
     "The file names an account that is not valid (type: %s, routing number: %s, account number: %s). "
     "Download the file again, or contact your bank."},
    {TextId::kImportErrorCaption, "Import error"},
    {TextId::kImportBankUnusable,
     "%%1 cannot identify the bank that this file comes from, or cannot import its files. Download the file "
     "again, or contact your bank."},
    {TextId::kImportNoAccountChosen,
     "The account is not set up, so its statement is left out. Import the file again to set it up."},
    {TextId::kImportNoAccountCaption, "Statement left out"},
    {TextId::kMailUnknownRoutingNumber, "000000000"},
    {TextId::kImportAccountTypeUnsupported,
     "Statements for this type of account cannot be imported from this bank. Ask your bank which accounts it "
     "supports."},

    {TextId::kBrandingValueOutOfRange,
     "The branding server's news of %%1 is damaged (%%2), so the bank's settings are kept as they were."},
    {TextId::kBrandingWithoutName, "The branding server gave %%1 no name, so the bank keeps its name."},
    {TextId::kProfileAddressInsecure,
     "The profile that %%1 sent names an address that is not https, so it was not used: the bank's settings "
     "are kept as they were, and its profile is asked for again."},
    {TextId::kStatusStatementSequenceReused,
     "Your bank's statement for %%2 gives two different transactions under the one sequence number %%5 "
     "(error %%1). None of that statement was stored, and the next run asks for it again from where it "
     "stood. Go online again later; if the error comes back, contact your bank."},
    {TextId::kStatusRepliesDisagree,
     "Your bank's answer says two things of one instruction that do not agree (error %%1): %%5. Neither was "
     "believed: the instruction stays as it was, and the next run asks the bank again. If the error comes "
     "back, contact your bank."},
    {TextId::kStatusInquiryOtherTerms,
     "Your bank's answer about the payment below names other terms than the payment has (error %%1). The "
     "payment is listed with its own terms and the state that the bank gave: check with your bank what it "
     "paid."},
    {TextId::kStatusAcknowledgementCancels,
     "Your bank answered the request below by cancelling the payment, which it was not asked to do (error "
     "%%1). The payment is listed as cancelled, as the bank says, but it may have been made all the same: "
     "check with your bank before you make it again."},
    {TextId::kStatusAnswerForAnotherAccountType,
     "Your bank answered the request for %%2 with the data of an account of the same number but of another "
     "type (error %%1). None of it was stored. Go online again later; if the error comes back, contact your "
     "bank."},
    {TextId::kStatusReplyWithOtherTerms,
     "Your bank reported other terms for this instruction than it was given (error %%1), as below, so this "
     "instruction may not have been made as you gave it. It is kept as you gave it and will not be sent "
     "again: check with your bank what it made before you make it again."},
};

// Looks for the first neighbouring pair whose left id is greater than or equal to the right one;
// reaching the end means that there is none. Ids 5, 6, 9 pass, as gaps do no harm. Ids 5, 9, 6
// stop at the pair 9, 6, and ids 5, 5, 6 at 5, 5. Plain `greater` would let that duplicate
// through, and the lookup would then return the first of the two rows and never the second.
// Comparing neighbours is enough, because if each id is below the next, it is below every later
// one. A misplaced row thus stops the build, where otherwise a binary search could miss rows that
// are there.
static_assert(std::ranges::adjacent_find(kTexts, std::ranges::greater_equal{}, &Text::id) == std::end(kTexts),
              "FindText needs the ids in rising order, each once");

// The messages of statuses that the engine maps but never produces. They all read as the general error.
constexpr TextId kUnnamedStatusTexts[] = {TextId{22030}, TextId{22051}, TextId{22074}, TextId{22077},
                                          TextId{22088}, TextId{22098}, TextId{22115}, TextId{22138},
                                          TextId{22456}, TextId{22457}, TextId{22459}};

}  // namespace

// Tries the table first, then the list of unnamed statuses, and gives nullopt when both fail, so a
// caller has to test the result before it reads it: dereferencing an empty optional is undefined
// behaviour. The view that comes back points at a literal and stays valid for the whole run. It is
// the raw wording: numbered placeholders may stand out of order or more than once, as in
// kCheckNumberRejected, which names %%2 before %%1, while %s and %d carry no number and so depend
// on their order in the text. Singular and plural forms are separate ids, and choosing between
// them is up to the caller.
std::optional<std::string_view> FindText(TextId id) {
  // Finds the first row whose id is not less than the wanted one, halving the range at each step.
  // The empty braces stand for the default less-than comparison, and &Text::id makes it compare
  // the ids of the rows, so no dummy Text has to be built to search for. With rows 10, 20 and 30,
  // a search for 20 lands on the row 20, a search for 25 on the row 30, and a search for 31 on the
  // end of the table. The result is therefore a place, not yet a match. It is a plain pointer into
  // the constant array, so it does not dangle.
  const auto* const row = std::ranges::lower_bound(kTexts, id, {}, &Text::id);
  // Both tests are needed, in this order. An id above the last row gives the end pointer, which
  // must not be dereferenced, so that is ruled out before row->id is read. An id that falls in a
  // gap gives the next higher row, and without the equality test its message would be returned for
  // the wrong id: with rows 10, 20 and 30, asking for 25 would show the text of 30. A match
  // returns here, so a row takes precedence over an entry for the same id in kUnnamedStatusTexts.
  if (row != std::end(kTexts) && row->id == id) return row->text;
  // Reached just by ids that have no row. The list is scanned from front to back, so its order
  // does not matter to the result, and the static_assert on the table does not cover it; with
  // eleven entries a scan costs little. A caller gets the same wording as for
  // TextId::kGeneralError and cannot tell from the result that the id had no row. To give one of
  // these statuses a message of its own, a row in the table is enough, as the table is asked
  // first; the entry here then no longer has an effect.
  if (std::ranges::find(kUnnamedStatusTexts, id) != std::end(kUnnamedStatusTexts)) return kGeneralError;
  // The id is in neither place. It is reported as no value instead of as the general error, so
  // that a caller can tell an id unknown here from a status that is meant to read that way. A
  // TextId can be made from a bare number, as kUnnamedStatusTexts does, so an id without an
  // enumerator can get this far, and the type alone does not rule this result out. An enumerator
  // that is added without a row ends here as well: the static_assert checks the order of the rows
  // that exist, not that each enumerator has one.
  return std::nullopt;
}

}  // namespace zentor
