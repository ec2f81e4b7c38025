// The result code of the engine's operations.
#pragma once

#include <cstdint>

namespace zentor {

// The values are stored in records and shown to users, so they never change. MapStatusToStringID
// (engine/session/status_text.h) gives the message that goes with each.
enum class EBStatus : int32_t {
  kNotSet = -1,  // Also an RPX reply code that has no status of its own.
  kOk = 0,
  kCancelled = 1,
  kOutOfResources = 2,  // Memory is low, or an object could not be made or saved.

  // Error replies of the hub.
  kHubBadMessage = 6,  // Also a list of card cycle dates that is cut short.
  kHubRoutingFailed = 7,
  kHubServiceUnavailable = 8,
  kHubServiceClosed = 9,
  kHubServiceBusy = 10,
  kHubServiceSuspended = 11,
  kHubCannotReachBank = 12,  // The bank never saw the request.
  kHubLostBank = 13,
  kHubBankTimedOut = 14,
  kHubBankRefused = 15,
  kHubBankFailed = 16,
  kHubUnknownService = 17,
  kHubInternalError = 18,
  kHubRelayFailed = 19,
  kHubTimedOut = 20,
  kHubUnknownError = 21,  // Also an empty reply.

  kStoppedByHost = 25,  // Like kCancelled, no error to the summary.

  // Answers that cannot be taken in.
  kCannotApplyResponse = 32,  // It is unreadable or another item's, or its transactions were not stored.
  kCardAccountNumberTooLong = 34,
  kCardBankNameTooLong = 35,
  kCardAddressTooLong = 36,
  kCardMerchantTooLong = 37,
  kCardSequenceTooLong = 41,
  kSequenceReused = 42,  // Two different transactions of one statement under one sequence number or text.
  kCannotStore = 43,     // The store refused a transaction, payee or instruction.

  // Card-statement files.
  kCardFileCannotOpen = 44,
  kCardFileMalformed = 45,
  kCardFileAlreadyReceived = 46,
  kCardFileWrongAccount = 47,
  kCardFileAccountClosed = 48,  // The statement was stored all the same.

  // Request and response buffers. The import dialogs' outcomes use 51, 52 and 54 with other meanings.
  kBufferError = 50,  // Any failure of a reader or writer that has no status of its own.
  kNoBuffer = 51,
  kMalformedRecord = 52,
  kEndOfData = 53,
  kUnreadableRecord = 54,  // An RPX record that cannot be read or is not the item's.

  // RPX sign-on replies. Refusals that give no reason are named for the reply's letter.
  kRpxSignonAccepted = 55,
  kRpxSignonInvalid = 56,
  kRpxSignonRefusedN = 57,
  kRpxSignonRefusedV = 58,
  kRpxSignonRefusedB = 59,
  kRpxSignonLockedOut = 60,
  kRpxSignonRefusedD = 61,
  kRpxSignonRefusedU = 62,
  kRpxSignonRefusedP = 63,
  kRpxSignonRefusedQ = 64,
  kRpxSignonRefusedR = 65,
  kRpxSignonUnsupportedVersion = 66,
  kRpxSignonMustChangePin = 67,

  // Results of queue items and of the run as a whole.
  kRpxStatementNothingNew = 68,  // Its details and trailers are still read.
  kRpxStatementAccountClosed = 70,
  kRpxStatementUnavailable = 71,
  kAccountNotSetUp = 73,  // The bank sent data for an account that is not known here.
  kTransferFailed = 74,
  kSkipSummary = 82,  // No summary is built or shown.
  kNoNewTransactions = 83,
  kRpxStatementAccountNotFound = 84,
  kMissingRequestData = 86,  // The payee or account that the request needs is unknown.
  kHubBankBusy = 87,
  kMissingObject = 89,  // No manager, session, bank or argument; also an unknown OFX status code.
  kHubCardServiceFailed = 90,
  kNoRecoveryRecord = 91,
  kHubRpxRoutingFailed = 92,  // The bank never saw the request.
  kNoUsableResponse = 93,
  kRecordedNotSent = 94,
  kNoResultYet = 95,         // A queue item's first download status.
  kOnlyHostItemsNew = 96,    // As kNoNewTransactions, but the host counted items of its own.
  kCannotWriteRequest = 97,  // The writer refused it, or a saved request cannot be rebuilt.

