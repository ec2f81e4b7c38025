// The ids of the texts that the engine asks its host for.
#pragma once

#include <cstdint>

namespace zentor {

// A trailing comment lists the arguments that the engine fills in, in order: %s, %d and %ld are printf
// fields; %%1, %%2 and so on are placeholders for StretchyString::InsertStrings.
enum class TextId : uint16_t {
  kNone = 0,

  // Lines of the log that is kept while an old data file is rebuilt.
  kRebuildLogHeading = 3810,
  kRebuildClean = 3811,
  kRebuildRecordsLost = 3812,  // %ld records
  kRebuildFailed = 3813,
  kRebuildRepaired = 3814,
  kRebuildDamaged = 3815,

  // Messages of statuses, and the pieces that go with them. Every status message, here and below, may use %%1
  // for the status number, %%2 for the account, %%3 for the application's name and %%4 for the bank's. Those
  // that serve one status are named after it.
  kUseGeneralError = 22000,  // Marks a status that takes kGeneralError.
  kOutOfResources = 22001,
  kGeneralError = 22002,
  kAccountDescription = 22003,  // %%1 name, %%2 number
  kStatusHubServiceUnavailable = 22020,
  kStatusHubUnknownService = 22021,
  kStatusHubSessionFailed = 22022,
  kHubFailure = 22023,
  kStatusHubTimedOut = 22024,
  kStatusStoppedByHost = 22025,
  kStatusCardSequenceTooLong = 22026,
  kStatusCardSequenceReused = 22027,  // %%1 status, %%2 account, %%5 the sequence text
  kSessionFailure = 22029,
  kStatusUnsupportedCurrency = 22031,
  kStatusStatementTooLong = 22032,  // %%2 account
  kStatementErrorAccount = 22033,   // %%1 account
  kStatusCannotApplyResponse = 22052,
  kCardStatementUnreadable = 22053,
  kStatusRpxSignonInvalid = 22060,
  kStatusRpxSignonRefusedN = 22061,
  kStatusRpxSignonRefusedV = 22062,
  kStatusRpxSignonRefusedB = 22063,
  kSignonLockedOut = 22064,
  kStatusRpxSignonRefusedD = 22065,
  kStatusRpxSignonRefusedU = 22066,
  kStatusRpxSignonRefusedP = 22067,
  kStatusRpxSignonRefusedQ = 22068,
  kStatusRpxSignonRefusedR = 22069,
  kUnsupportedVersion = 22070,
  kMustChangePin = 22071,
  kStatusRpxStatementNothingNew = 22073,
  kAccountClosed = 22075,
  kStatusRpxStatementUnavailable = 22076,
  kStatusNoNewTransactions = 22078,
  kStatusUnreadableRecord = 22079,
  kAccountNotFound = 22080,
  kStatusHubServiceClosed = 22081,
  kStatusHubServiceBusy = 22082,
  kStatusHubServiceSuspended = 22083,
  kHubBankUnreachable = 22084,
  kHubBankError = 22086,
  kStatusMissingRequestData = 22089,
  kStatusTransferFailed = 22090,
  kStatusCannotWriteRequest = 22091,
  kStatusAccountNotSetUp = 22097,  // %%2 is the account's number
  kStatusHubCardServiceFailed = 22099,
  kStatusOnlyHostItemsNew = 22101,
  kStatusHubRpxRoutingFailed = 22102,
  kStatusMailBankUnknown = 22103,  // %%2 is the account's number
  kBuiltInBankDirectory = 22104,   // Data: lines in the form of "banks2.dat".
  kStatusNoBranding = 22106,
  kStatusNoProfile = 22107,
  kStatusInsecureUrl = 22108,
  kMessageFromNamedBank = 22109,  // %%1 bank
  kMessageFromBank = 22110,
  kStatusBankRenamed = 22111,
  kBrandingConnectionFailed = 22112,
  kConnectionFailed = 22113,
  kStatusCannotChangePin = 22114,
  kBankRefusedRequest = 22116,
  kInvalidDate = 22117,
  kInvestmentDataUnsupported = 22118,
  kAccountNotAuthorized = 22119,
  kStatusUnknownNetworkError = 22120,
  kStatusCannotOpenConnection = 22121,
  kStatusPostFailed = 22122,
  kStatusAnswerIncomplete = 22123,
  kStatusTimedOut = 22124,
  kStatusSignonInvalid = 22125,
  kStatusServerUnavailable = 22126,
  kHttpError = 22127,
  kStatusAnswerTooLarge = 22128,
  kStatusUserAlreadySignedOn = 22129,
  kStatusLostSync = 22130,
  kStatusLostSyncOnRefresh = 22131,
  kStatusResponseAccountInvalid = 22136,
  kStatusStatementAccountUnknown = 22137,
  kHelpQuery = 22139,
  kSPChangePending = 22140,
  kStatusCannotPrepareRequest = 22141,
  kStatusSyncTokenRejected = 22142,
  kPayeeRefused = 22143,  // %s bank, %s payee
  kPayeeRefusedAdvice = 22144,
  kStatusClientUidRejected = 22145,
  kStatusMustContactBank = 22146,
  kStatusAnswerForAnotherAccount = 22151,  // %%1 status, %%2 the account asked about, %%5 the number answered
  kStatusAcknowledgementDiffers = 22152,
  kDifferentAmount = 22153,  // %%1 asked for, %%2 in the answer; and so on for the next three
  kDifferentAccount = 22154,
  kDifferentPayee = 22155,
  kDifferentDate = 22156,
  kAccountNotHere = 22157,
  kDifferentAction = 22158,                    // %%1 asked for, %%2 in the answer
  kStatusAcknowledgementNotKept = 22159,       // %%1 status
  kStatusAnswerForAnotherInstruction = 22160,  // %%1 status, %%5 what the answer says
  kStatusOneTimePaymentNotCancelled = 22161,
  // %%1 status, %%2 the other's id, %%3 its terms, %%4 what the bank may have done to it, %%5 what the answer
  // says
  kStatusAnswerNamesAnotherPayment = 22162,
  kStatusAnswerNamesAnotherTransfer = 22163,  // The same, without %%4
  kStatusAnswerForAnotherUser = 22165,        // %%1 status
  kStatusAnswerContradicts = 22166,           // %%1 status, %%5 the replies that disagree
  kStatusReplyOfEarlierInstruction = 22167,   // %%1 status
  kStatusCardEntryUnreadable = 22168,         // %%1 status, %%2 account, %%5 the entry and what it lacks
  kStatusCardNotKnown = 22169,                // %%1 status, %%2 account
  // %%1 "payment" or "transfer", %%2 its id here, %%3 its terms, %%4 the server id
  kMisnumberedRecordGivesWay = 22170,
  kStatusHeldByAnotherServer = 22171,      // %%1 status, %%2 account
  kStatusMailHeldByAnotherServer = 22172,  // %%1 status, %%2 account
  kTwinAskedAgain = 22173,                 // As kMisnumberedRecordGivesWay

