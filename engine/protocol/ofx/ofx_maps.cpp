/*
 * Holds the fixed translations between OFX tags, status codes and account types and the engine's
 * own values. The functions are pure: they read constant tables or switches and share no changing
 * state. The tag functions can be chained, from a request to its message set, then to the group
 * and the versioned set: kStmtRq gives kBankMsgsRqV1, then kBankMsgSet, then kBankMsgSetV1. A
 * value without a translation gives a fallback that differs by function, so callers have to know
 * which one to expect.
 */
#include "engine/protocol/ofx/ofx_maps.h"

#include <utility>

#include "platform/ofx/objects/oe_common.h"

namespace zentor {
namespace {

using enum OETagID;

// MapOFXStatus searches these rows by code. A code without a row, such as 2013, comes out as
// kMissingObject, so a new code needs a row here before it can be told apart.
constexpr std::pair<int32_t, EBStatus> kStatusOfCode[] = {
    {0, EBStatus::kOk},
    {1, EBStatus::kOk},  // The client is up to date.
    {2000, EBStatus::kBankGeneralError},
    {2001, EBStatus::kInvalidAccount},
    {2002, EBStatus::kGeneralAccountError},
    {2003, EBStatus::kAccountNotFound},
    {2004, EBStatus::kAccountClosed},
    {2005, EBStatus::kAccountNotAuthorized},
    {2006, EBStatus::kSourceAccountNotFound},
    {2007, EBStatus::kSourceAccountClosed},
    {2008, EBStatus::kSourceAccountNotAuthorized},
    {2009, EBStatus::kDestinationAccountNotFound},
    {2010, EBStatus::kDestinationAccountClosed},
    {2011, EBStatus::kDestinationAccountNotAuthorized},
    {2012, EBStatus::kInvalidAmount},
    {2014, EBStatus::kDateTooSoon},
    {2015, EBStatus::kDateTooFar},
    {2016, EBStatus::kAlreadyCommitted},
    {2017, EBStatus::kAlreadyCancelled},
    {2018, EBStatus::kUnknownServerId},
    {2019, EBStatus::kDuplicateRequest},
    {2020, EBStatus::kInvalidDate},
    {2021, EBStatus::kUnsupportedVersion},
    {2022, EBStatus::kInvalidTan},
    {10500, EBStatus::kTooManyChecks},
    {10501, EBStatus::kInvalidPayee},
    {10502, EBStatus::kInvalidPayeeAddress},
    {10503, EBStatus::kInvalidPayeeAccount},
    {10504, EBStatus::kInsufficientFunds},
    {10505, EBStatus::kCannotModifyElement},
    {10506, EBStatus::kCannotModifySourceAccount},
    {10507, EBStatus::kCannotModifyDestinationAccount},
    {10508, EBStatus::kInvalidFrequency},
    {10509, EBStatus::kModelAlreadyCancelled},
    {10510, EBStatus::kInvalidPayeeId},
    {10511, EBStatus::kInvalidPayeeCity},
    {10512, EBStatus::kInvalidPayeeState},
    {10513, EBStatus::kInvalidPayeePostalCode},
    {10514, EBStatus::kAlreadyProcessed},
    {10515, EBStatus::kPayeeNotModifiable},
    {10516, EBStatus::kInvalidWireBeneficiary},
    {10517, EBStatus::kInvalidPayeeName},
    {10518, EBStatus::kUnknownModelId},
    {10519, EBStatus::kInvalidPayeeListId},
    {12250, EBStatus::kInvestmentTransactionsUnsupported},
    {12251, EBStatus::kInvestmentPositionsUnsupported},
    {12252, EBStatus::kInvestmentPositionsUnavailable},
    {12253, EBStatus::kInvestmentOrdersUnsupported},
    {12254, EBStatus::kInvestmentBalancesUnsupported},
    {12500, EBStatus::kSecurityNotFound},
    {13000, EBStatus::kCredentialsSentSeparately},
    {13500, EBStatus::kCannotEnroll},
    {13501, EBStatus::kAlreadyEnrolled},
    {13502, EBStatus::kInvalidService},
    {13503, EBStatus::kCannotChangeUserInfo},
    {15000, EBStatus::kMustChangePin},
    {15500, EBStatus::kSignonInvalid},
    {15501, EBStatus::kUserAlreadySignedOn},
    {15502, EBStatus::kPinLockedOut},
    {15503, EBStatus::kCannotChangePin},
    {15504, EBStatus::kNoRandomData},
    {15510, EBStatus::kClientUidRejected},
    {15511, EBStatus::kMustContactBank},
    {16500, EBStatus::kHtmlNotAllowed},
    {16501, EBStatus::kUnknownMailRecipient},
    {16502, EBStatus::kInvalidMailUrl},
    {16503, EBStatus::kCannotGetMailUrl},
};

// Keys are response tags and values the matching requests. MapResponseTagToRequestTag returns a
// tag without a row unchanged, so a response left out of this table stays a response.
constexpr std::pair<OETagID, OETagID> kRequestOfResponse[] = {
    {kProfRs, kProfRq},
    {kSonRs, kSonRq},
    {kPayeeRs, kPayeeRq},
    {kPayeeSyncRs, kPayeeSyncRq},
    {kPmtRs, kPmtRq},
    {kRecPmtRs, kRecPmtRq},
    {kPmtInqRs, kPmtInqRq},
    {kPmtMailRs, kPmtMailRq},
    {kPmtSyncRs, kPmtSyncRq},
    {kRecPmtSyncRs, kRecPmtSyncRq},
    {kPmtMailSyncRs, kPmtMailSyncRq},
    {kStmtRs, kStmtRq},
    {kStmtEndRs, kStmtEndRq},
    {kIntraRs, kIntraRq},
    {kIntraModRs, kIntraModRq},
    {kIntraCanRs, kIntraCanRq},
    {kIntraSyncRs, kIntraSyncRq},
    {kRecIntraRs, kRecIntraRq},
    {kRecIntraModRs, kRecIntraModRq},
    {kRecIntraCanRs, kRecIntraCanRq},
    {kRecIntraSyncRs, kRecIntraSyncRq},
    {kStpChkRs, kStpChkRq},
    {kBankMailRs, kBankMailRq},
    {kBankMailSyncRs, kBankMailSyncRq},
    {kInvMailSyncRs, kInvMailSyncRq},
    {kMailSyncRs, kMailSyncRq},
};

// The first row of an OFX type is the one that it maps back to.
constexpr std::pair<EBAccountType, OEBankAccountType> kAccountTypes[] = {
    {EBAccountType::kChecking, OEBankAccountType::kChecking},
    {EBAccountType::kSavings, OEBankAccountType::kSavings},
    {EBAccountType::kCreditCard, OEBankAccountType::kCreditCard},
    {EBAccountType::kMoneyMarket, OEBankAccountType::kMoneyMarket},
    {EBAccountType::kCreditLine, OEBankAccountType::kCreditLine},
    {EBAccountType::kInvestment, OEBankAccountType::kChecking},
};

// Searches from the top and returns the value of the first row whose key matches, or `absent` when
// none does. The type of `absent` fixes the return type. If a key stood in two rows, the later one
// would never be reached.
template <typename Table, typename Key, typename Value>
Value LookUp(const Table& table, Key wanted, Value absent) {
  for (const auto& [key, value] : table) {
    if (key == wanted) return value;
  }
  return absent;
}

}  // namespace

// Gives the message set in which a request travels. It knows request tags only, so a response has
// to go through MapResponseTagToRequestTag first.
OETagID MapTagToMsgSetTag(OETagID request) {
  switch (request) {
    case kProfRq: return kProfMsgsRqV1;
    // A PIN change shares the sign-on message set.
    case kPinChRq:
    case kSonRq: return kSignOnMsgsRqV1;
    case kBankMailRq:
    case kBankMailSyncRq:
    case kIntraCanRq:
    case kIntraModRq:
    case kIntraRq:
    case kIntraSyncRq:
    case kRecIntraCanRq:
    case kRecIntraModRq:
    case kRecIntraRq:
    case kRecIntraSyncRq:
    case kStmtEndRq:
    case kStmtRq:
    case kStpChkRq: return kBankMsgsRqV1;
    // Upkeep of the payee list travels with bill payment, as do the payment requests and their
    // transaction wrappers.
    case kPayeeDelRq:
    case kPayeeModRq:
    case kPayeeRq:
    case kPayeeSyncRq:
    case kPayeeTrnRq:
    case kPmtCancRq:
    case kPmtInqRq:
    case kPmtInqTrnRq:
    case kPmtMailRq:
    case kPmtMailSyncRq:
    case kPmtMailTrnRq:
    case kPmtModRq:
    case kPmtRq:
    case kPmtSyncRq:
    case kPmtTrnRq:
    case kRecPmtCancRq:
    case kRecPmtModRq:
    case kRecPmtRq:
    case kRecPmtSyncRq:
    case kRecPmtTrnRq: return kBillPayMsgsRqV1;
    case kCcStmtEndRq:
    case kCcStmtRq: return kCreditCardMsgsRqV1;
    case kMailRq:
    case kMailSyncRq: return kEmailMsgsRqV1;
    // Inter transfers have a message set of their own, while the intra transfers above belong to
    // the banking set.
    case kInterCanRq:
    case kInterModRq:
    case kInterRq:
    case kInterSyncRq:
    case kRecInterCanRq:
    case kRecInterModRq:
    case kRecInterRq:
    case kRecInterSyncRq: return kInterXferMsgsRqV1;
    case kInvMailRq:
    case kInvMailSyncRq:
    case kInvStmtRq: return kInvStmtMsgsRqV1;
    case kAcctInfoRq:
    case kAcctInfoTrnRq:
    case kAcctSyncRq: return kSignUpMsgsRqV1;
    case kWireCanRq:
    case kWireRq:
    case kWireSyncRq: return kWireXferMsgsRqV1;
    // Brand and market tier requests share one message set.
    case kVarnBrandRq:
    case kVarnMktTierRq: return kVarnBrandMsgsRqV1;
    case kVarnFiLogRq: return kVarnFiLogMsgsRqV1;
    case kVarnCustLogRq: return kVarnCustLogMsgsRqV1;
    // Covers every tag not named above, response tags included.
    default: return kNone;
  }
}

// The request set and the response set of one kind lead to the same group, so either direction can
// be used to look it up.
OETagID MapTagToGroupTag(OETagID message_set) {
  switch (message_set) {
    case kProfMsgsRqV1:
    case kProfMsgsRsV1: return kProfMsgSet;
    case kSignOnMsgsRqV1:
    case kSignOnMsgsRsV1: return kSignOnMsgSet;
    case kBankMsgsRqV1:
    case kBankMsgsRsV1: return kBankMsgSet;
    case kBillPayMsgsRqV1:
    case kBillPayMsgsRsV1: return kBillPayMsgSet;
    case kCreditCardMsgsRqV1:
    case kCreditCardMsgsRsV1: return kCreditCardMsgSet;
    case kEmailMsgsRqV1:
    case kEmailMsgsRsV1: return kEmailMsgSet;
    case kInterXferMsgsRqV1:
    case kInterXferMsgsRsV1: return kInterXferMsgSet;
    case kInvStmtMsgsRqV1:
    case kInvStmtMsgsRsV1: return kInvStmtMsgSet;
    case kSecListMsgsRqV1:
    case kSecListMsgsRsV1: return kSecListMsgSet;
    case kSignUpMsgsRqV1:
    case kSignUpMsgsRsV1: return kSignUpMsgSet;
    case kWireXferMsgsRqV1:
    case kWireXferMsgsRsV1: return kWireXferMsgSet;
    // The kVarn message sets have no group and end here, although MapTagToMsgSetTag can return
    // them.
    default: return kNone;
  }
}

// Expects a group tag, as returned by MapTagToGroupTag, and not a message set tag.
// kInterXferMsgSet and kWireXferMsgSet have no case here and give kNone.
OETagID MsgSetIDToMsgSetVerID(OETagID group) {
  switch (group) {
    case kProfMsgSet: return kProfMsgSetV1;
    case kSignOnMsgSet: return kSignOnMsgSetV1;
    case kBankMsgSet: return kBankMsgSetV1;
    case kBillPayMsgSet: return kBillPayMsgSetV1;
    case kCreditCardMsgSet: return kCreditCardMsgSetV1;
    case kEmailMsgSet: return kEmailMsgSetV1;
    case kInvStmtMsgSet: return kInvStmtMsgSetV1;
    case kSecListMsgSet: return kSecListMsgSetV1;
    case kSignUpMsgSet: return kSignUpMsgSetV1;
    default: return kNone;
  }
}

OETagID MapResponseTagToRequestTag(OETagID response) {
  // The tag itself is the fallback. kStmtRs becomes kStmtRq, and kStmtRq, which is not a key,
  // comes back as it is, so passing a request is harmless.
  return LookUp(kRequestOfResponse, response, response);
}

// Lists the exceptions: the tags named here give false and any other tag gives true, even one that
// is no sync request. A new sync tag therefore gives true until it is added.
bool SyncTagStartsInLostSync(OETagID sync) {
  switch (sync) {
    case kAcctSyncRq:
    case kBankMailSyncRq:
    case kChgUserInfoSyncRq:
    case kInvMailSyncRq:
    case kMailSyncRq:
    case kPmtMailSyncRq:
    case kStpChkSyncRq: return false;
    default: return true;
  }
}

// Works by exclusion, so it is meaningful only for sync tags: an unrelated tag also gives true.
// kBankMailSyncRq counts as an account sync, unlike the other mail syncs named here.
bool IsAcctSyncTag(OETagID sync) {
  return sync != kAcctSyncRq && sync != kMailSyncRq && sync != kPayeeSyncRq && sync != kPmtMailSyncRq;
}

// A bank sends each user mail of their own, which another user's token would never bring.
bool IsUserSyncTag(OETagID sync) {
  // These three are also excluded by IsAcctSyncTag, so no tag is both. kAcctSyncRq is neither,
  // which means that a false answer from one function does not imply true from the other.
  return sync == kPayeeSyncRq || sync == kMailSyncRq || sync == kPmtMailSyncRq;
}

EBStatus MapOFXStatus(int32_t code) {
  // An unknown code must not pass for success, so the fallback is an error status and not kOk.
  return LookUp(kStatusOfCode, code, EBStatus::kMissingObject);
}

// Weighs the severity as well as the code.
EBStatus MapOFXStatus(const OEStatus& status) {
  const EBStatus mapped = MapOFXStatus(status.GetCode());
  // Codes 0 and 1 both map to kOk, so a status with such a code but error severity would look like
  // success without this test. Code 0 with kError gives kBankGeneralError, while 2012 with kError
  // keeps the more precise kInvalidAmount.
  if (mapped == EBStatus::kOk && status.GetSeverity() == OESeverity::kError)
    return EBStatus::kBankGeneralError;
  return mapped;
}

// Names the service for a smaller set of requests than MapTagToMsgSetTag accepts. Sync, modify and
// cancel requests give kNone, even where their message set is known: kIntraRq is kBanking, but
// kIntraModRq is kNone.
SERVICE_TYPE MsgIDToService(OETagID request) {
  switch (request) {
    case kBankMailRq:
    case kIntraRq:
    case kStmtEndRq:
    case kStmtRq: return SERVICE_TYPE::kBanking;
    case kPayeeRq:
    case kPmtInqRq:
    case kPmtMailRq:
    case kPmtRq:
    case kRecPmtRq: return SERVICE_TYPE::kBillPay;
    case kInvStmtRq: return SERVICE_TYPE::kInvestment;
    case kCcStmtEndRq:
    case kCcStmtRq: return SERVICE_TYPE::kCreditCard;
    case kMailRq: return SERVICE_TYPE::kDataSync;
    default: return SERVICE_TYPE::kNone;
  }
}

// Goes from a service to its group tag, not to a request or response message set. It does not
// reverse MsgIDToService exactly: kPrelimBillPay and kBillPay share one group, and MsgIDToService
// never returns kPrelimBillPay.
OETagID ServiceToMsgSetID(SERVICE_TYPE service) {
  switch (service) {
    case SERVICE_TYPE::kBanking: return kBankMsgSet;
    case SERVICE_TYPE::kBillPay:
    case SERVICE_TYPE::kPrelimBillPay: return kBillPayMsgSet;
    case SERVICE_TYPE::kInvestment: return kInvStmtMsgSet;
    case SERVICE_TYPE::kCreditCard: return kCreditCardMsgSet;
    case SERVICE_TYPE::kDataSync: return kEmailMsgSet;
    default: return kNone;
  }
}

OEBankAccountType MapEBToOEAcctType(EBAccountType type) {
  // Each engine type stands in one row at most, so the order of rows does not matter in this
  // direction. kInvestment is sent as kChecking, and a type without a row gives kNone.
  return LookUp(kAccountTypes, type, OEBankAccountType::kNone);
}

// LookUp matches on the first column, so the search by the second one is written out here.
// kChecking stands in two rows and the first wins: an investment account sent as kChecking is read
// back as kChecking, not as kInvestment.
EBAccountType MapOEToEBAcctType(OEBankAccountType type) {
  for (const auto& [engine_type, ofx_type] : kAccountTypes) {
    if (ofx_type == type) return engine_type;
  }
  // An OFX type without a row becomes kAny, which AcctRefFromOEAccount then passes on as the type
  // to search for.
  return EBAccountType::kAny;
}

}  // namespace zentor