  kServerTextOnly = 146,  // The server's text is the whole message.
  kMailBankUnknown = 147,
  kHubSessionFailed = 148,  // Stands for several of the hub's errors in the summary.
  kRpxInvalidPaymentDate = 151,
  kTransferImmediate = 152,
  kTransferDeferred = 153,

  // Starting a run.
  kNoSession = 200,  // None was created, the bank has no profile, or there is nothing to recover.
  kNoConnectionManager = 201,

  // Network failures after which the bank may have the request, so it is kept for recovery.
  kUnknownNetworkError = 202,
  kCannotOpenConnection = 203,
  kPostFailed = 204,
  kServerUnavailable = 205,
  kHttpRequestRefused = 206,
  kUnexpectedHttpStatus = 207,
  kAnswerTooLarge = 208,
  kAnswerIncomplete = 209,
  kTimedOut = 210,

  kNothingQueued = 211,  // Counts as success.

  // OFX answers that cannot be used.
  kParseSyntaxError = 220,
  kParseBadHeader = 221,
  kParseBadValue = 222,
  kUnexpectedResponse = 223,   // Of another kind than was asked for, or no sign-on response.
  kUnsolicitedResponse = 225,  // No item asked for it and none can be made for it.
  kMissingElements = 226,
  kUnsupportedCurrency = 227,
  kStatementTooLong = 228,  // More transactions than one download may hold; none were stored.

  // Branding, profiles and changes of service provider.
  kSessionSkipped = 230,  // A special session had nothing to send or may fail; counts as success.
  kNoBranding = 231,      // Also a missing provider-change record.
  kNoProfile = 232,
  kInsecureUrl = 233,
  kSPChangeInProgress = 234,  // The user has been told already.
  kSPChangeDetected = 235,
  kBankRenamed = 236,    // New branding changed the bank's name; the run stops.
  kSPNameChanged = 237,  // A new profile names another provider for a service.
  kMissingUrl = 238,

  // The branding session's forms of the first four statuses of the next group.
  kBrandingServerUnreachable = 240,
  kBrandingCertificateUntrusted = 241,
  kBrandingCertificateExpired = 242,
  kBrandingCertificateWrongHost = 243,

  // Network failures before any byte of the request has left, so nothing is kept for recovery.
  kServerUnreachable = 244,
  kCertificateUntrusted = 245,
  kCertificateExpired = 246,
  kCertificateWrongHost = 247,
  kSecureConnectionFailed = 248,
  kBadServerAddress = 249,

  kPaymentsBlockSPChange = 250,
  kProfileLacksMessageSet = 251,
  kCannotAssignPins = 253,
  kValidationStopped = 254,  // The user stopped the run at an item that is no longer valid.
  kCannotPrepareRequest = 255,

  // The bank's verdicts, from OFX status codes 2000 to 2022. RPX reply codes map to some of them too.
  kBankGeneralError = 301,  // The bank's own text explains it.
  kInvalidAccount = 302,
  kGeneralAccountError = 303,
  kAccountNotFound = 304,
  kAccountClosed = 305,
  kAccountNotAuthorized = 306,
  kSourceAccountNotFound = 307,
  kSourceAccountClosed = 308,
  kSourceAccountNotAuthorized = 309,
  kDestinationAccountNotFound = 310,
  kDestinationAccountClosed = 311,
  kDestinationAccountNotAuthorized = 312,
  kInvalidAmount = 313,
  kDateTooSoon = 314,
  kDateTooFar = 315,
  kAlreadyCommitted = 316,
  kAlreadyCancelled = 317,
  kUnknownServerId = 318,
  kDuplicateRequest = 319,
  kInvalidDate = 320,
  kUnsupportedVersion = 321,  // Also a message set of an unknown version in the answer.
  kInvalidTan = 322,