  // The service line of a hub request. These go on the wire and are never translated.
  kHubServiceCardRegistration = 22201,
  kHubServiceCardRegistrationType2 = 22202,
  kHubServiceCardCycleCheck = 22203,
  kHubServiceCardCycleGet = 22204,
  kHubServiceCardIntervalGet = 22206,
  kHubServiceRpx = 22209,

  // What a session is doing.
  kProgressCardRegistration = 22213,
  kProgressCardCycleCheck = 22215,
  kProgressCardIntervalGet = 22218,
  kProgressCardStatement = 22221,  // %d position, %d count
  kProgressBanking = 22223,
  kProgressBillPay = 22224,
  kHubErrorLogPrefix = 22232,  // The hub's reply follows it.
  kProgressSpecialSession = 22239,

  // The summary of a run, and the messages of payment statuses.
  kSummaryTruncated = 22250,  // At most 70 characters.
  kSummaryOneError = 22251,   // %d count
  kSummaryErrors = 22252,     // %d count
  kSummaryErrorsHeading = 22253,
  kSummaryPaymentsSentHeading = 22254,
  kSummaryPaymentsReceived = 22255,    // %d count
  kSummaryOnePaymentReceived = 22256,  // %d count
  kSummaryPaymentsReceivedHeading = 22257,
  kSummaryPaymentsReceivedSubheading = 22258,
  kSummaryTitle = 22259,
  kDateTooSoon = 22260,  // %%1 "payment", "transfer" or the status number
  kStatusInvalidAmount = 22261,
  kUnknownPayeeId = 22262,
  kInvalidPayee = 22263,
  kInvalidPayeeAddress = 22264,
  kStatusInvalidPayeeAccount = 22266,
  kDateTooFar = 22267,  // %%1 "Payment", "Transfer" or the status number
  kStatusDuplicateRequest = 22268,
  kStatusUnknownServerId = 22269,
  kAlreadyProcessed = 22270,
  kPaymentDateRefused = 22271,
  kInquiryStateUnknown = 22272,
  kSummaryOnePaymentSent = 22273,  // %d count
  kSummaryPaymentsSent = 22274,    // %d count
  kSummaryOneInquiry = 22275,      // %d count
  kSummaryInquiries = 22276,       // %d count
  kSummaryInquiriesHeading = 22277,
  kPaymentAccountInvalid = 22278,   // %%1 account number
  kPaymentAccountRejected = 22279,  // %%1 account number
  kPaymentAccountProblem = 22280,   // %%1 account number
  kSummaryOneBillingDebit = 22281,  // %d count
  kSummaryBillingDebits = 22282,    // %d count
  kSummaryBillingDebitsHeading = 22283,
  kSummaryOneMessageSent = 22284,  // %d count
  kSummaryMessagesSent = 22285,    // %d count
  kSummaryMessagesSentHeading = 22286,
  kSummaryOneStatement = 22287,  // %%1 count
  kSummaryStatementsHeading = 22288,
  kSummaryOneTransfer = 22289,  // %d count
  kSummaryTransfers = 22290,    // %d count
  kSummaryTransfersHeading = 22291,
  kSummaryOneMessageReceived = 22292,  // %d count
  kSummaryMessagesReceivedHeading = 22293,
  kPaymentAccepted = 22294,
  kPaymentChangeAccepted = 22295,
  kPaymentCancelAccepted = 22296,
  kPaymentNotRecorded = 22297,            // %%1 application
  kPaymentChangeNotRecorded = 22298,      // %%1 application
  kPaymentCancelNotRecorded = 22299,      // %%1 application
  kPaymentPayeeLine = 22300,              // %s payee
  kPaymentDeliveryDateLine = 22301,       // %s date
  kPaymentProcessingDateLine = 22302,     // %s date
  kPaymentCheckNumberLine = 22303,        // %s check number
  kPaymentAmountLine = 22304,             // %s amount
  kPaymentRequestedDeliveryLine = 22305,  // %s date
  kPaymentActualDeliveryLine = 22306,     // %s date
  kInquiryScheduledAndPosting = 22308,    // %s payment date, %s posting date
  kInquiryProcessedAndPosted = 22309,     // %s payment date, %s posting date
  kInquiryCancelled = 22310,              // %s date
  kInquiryFailed = 22311,
  kInquiryFailedAdvice = 22312,
  kBillingDebitTaken = 22313,
  kBillingDebitFailed = 22314,
  kTransferAccepted = 22315,  // %%1 amount, %%2 from, %%3 to
  kTransferMadeToday = 22316,
  kTransferMadeLater = 22317,
  kTransferRefused = 22318,             // %%1 amount, %%2 from, %%3 to
  kStatementNewTransactions = 22319,    // %%1 account name, %%2 count
  kStatementCardBalance = 22320,        // %%1 account name
  kBroadcastReceived = 22321,           // %%1 date
  kPaymentMailReceived = 22322,         // %%1 subject, %%2 date
  kPaymentMailSent = 22323,             // %%1 subject, %%2 date
  kBankMailReceived = 22324,            // %%1 date, %%2 sender
  kBankMailSent = 22325,                // %%1 recipient, %%2 subject
  kStatementFitidConflict = 22326,      // %%1 account name, %%2 FITID, %%3 day, %%4 amount
  kStatementDeletionUnknown = 22328,    // %%1 account name, %%2 FITID
  kStatementAmountsRounded = 22329,     // %%1 account name, %%2 count
  kStatementBalanceUnreadable = 22330,  // %%1 account name, %%2 amount
  kStatementCurrencyTaken = 22331,      // %%1 account name, %%2 currency
  kTransferMadeOn = 22332,              // %%1 date
  kStatementValueUnreadable = 22333,    // %%1 account, %%2 element, %%3 value
  kStatementOneNewTransaction = 22334,  // %%1 account name
  kMessageFromUnnamedBank = 22335,      // %%1 the bank's code
  kLaterConnectionFailed = 22336,       // %%1 status
  kEarlierSessionsSentRestNot = 22337,
  kEarlierSessionsSentRestQueued = 22338,
  kStatementAmountRounded = 22339,         // %%1 account name
  kStatementValueMissing = 22340,          // %%1 account, %%2 element
  kStatementBalanceMissing = 22341,        // %%1 account name
  kStatementRateUnusable = 22350,          // %%1 account, %%2 rate
  kStatementFitidOnTwoDays = 22351,        // %%1 account name, %%2 FITID, %%3 and %%4 dates
  kStatementTransactionsReplaced = 22352,  // %%1 count
  kStatementTransactionsDeleted = 22353,   // %%1 count
  kStatementFitidOtherAmount = 22354,      // %%1 account name, %%2 FITID, %%3 date, %%4 amount
  kStatementCorrectedFitidAgain = 22355,   // %%1 account name, %%2 FITID, %%3 date, %%4 amount
  kStatusAlreadyCommitted = 22356,
  kStatusAlreadyCancelled = 22357,
  kStatusInvalidFrequency = 22359,
  kStatusModelAlreadyCancelled = 22360,
  kStatusPayeeNotModifiable = 22361,
  kStatusUnknownModelId = 22362,
  kStatusInsufficientFunds = 22363,
  kPaymentModelUnknown = 22366,      // %s payee
  kSummaryStatements = 22368,        // %%1 count
  kSummaryMessagesReceived = 22369,  // %d count
  kSummaryNoticesHeading = 22370,
  kPinChanged = 22371,
  kPinNotChanged = 22372,
  kCheckNumberRejected = 22376,     // %%1 account number, %%2 check number
  kCheckNumberChanged = 22377,      // %%1 account number, %%2 check number
  kCheckNumberUnconfirmed = 22378,  // %%1 account number, %%2 check number
  kCheckNumberAccountUnknown = 22379,
  kSummaryHostItemsHeading = 22387,
  kSummaryOneHostItemSent = 22388,      // %d count
  kSummaryHostItemsSent = 22389,        // %d count
  kSummaryOneHostItemReceived = 22390,  // %d count
  kSummaryHostItemsReceived = 22391,    // %d count
  kInquiryScheduled = 22392,            // %s date
  kInquiryProcessed = 22393,            // %s date
  kSummaryOnePaymentFailed = 22399,     // %d count
  kSummaryPaymentsFailed = 22400,       // %d count
  kSummaryPaymentsFailedHeading = 22401,
  kPaymentFailedOn = 22402,              // %s date
  kPaymentNoFundsOn = 22403,             // %s date
  kPaymentCancelledOn = 22404,           // %s date
  kPaymentAccountNotAuthorized = 22405,  // %%1 account name

