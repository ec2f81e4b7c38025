/*
 * Moves message sets between their OFX objects and the tagged items of a stored profile body.
 * Tables pair a storage tag with an element, and saving and restoring run over the same table, so
 * the two directions stay in step. The core and the transfer, stop-check and e-mail profiles go in
 * as nested items, while the remaining elements lie directly in the body. A restore replaces a
 * nested child whose item is found and leaves it alone otherwise. InitAsTemp needs no storage: it
 * makes a fresh core and then sets fixed values.
 */
#include "engine/directory/profiles/ol_message_sets.h"

#include <memory>
#include <utility>

#include "engine/directory/profiles/ol_sign_on_info.h"
#include "engine/directory/stored_elements.h"

namespace zentor {
namespace {

using enum OETagID;
using enum StoredAs;
using enum StoredWhen;

// These tags count within the core's own nested buffer, so they may repeat numbers used in the
// body around it. Stored data is read back by tag, so renumbering a row would put existing values
// into the wrong element.
constexpr StoredElement kCoreLayout[] = {
    {1, kVer, kLong},
    {2, kUrl, kText},
    {3, kOfxSec},
    {4, kTranspSec},
    {5, kSignOnRealm, kText},
    {6, kSyncMode},
    {7, kRespFileEr},
    {11, kSpName, kText},
    {8, kVarnTimeout, kShort, kPresent},
    {9, kVarnMssCertId, kText, kPresent},
    {10, kVarnType1CertId, kText, kPresent},
};

// Nested items and plain elements share one tag space in the body: 1, 2, 3 and 6 here, 4 and 5 in
// kBankLayout. A new element needs a number used by neither.
enum class BankTag : uint16_t { kXferProfile = 1, kStopCheckProfile = 2, kEMailProfile = 3, kCore = 6 };
constexpr StoredElement kBankLayout[] = {{4, kInvalidAcctType, kShort, kPresent}, {5, kClosingAvail}};

constexpr ItemTag kBillPayCoreTag = 1;
// Together with the core's tag 1, the rows take up 1 to 23 without a gap, so the next free tag is
// 24. The true in row 19 agrees with GetVarnPaymentFlag, which also takes a missing value as yes.
constexpr StoredElement kBillPayLayout[] = {
    {2, kDaysWith, kSignedShort, kAlways, kWithdrawnWhenSent},
    {3, kDfltDaysToPay},
    {4, kXferDaysWith, kSignedShort},
    {5, kXferDfltDaysToPay},
    {6, kProcEndTm, kTime},
    {7, kModelWnd},
    {8, kPostProcWnd},
    {9, kStsViaMods},
    {10, kPmtByAddr},
    {11, kPmtByXfer},
    {12, kPmtByPayeeId},
    {13, kCanAddPayee},
    {14, kHasExtdPmt},
    {15, kCanModPmts},
    {21, kCanModMdls},
    {16, kDiffFirstPmt},
    {17, kDiffLastPmt},
    {18, kProcDaysOff, kShort, kPresent},
    {19, kVarnCanRecur, kShort, kAlways, true},
    {20, kVarnOnePmtAcct},
    {22, kVarnDfltDaysWith, kSignedShort},
    {23, kVarnDateModel},
};
// The date model in which the user chooses the due date and the days withdrawn give the lead time.
constexpr uint16_t kDaysWithDateModel = 2;

constexpr ItemTag kCreditCardCoreTag = 2;
constexpr StoredElement kCreditCardLayout[] = {{1, kClosingAvail}};

constexpr ItemTag kEMailCoreTag = 3;
constexpr StoredElement kEMailLayout[] = {{1, kMailSup}, {2, kGetMimeSup}};

enum class InterXferTag : uint16_t { kCore = 1, kXferProfile = 2 };
constexpr StoredElement kInterXferLayout[] = {
    {3, kCanBillPay},
    {4, kCancelWnd},
    {5, kDomXferFee, kAmount},
    {6, kIntlXferFee, kAmount},
};

constexpr ItemTag kInvestmentCoreTag = 5;
constexpr StoredElement kInvestmentLayout[] = {
    {1, kTranDnld}, {2, kOoDnld}, {4, kBalDnld}, {3, kPosDnld}, {6, kCanEmail}};

// Each way to enrol is an aggregate with one element, which is stored directly in the sign-up body.
struct Enrollment {
  OETagID aggregate;
  StoredElement element;
};
constexpr ItemTag kSignUpCoreTag = 1;
constexpr Enrollment kEnrollments[] = {
    {kClientEnroll, {2, kAcctRequired}},
    {kWebEnroll, {3, kUrl, kText}},
    {kOtherEnroll, {4, kMessage, kText}},
};
constexpr StoredElement kSignUpLayout[] = {{5, kChgUserInfo}, {6, kAvailAccts}};

template <typename Profile>
void SaveSubProfile(const OEMessageSetVersion& version, TagBuff& body, ItemTag tag) {
  if (auto* profile = version.ChildOfClass<Profile>()) profile->AppendAsNestedTagBuff(body, tag);
}

template <typename Profile>
void RestoreSubProfile(OEMessageSetVersion& version, const TagBuff& body, ItemTag tag) {
  const auto item = body.Items().Find(tag);
  if (!item) return;
  auto profile = std::make_unique<Profile>();
  profile->RestoreFromNested(*item);
  // The type is read before the call because the order in which arguments are evaluated is not
  // fixed, and a moved-from `profile` would be null.
  const OETagID type = profile->GetType();
  version.SetChild(type, std::move(profile));
}

OEMessageSetCore& ReplaceCore(OEMessageSetVersion& version) {
  // A fresh core discards the earlier one, so elements missing from storage do not keep old
  // values.
  version.SetMessageSetCore(std::make_unique<OEMessageSetCore>());
  return *version.GetMessageSetCore();
}

}  // namespace

bool SaveMsgSetCore(const OEMessageSetVersion& version, TagBuff& body, ItemTag tag) {
  const OEMessageSetCore* core = version.GetMessageSetCore();
  // Having no core counts as success, so callers that chain with && go on to their own elements.
  if (core == nullptr) return true;
  TagBuff nested;
  SaveElements(nested, *core, kCoreLayout);
  return body.WriteNested(tag, nested) == TAGBUFF_RETCD::kOk;
}

void RestoreMsgSetCore(OEMessageSetVersion& version, const TagBuff& body, ItemTag tag) {
  if (const auto item = body.Items().Find(tag)) {
    // The nested buffer borrows the item's bytes, so `body` has to keep them until the elements
    // are read.
    RestoreElements(TagBuff(item->Data(), BytesUse::kBorrow), ReplaceCore(version), kCoreLayout);
  }
}

void MakeTempMsgSetCore(OEMessageSetVersion& version) {
  OEMessageSetCore& core = ReplaceCore(version);
  core.SetVersion(1);
  core.SetOFXSecurity(OEOFXSecurity::kNone);
  core.SetTransportSecurity(true);
  // FindSignOnInfo matches on the realm's name, so this set finds its sign-on rules only if the
  // profile holds some under the same realm.
  core.SetSignOnRealm(kTempRealm);
  core.SetSyncMode(OESyncMode::kLite);
  core.SetFileBasedRecovery(true);
}

bool OlBankMessageSetV1::SaveToTagBuff(TagBuff& body) {
  SaveMsgSetCore(*this, body, BankTag::kCore);
  SaveSubProfile<OlXferProfile>(*this, body, BankTag::kXferProfile);
  SaveSubProfile<OlStopCheckProfile>(*this, body, BankTag::kStopCheckProfile);
  SaveSubProfile<OlEMailProfile>(*this, body, BankTag::kEMailProfile);
  return SaveElements(body, *this, kBankLayout);
}

void OlBankMessageSetV1::RestoreFromTagBuff(TagBuff& body) {
  RestoreMsgSetCore(*this, body, BankTag::kCore);
  RestoreSubProfile<OlXferProfile>(*this, body, BankTag::kXferProfile);
  RestoreSubProfile<OlStopCheckProfile>(*this, body, BankTag::kStopCheckProfile);
  RestoreSubProfile<OlEMailProfile>(*this, body, BankTag::kEMailProfile);
  RestoreElements(body, *this, kBankLayout);
}

bool OlBankMessageSetV1::IsAcctTypeSupported(OEBankAccountType type) const {
  // The set lists the types it refuses, so an empty list supports every type, and one listed type
  // is the only one to give false.
  for (uint32_t i = 0; i < GetNumInvalidAccountType(); ++i) {
    if (GetInvalidAccountType(i) == type) return false;
  }
  return true;
}

void OlBankMessageSetV1::InitAsTemp() {
  MakeTempMsgSetCore(*this);
  auto transfers = std::make_unique<OlXferProfile>();
  transfers->InitAsTemp();
  SetXferProfile(std::move(transfers));
  SetClosingAvailable(false);
}

bool OlBillPayMessageSetV1::SaveToTagBuff(TagBuff& body) {
  // This has to come before SaveElements, which writes the value. Date model 2 gives 0, while
  // models 0 and 1 give kWithdrawnWhenSent. A value already there is left as it is.
  if (!ValidateTag(kVarnDfltDaysWith)) {
    SetVarnDfltDaysWith(GetVarnDateModel() == kDaysWithDateModel ? 0 : kWithdrawnWhenSent);
  }
  return SaveMsgSetCore(*this, body, kBillPayCoreTag) && SaveElements(body, *this, kBillPayLayout);
}

void OlBillPayMessageSetV1::RestoreFromTagBuff(TagBuff& body) {
  RestoreMsgSetCore(*this, body, kBillPayCoreTag);
  RestoreElements(body, *this, kBillPayLayout);
}

void OlBillPayMessageSetV1::InitAsTemp() {
  MakeTempMsgSetCore(*this);
  AppendProcessingDayOff(OEDayOfWeek::kSaturday);
  AppendProcessingDayOff(OEDayOfWeek::kSunday);
  SetDaysWith(0);
  SetDefaultDaysToPay(4);
  SetProcessingEndTime(OETime::Parse("000000"));
  SetModelWindow(60);
  SetPostProcessingWindow(30);
  SetStatusViaMods(false);
  SetPaymentByAddress(true);
  SetPaymentByXfer(false);
  SetPaymentByPayeeId(true);
  SetCanAddPayee(true);
  SetHasExtendedPayment(false);
  SetCanModifyPayments(true);
  SetCanModifyModels(true);
  SetDifferentFirstPayment(false);
  SetDifferentLastPayment(false);
  SetVarnCanRecur(true);
  SetVarnJustOnePaymentAccount(false);
  // Set explicitly because SaveToTagBuff would otherwise put kWithdrawnWhenSent here, as date
  // model 0 is not kDaysWithDateModel.
  SetVarnDfltDaysWith(0);
  SetVarnDateModel(0);
}

bool OlCreditCardMessageSetV1::SaveToTagBuff(TagBuff& body) {
  return SaveMsgSetCore(*this, body, kCreditCardCoreTag) && SaveElements(body, *this, kCreditCardLayout);
}

void OlCreditCardMessageSetV1::RestoreFromTagBuff(TagBuff& body) {
  RestoreMsgSetCore(*this, body, kCreditCardCoreTag);
  RestoreElements(body, *this, kCreditCardLayout);
}

void OlCreditCardMessageSetV1::InitAsTemp() {
  MakeTempMsgSetCore(*this);
  SetClosingAvailable(false);
}

bool OlEMailMessageSetV1::SaveToTagBuff(TagBuff& body) {
  return SaveMsgSetCore(*this, body, kEMailCoreTag) && SaveElements(body, *this, kEMailLayout);
}

void OlEMailMessageSetV1::RestoreFromTagBuff(TagBuff& body) {
  RestoreMsgSetCore(*this, body, kEMailCoreTag);
  RestoreElements(body, *this, kEMailLayout);
}

void OlEMailMessageSetV1::InitAsTemp() {
  MakeTempMsgSetCore(*this);
  SetMailSupported(false);
  SetMimeSupported(false);
}

bool OlInterXferMessageSetV1::SaveToTagBuff(TagBuff& body) {
  SaveMsgSetCore(*this, body, InterXferTag::kCore);
  // The same transfer profile class serves the bank set, but there it lies under tag 1 and here
  // under tag 2.
  SaveSubProfile<OlXferProfile>(*this, body, InterXferTag::kXferProfile);
  return SaveElements(body, *this, kInterXferLayout);
}

void OlInterXferMessageSetV1::RestoreFromTagBuff(TagBuff& body) {
  RestoreMsgSetCore(*this, body, InterXferTag::kCore);
  RestoreSubProfile<OlXferProfile>(*this, body, InterXferTag::kXferProfile);
  RestoreElements(body, *this, kInterXferLayout);
}

bool OlInvStmtMsgSetV1::SaveToTagBuff(TagBuff& body) {
  return SaveMsgSetCore(*this, body, kInvestmentCoreTag) && SaveElements(body, *this, kInvestmentLayout);
}

void OlInvStmtMsgSetV1::RestoreFromTagBuff(TagBuff& body) {
  RestoreMsgSetCore(*this, body, kInvestmentCoreTag);
  RestoreElements(body, *this, kInvestmentLayout);
}

void OlInvStmtMsgSetV1::InitAsTemp() {
  MakeTempMsgSetCore(*this);
  SetTransactionDownload(true);
  SetOpenOrderDownload(false);
  SetPositionDownload(true);
  SetBalanceDownload(true);
}

bool OlSignUpMessageSetV1::SaveToTagBuff(TagBuff& body) {
  SaveMsgSetCore(*this, body, kSignUpCoreTag);
  for (const auto& [aggregate, element] : kEnrollments) {
    // The span covers a single element, so the value goes straight into the sign-up body and the
    // aggregate gets no item of its own.
    if (const OEDataObj* enrollment = ChildOf(aggregate)) SaveElements(body, *enrollment, {&element, 1});
  }
  return SaveElements(body, *this, kSignUpLayout);
}

void OlSignUpMessageSetV1::RestoreFromTagBuff(TagBuff& body) {
  RestoreMsgSetCore(*this, body, kSignUpCoreTag);
  for (const auto& [aggregate, element] : kEnrollments) {
    // The element's tag alone tells which way to enrol was stored: tag 3 brings back kWebEnroll
    // with its kUrl. The old aggregate is removed first so that AddChild does not leave two of a
    // kind.
    if (!body.Items().Find(element.tag)) continue;
    Remove(aggregate);
    RestoreElements(body, AddChild(aggregate), {&element, 1});
  }
  RestoreElements(body, *this, kSignUpLayout);
}

}  // namespace zentor