  // Sign-on, from OFX status codes 15000 to 15511.
  kMustChangePin = 331,
  kSignonInvalid = 332,
  kUserAlreadySignedOn = 333,
  kPinLockedOut = 334,
  kCannotChangePin = 335,
  kNoRandomData = 336,
  kClientUidRejected = 337,
  kMustContactBank = 338,

  // Payments and transfers, from OFX status codes 10500 to 10519.
  kTooManyChecks = 341,
  kInvalidPayee = 342,
  kInvalidPayeeAddress = 343,
  kInvalidPayeeAccount = 344,
  kInsufficientFunds = 345,
  kCannotModifyElement = 346,
  kCannotModifySourceAccount = 347,
  kCannotModifyDestinationAccount = 348,
  kInvalidFrequency = 349,
  kModelAlreadyCancelled = 350,
  kInvalidPayeeId = 351,
  kInvalidPayeeCity = 352,
  kInvalidPayeeState = 353,
  kInvalidPayeePostalCode = 354,
  kAlreadyProcessed = 355,
  kPayeeNotModifiable = 356,
  kInvalidWireBeneficiary = 357,
  kInvalidPayeeName = 358,
  kUnknownModelId = 359,
  kInvalidPayeeListId = 360,

  // The engine's own findings in an OFX answer.
  kResponseAccountInvalid = 361,  // In a transfer or card closing; also an unusable closing.
  kStatementAccountUnknown = 362,
  kTransferDated = 363,  // Accepted, with the day of its posting.

  // The engine's findings in an answer of any protocol.
  kAnswerForAnotherAccount = 364,  // A statement, closing or card cycle for another account than was asked.
  kAcknowledgementDiffers = 365,   // The bank took an instruction with other terms, which are kept.
  kAnswerForAnotherInstruction = 366,  // Under an instruction's identifier, what the bank holds for another.
  kOneTimePaymentNotCancelled = 367,   // Refused as a repeating payment cancelled already, which it is not.
  kAnswerForAnotherUser = 368,  // A hub's sign-on reply names another user; none of the answer is used.
  // Two records of one answer disagree. Of two replies to one instruction neither is believed; a block's
  // summary that says that its payments failed leaves them as their own replies accepted them.
  kAnswerContradicts = 369,
  // A card statement's entry without its reference, or with a date that no day has; none of its reply is
  // used.
  kCardEntryUnreadable = 378,
  // An instruction that went to another server than this session's, which holds it and its ids: nothing of it
  // is sent here, and a change or cancellation of it is given up.
  kHeldByAnotherServer = 377,
  // A hub's reply to a new instruction that names other terms: the reply to one that the hub carried out
  // before under the same id. The instruction keeps its own terms and is not sent again.
  kReplyOfEarlierInstruction = 379,

  // Investments, from OFX status codes 12250 to 12500.
  kInvestmentTransactionsUnsupported = 370,
  kInvestmentPositionsUnsupported = 371,
  kInvestmentPositionsUnavailable = 372,
  kInvestmentOrdersUnsupported = 373,
  kInvestmentBalancesUnsupported = 374,
  kSecurityNotFound = 375,

  // Mail, from OFX status codes 16500 to 16503.
  kHtmlNotAllowed = 380,
  kUnknownMailRecipient = 381,
  kInvalidMailUrl = 382,
  kCannotGetMailUrl = 383,
  // A message that went to another server than this session's, which never answered for it and may have it:
  // it is sent nowhere else.
  kMailHeldByAnotherServer = 384,

  // Data synchronisation.
  kSyncAccountInvalid = 390,
  kLostSync = 391,
  kLostSyncOnRefresh = 392,
  kSyncTokenRejected = 393,

  // Enrolment, from OFX status codes 13000 to 13503.
  kCredentialsSentSeparately = 400,
  kCannotEnroll = 401,
  kAlreadyEnrolled = 402,
  kInvalidService = 403,
  kCannotChangeUserInfo = 404,
};

}  // namespace zentor