  // Progress while answers are processed.
  kProgressReadingTransactions = 22417,
  kProgressStoringTransactions = 22418,
  kProgressPayments = 22419,
  kProgressInquiries = 22421,
  kProgressPayees = 22431,

  // Account set-up, recovery and other questions to the user.
  kAccountHasUnsentPayments = 22435,
  kAccountHasUnsentTransfers = 22436,
  kProgressProcessingTitle = 22438,
  kLongTimeTextWidth = 22440,  // Data: a decimal number of characters.
  kAskRecover = 22443,         // %%1 application
  kCannotRecover = 22444,      // %%1 application
  kAskRecoverFollowUp = 22445,
  kAskRemoveAccount = 22446,
  kAskRemoveOwnBillPayAccount = 22447,
  kDuplicateBankingAccount = 22448,  // %%1 application
  kDuplicateBillPayAccount = 22449,  // %%1 account number, %%2 empty, %%3 application
  kAccountHasDownloads = 22450,      // kAskChangeAccount follows it.
  kAskChangeAccount = 22451,
  kTooManyOnlineAccounts = 22452,
  kTooManyAccountsAtBank = 22453,  // %%1 bank
  kStateCodes = 22454,             // Data: two-letter codes without separators, at most 120 bytes.
  kLogoFileExtension = 22455,      // Data: appended to a logo's file name.
  kNothingLeftToSend = 22460,
  kAskChangeUserId = 22461,  // %%1 bank, %%2 user ID

