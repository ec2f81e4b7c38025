/*
 * Holds the settings that the bank announces about itself, changes them by order, and writes them
 * out as an OFX profile. Write builds one entry for each message set through AddSet, lets the
 * Describe functions add what is particular to a service, and ends with the sign-on rules and the
 * bank's address. Change moves the profile's date on, and that date is how a client can tell that
 * its copy is old.
 */
#include "testbank/ofx/profile.h"

#include <initializer_list>
#include <utility>

namespace zentor::testbank {
namespace {

using enum OETagID;

// Named in each message set and again in the sign-on rules; the two must agree, since the realm is
// what ties a set to its rules.
constexpr std::string_view kRealm = "MAIN";

void SetAll(OEDataObj& object, std::initializer_list<OETagID> tags, const OEValue& value) {
  for (OETagID tag : tags) object.Set(tag, value);
}

// Gives the version aggregate rather than the core, so that the caller can add the service's own
// elements beside the core.
OEDataObj& AddSet(const Profile& profile, OEDataObj& list, OETagID set_tag, OETagID version_tag) {
  OEDataObj& version = list.AddChild(set_tag).AddChild(version_tag);
  OEDataObj& core = version.AddChild(kMsgSetCore);
  core.Set(kVer, 1)
      .Set(kUrl, profile.url)
      .Set(kOfxSec, "NONE")
      .Set(kTranspSec, "Y")
      .Set(kSignOnRealm, kRealm);
  core.Set(kLanguage, "ENG")
      .Set(kSyncMode, profile.sync)
      .Set(kRespFileEr, profile.recovery)
      .Set(kSpName, profile.provider)
      .Set(kVarnTimeout, profile.timeout);
  return version;
}

void SetProcessingDays(OEDataObj& service) {
  // Two elements with the same tag, hence Add for both days.
  service.Add(kProcDaysOff, "SATURDAY").Add(kProcDaysOff, "SUNDAY").Set(kProcEndTm, "170000");
  SetAll(service, {kModelWnd, kDaysWith}, 0);
}

void DescribeSignUp(OEDataObj& sign_up) {
  sign_up.AddChild(kOtherEnroll).Set(kMessage, "Ask at the counter.");
  sign_up.Set(kChgUserInfo, "N").Set(kAvailAccts, "Y").Set(kClientActReq, "N");
}

void DescribeBanking(OEDataObj& banking) {
  // AddChild gives the new child, so the two elements after it go into EMAILPROF and not into the
  // banking set.
  banking.Set(kClosingAvail, "Y").AddChild(kEmailProf).Set(kCanEmail, "Y").Set(kCanNotify, "N");
  OEDataObj& transfers = banking.AddChild(kXferProf).Set(kDfltDaysToPay, 0);
  SetProcessingDays(transfers);
  // Agrees with Ledger::Transfer, which posts on the same day and keeps no schedule.
  SetAll(transfers, {kCanSched, kCanRecur, kCanModXfers, kCanModMdls}, "N");
}

void DescribeBillPay(OEDataObj& bill_pay) {
  SetProcessingDays(bill_pay);
  bill_pay.Set(kXferDaysWith, 0).Set(kPostProcWnd, 30);
  SetAll(bill_pay, {kDfltDaysToPay, kXferDfltDaysToPay}, Profile::kDaysToPay);
  SetAll(bill_pay, {kStsViaMods, kPmtByAddr, kPmtByPayeeId, kCanAddPayee, kCanModPmts}, "Y");
  SetAll(bill_pay, {kPmtByXfer, kHasExtdPmt, kCanModMdls, kDiffFirstPmt, kDiffLastPmt}, "N");
}

}  // namespace

bool Profile::Change(const Order& order) {
  // What a key takes: one of the words, a number, or any text.
  enum class Takes { kText, kSyncMode, kYesOrNo, kSeconds };
  // Each row ties a key to the member that it sets, so a new text setting needs only a row here
  // and its use in Write.
  static constexpr struct {
    std::string_view key;
    std::string Profile::*field;
    Takes takes;
  } kKeys[] = {
      {"url", &Profile::url, Takes::kText},
      {"sync", &Profile::sync, Takes::kSyncMode},
      {"recovery", &Profile::recovery, Takes::kYesOrNo},
      {"change-pin-first", &Profile::change_pin_first, Takes::kYesOrNo},
      {"client-uid", &Profile::client_uid, Takes::kYesOrNo},
      {"timeout", &Profile::timeout, Takes::kSeconds},
      {"provider", &Profile::provider, Takes::kText},
      {"bill-pay-provider", &Profile::bill_pay_provider, Takes::kText},
  };
  const std::string value = order.Argument(1);
  for (const auto& [key, field, takes] : kKeys) {
    if (key != order.Argument(0)) continue;
    if (takes == Takes::kSyncMode && value != "FULL" && value != "LITE")
      return order.Refuse(1, "FULL or LITE");
    if (takes == Takes::kYesOrNo && value != "Y" && value != "N") return order.Refuse(1, "Y or N");
    // The number is only checked; the field keeps the text as it was given.
    if (takes == Takes::kSeconds && !order.Number(1, 0)) return false;
    this->*field = value;
    // Each accepted change counts as a day, even one that sets the same value again, so two
    // changes move the date by two days. A refused value returns before this and leaves both field
    // and date alone.
    updated = updated.PlusDays(1);
    return true;
  }
  return false;
}

void Profile::Write(OEDataObj& response) const {
  OEDataObj& sets = response.AddChild(kMsgSetList);
  AddSet(*this, sets, kSignOnMsgSet, kSignOnMsgSetV1);
  AddSet(*this, sets, kProfMsgSet, kProfMsgSetV1);
  DescribeSignUp(AddSet(*this, sets, kSignUpMsgSet, kSignUpMsgSetV1));
  DescribeBanking(AddSet(*this, sets, kBankMsgSet, kBankMsgSetV1));
  AddSet(*this, sets, kCreditCardMsgSet, kCreditCardMsgSetV1).Set(kClosingAvail, "Y");
  OEDataObj& bill_pay = AddSet(*this, sets, kBillPayMsgSet, kBillPayMsgSetV1);
  // AddSet has already written the common provider name; this replaces it for bill payment alone,
  // and an empty name leaves the common one.
  if (!bill_pay_provider.empty()) bill_pay.ChildOf(kMsgSetCore)->Set(kSpName, bill_pay_provider);
  DescribeBillPay(bill_pay);
  AddSet(*this, sets, kEmailMsgSet, kEmailMsgSetV1).Set(kMailSup, "Y").Set(kGetMimeSup, "N");

  OEDataObj& realm = response.AddChild(kSignOnInfoList).AddChild(kSignOnInfo);
  realm.Set(kSignOnRealm, kRealm)
      .Set(kMin, 4)
      .Set(kMax, 32)
      .Set(kCharType, "ALPHAORNUMERIC")
      .Set(kSpaces, "N");
  // The CLIENTUID rule announced here is the one that OfxBank::SignOn holds users to.
  realm.Set(kChgPinFirst, change_pin_first).Set(kClientUidReq, client_uid);
  SetAll(realm, {kCaseSen, kSpecial, kPinCh}, "Y");

  // The same date goes out in each successful sign-on response, so a client can compare it with
  // that of the profile it holds.
  response.Set(kDtProfUp, updated).Set(kFiName, "Zentor Test Bank").Set(kAddr1, "1 Loopback Lane");
  response.Set(kCity, "Springfield").Set(kState, "OR").Set(kPostalCode, "97477").Set(kCountry, "USA");
}

}  // namespace zentor::testbank