  // The stages of an exchange, as the network reports them.
  kProgressOpening = 22490,
  kProgressConnecting = 22491,
  kProgressSending = 22492,
  kProgressReceiving = 22494,
  kProgressClosing = 22495,

  // Accounts and banks.
  kPlaceholderUserId = 22496,  // Data: stands for a user ID that is not known.
  kAccountTypeChecking = 22497,
  kAccountTypeCheckingVelmora = 22498,
  kAccountTypeSavings = 22499,
  kAccountTypeCreditCard = 22500,
  kAccountTypeMoneyMarket = 22501,
  kAccountTypeCreditLine = 22502,
  kAccountTypeInvestment = 22503,
  kAccountTypeUnknown = 22504,   // Also the account number of mail without one: at most 22 characters.
  kAccountName = 22505,          // %s type, %s bank
  kNumberedAccountName = 22506,  // %s type, %d number, %s bank
  kAskRemoveBank = 22507,        // %s bank
  kBankHasAccounts = 22508,      // %s bank

  // More lines of the summary.
  kPaymentRequestedProcessingLine = 22509,  // %s date
  kPaymentActualProcessingLine = 22510,     // %s date
  kPaymentFundsNoticeLine = 22511,
  kPaymentFundsDateLine = 22512,         // %s date
  kPaymentExpectedDeliveryLine = 22513,  // %s date
  kSummaryHostCounts = 22514,            // %d, %d, %d: the host's first three counts
  kSummaryHostCountsHeading = 22515,

  // Importing a file.
  kImportInvalidAccount = 22516,  // %s type, %s routing number, %s account number
  kImportErrorCaption = 22517,
  kImportBankUnusable = 22518,  // %%1 application
  kImportNoAccountChosen = 22520,
  kImportNoAccountCaption = 22521,
  kMailUnknownRoutingNumber = 22522,  // Data: for mail without an account, at most 9 characters.
  kImportAccountTypeUnsupported = 22523,

  // Branding that the engine does not take.
  kBrandingValueOutOfRange = 22540,  // %%1 bank, %%2 the element and its value
  kBrandingWithoutName = 22541,      // %%1 bank
  kProfileAddressInsecure = 22542,   // %%1 bank

  // What a hub's answer says twice, or otherwise than was asked.
  kStatusStatementSequenceReused = 22550,      // %%1 status, %%2 account, %%5 the sequence number
  kStatusRepliesDisagree = 22551,              // %%1 status, %%5 both replies
  kStatusInquiryOtherTerms = 22552,            // %%1 status
  kStatusAcknowledgementCancels = 22553,       // %%1 status
  kStatusAnswerForAnotherAccountType = 22554,  // %%1 status, %%2 account
  kStatusReplyWithOtherTerms = 22555,          // %%1 status
};

}  // namespace zentor
