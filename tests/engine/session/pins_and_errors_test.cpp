/*
 * Checks the bank's PIN rules, how a new PIN or an interrupted PIN change affects later entries,
 * and how a run's errors turn into summary lines and dialog text. The PIN tests first alter the
 * stored profile or save a transmission and only then build a PinListItem, whose answers must
 * reflect that earlier state. The error tests share one SessionError object, so their fixture
 * clears it before each test. Dialog text is read from the host fixture's error stream, which has
 * to be emptied between checks.
 */
#include <optional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/directory/profiles/ol_fi_info_list.h"
#include "engine/protocol/ofx/oe_send_buff.h"
#include "engine/queue/items/online_q_item_signon.h"
#include "engine/queue/online_summary.h"
#include "engine/session/error_text.h"
#include "engine/session/ofx/ofx_error_recovery.h"
#include "engine/session/pin_list.h"
#include "engine/session/session_error.h"
#include "engine/session/session_list.h"
#include "platform/ofx/objects/oe_profile.h"
#include "tests/support/branded_bank.h"
#include "tests/support/host_test.h"

namespace zentor {
namespace {

using testing::Contains;
using testing::HasSubstr;

class Pins : public HostTest {
 protected:
  // The bank allows 4 to 12 characters and no spaces.
  PinListItem EntryWithRules(OECharacterType type, bool special_allowed) {
    // This reference points into the profile held by the shared list, so the setters change what
    // an entry built afterwards finds there. Both values are set on each call, because those of
    // the previous case would otherwise stay in force.
    OESignOnInfo& rules =
        *OlFIInfoList::TheOlFIInfoList().GetProfileRs(m_bank)->GetSignOnInfoList()->GetSignOnInfo(0);
    rules.SetCharacterType(type);
    rules.SetSpecialAllowed(special_allowed);
    return {m_bank, "alice", "MAIN", /*init=*/true};
  }

  // Leaves bob's transmission unfinished, with a change of his PIN or without.
  void InterruptBob(bool pin_change) const {
    OlAccessInfo access;
    access.SetUserID("bob");
    access.SetPin("panda456");
    access.SetSignonRealm("MAIN");
    // The request and the recovery record below have to agree, so the same flag decides both the
    // new PIN sent here and the change marked as in progress there.
    if (pin_change) access.SetNewPin("koala321");
    OESendBuff writer;
    writer.SetFileUIDs("FILE-2", "FILE-1");
    OnlineQItemSignon signon(m_bank, kSessionTime, "https://ofx.harbor.example/ofx", &access,
                             SERVICE_TYPE::kBanking);
    // The order matters: the sign-on fills the writer, BuildRequest completes it, and only then is
    // there a transmission to save. The recovery session is begun last and never ended, which is
    // what leaves bob interrupted.
    ASSERT_EQ(signon.PrepareSendData(writer), EBStatus::kOk);
    ASSERT_EQ(writer.BuildRequest(), EBStatus::kOk);

    OfxErrorRecovery recovery(m_bank);
    recovery.SetUserID("bob");
    recovery.SetPinChangeInProgress(pin_change);
    ASSERT_TRUE(recovery.SaveTransmission(writer));
    ASSERT_TRUE(recovery.BeginRecoverySession(kSessionTime, &writer, /*upgrade=*/false));
  }

  static constexpr std::time_t kSessionTime = 1'700'000'000;
  // Stored by the member initializer, so the bank exists before SetUp or a test body runs, but
  // after the HostTest constructor.
  const BID m_bank = BrandedBank{}.Store();
};

TEST_F(Pins, AreCheckedAgainstTheBanksRules) {
  using enum OECharacterType;
  using enum PinValidateStatus;
  // Each PIN is meant to break one rule. "a12" has 3 characters and the long one 13, just outside
  // the limits of 4 and 12, while "ab 12" has a permitted length and fails on its space alone.
  // "ab1!" has both letters and digits, yet the forbidden character gets the same status as a
  // missing kind.
  const struct {
    OECharacterType type;
    bool special_allowed;
    const char* pin;
    PinValidateStatus expected;
  } cases[] = {
      {kAlphaAndNumeric, false, "ab12", kValid},
      {kAlphaAndNumeric, false, "", kEmpty},
      {kAlphaAndNumeric, false, "a12", kTooShort},
      {kAlphaAndNumeric, false, "abcdef1234567", kTooLong},
      {kAlphaAndNumeric, false, "ab 12", kSpaceNotAllowed},
      {kAlphaAndNumeric, false, "abcd", kLettersAndDigitsRequired},
      {kAlphaAndNumeric, false, "1234", kLettersAndDigitsRequired},
      {kAlphaAndNumeric, false, "ab1!", kLettersAndDigitsRequired},
      {kNumericOnly, false, "123a", kDigitsOnly},
      {kNumericOnly, true, "123#", kValid},
      {kAlphaOnly, false, "abc1", kLettersOnly},
      {kAlphaOrNumeric, false, "ab!1", kLettersOrDigitsOnly},
      {kAlphaOrNumeric, true, "ab!1", kValid},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EntryWithRules(c.type, c.special_allowed).ValidatePin(c.pin), c.expected) << c.pin;
  }
}

TEST_F(Pins, FallBackWhenTheProfileLacksTheRealmOrIsMissing) {
  // The bank is known but the realm is not, so the entry falls back to the realm TEMPREALM, with a
  // limit of 10 characters and no PIN change.
  const PinListItem unknown_realm(m_bank, "alice", "ELSEWHERE", /*init=*/true);
  EXPECT_TRUE(unknown_realm.MatchesSignonRealm("TEMPREALM"));
  EXPECT_EQ(unknown_realm.GetMaxPassword(), 10U);
  EXPECT_FALSE(unknown_realm.IsChangePinAllowed());

  const PinListItem no_profile(BID{777}, "alice", "MAIN", /*init=*/true);
  EXPECT_EQ(no_profile.GetMaxPassword(), 32U);
  // Without a profile there are no rules to break: this PIN is shorter than 4 characters and
  // contains a space, and still passes.
  EXPECT_EQ(no_profile.ValidatePin("! "), PinValidateStatus::kValid);
  EXPECT_TRUE(no_profile.IsChangePinRequired());
}

TEST_F(Pins, ARequiredChangeIsRememberedForThatUserOnly) {
  // The entry is a temporary that is gone after this statement, so the next one can learn of the
  // required change only from what was kept outside it.
  PinListItem(m_bank, "alice", "MAIN", /*init=*/true).SetPinStatus(true);
  EXPECT_TRUE(PinListItem(m_bank, "alice", "MAIN", /*init=*/true).IsChangePinRequired());
  EXPECT_FALSE(PinListItem(m_bank, "bob", "MAIN", /*init=*/true).IsChangePinRequired());
}

TEST(SessionListTest, AnAcceptedPinReachesEveryItemOfThatUserAndRealm) {
  SessionList list;
  for (const auto& [user, realm] : {std::pair{"alice", "A"}, {"bob", "A"}, {"alice", "B"}, {"alice", "A"}}) {
    OlAccessInfo& access = list.Add({}).access;
    access.SetUserID(user);
    access.SetSignonRealm(realm);
    access.SetPin("old");
  }
  // Only the first item holds a new PIN, and its own access is also the argument below, so the
  // source is itself one of the items to update.
  list.GetAt(0)->access.SetNewPin("new");

  list.ApplyNewPin(list.GetAt(0)->access);

  std::string pins;
  for (const SessionItem& item : list) {
    pins += item.access.GetPin().Str() + item.access.GetNewPin().Str() + " ";
  }
  // Items 0 and 3 share alice and realm A and take the new PIN. The other two differ in user or
  // realm and keep the old one. The first reads "new" and not "newnew", so its pending PIN was
  // cleared once applied.
  EXPECT_EQ(pins, "new old old new ");
  EXPECT_THAT(list.GetUserIDs(), testing::ElementsAre("alice", "bob"));
}

TEST(ServerErrorText, MarkedPartsAmendOrReplaceOurMessage) {
  const std::pair<const char*, const char*> cases[] = {
      {"~iCall us.", "Failed. Call us."},
      {"x~IOne. ~Xno~ITwo.", "Failed. One. Two."},
      {"~iAside~UOnly this.", "Only this."},
      {"~UEnds in a mark~", "Ends in a mark"},
      {"~", "Failed. "},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(SplitServerErrorText(text).value().ApplyTo("Failed. "), expected);
  }
  EXPECT_FALSE(SplitServerErrorText("No marks"));
}

// The request is sent again as it was, so its PIN change or its lack of one binds its own user only.
TEST_F(Pins, AnInterruptedRequestDecidesThePinChangeOfItsOwnUserOnly) {
  // The second pass uses the same bank and user, so it also requires the later transmission to
  // displace the change left by the first.
  for (const bool pin_change : {true, false}) {
    SCOPED_TRACE(pin_change ? "with a PIN change" : "without");
    InterruptBob(pin_change);
    const PinListItem bob(m_bank, "bob", "MAIN", /*init=*/true);
    EXPECT_EQ(bob.IsChangePinRequired(), pin_change);
    EXPECT_EQ(bob.IsChangePinAllowed(), pin_change);
    // Alice is the control: the bank itself permits a change, so a refusal for bob comes from his
    // own transmission.
    const PinListItem alice(m_bank, "alice", "MAIN", /*init=*/true);
    EXPECT_FALSE(alice.IsChangePinRequired());
    EXPECT_TRUE(alice.IsChangePinAllowed());
  }
}

class RunErrors : public HostTest {
 protected:
  RunErrors() {
    // The object outlives each test, so errors left by an earlier one would appear in the next
    // summary. The bank's text is cleared by a call of its own.
    m_errors.Reset();
    m_errors.ClearLastOnlineErrorString();
  }

  std::vector<std::string> SummaryLines() {
    OnlineSummary summary;
    m_errors.AddErrorsToSummary(summary);
    return summary.Errors().GetLines();
  }

  SessionError& m_errors = SessionError::TheSessionError();
};

TEST_F(RunErrors, ProcessingOneSessionDoesNotHideAnothersFailedSend) {
  m_errors.AddSendResult(EBStatus::kOk, 1);
  m_errors.AddSendResult(EBStatus::kTimedOut, 2);
  // Session 1's success is reported last on purpose: the timeout of session 2 must remain the
  // general error. Session 3 never reported, and gets kMissingObject rather than success.
  m_errors.AddProcessResult(EBStatus::kOk, 1);
  m_errors.SetUserSessionsFailed();

  EXPECT_EQ(m_errors.GetGeneralError(), EBStatus::kTimedOut);
  EXPECT_EQ(m_errors.GetSendStatus(3), EBStatus::kMissingObject);
  EXPECT_THAT(SummaryLines(), Contains(HasSubstr("did not answer in time")));
  EXPECT_THAT(SummaryLines(), Contains(HasSubstr("The rest were not sent: `zentor online` sends them.")));
}

TEST_F(RunErrors, AGeneralErrorQuotesTheBankByName) {
  EXPECT_TRUE(SummaryLines().empty());
  m_errors.SetGeneralError(EBStatus::kBankGeneralError, BrandedBank{}.Store());
  // The percent signs must come through unchanged, which shows that the bank's text is not used as
  // a format string.
  m_errors.SetLastOnlineErrorString("Closed for %s and %%1", /*complete=*/false);
  EXPECT_THAT(SummaryLines(), testing::IsSupersetOf({"Message from Harbor Bank:", "Closed for %s and %%1"}));
}

TEST_F(RunErrors, AStatusWithoutAMessageShowsNothingOrTheGeneralText) {
  EXPECT_EQ(GetFullStatusText(EBStatus::kCancelled), "");
  EXPECT_THAT(BuildOnlineErrorText(EBStatus::kCancelled), HasSubstr("(error 1)"));
  EXPECT_THAT(GetFullStatusText(EBStatus::kNoRecoveryRecord), HasSubstr("(error 91)"));
}

TEST_F(RunErrors, TheDialogsShowOurTextTheBanksOrNothing) {
  using testing::AllOf;
  using testing::Not;
  using enum EBStatus;
  const BID bank = BrandedBank{}.Store();
  // Takes the text and empties the stream, so each check sees only what was shown since the
  // previous one.
  const auto shown = [this] {
    std::string text = errors.str();
    errors.str("");
    return text;
  };
  const auto ours = HasSubstr("did not answer in time");

  ShowErrorDialog(kCancelled);
  ShowSummaryErrorDialog(kCancelled, "No marks");
  EXPECT_EQ(shown(), "");
  ShowErrorDialog(kTimedOut);
  EXPECT_THAT(shown(), AllOf(ours, HasSubstr("(status 210)")));

  ShowErrorDialog(bank, kTimedOut, "Back at %s");
  EXPECT_THAT(shown(), AllOf(ours, HasSubstr("Message from Harbor Bank:\n\nBack at %s")));
  // No bank has this BID, so the heading falls back to "your bank".
  ShowErrorDialog(BID{777}, kTimedOut, "Back soon");
  EXPECT_THAT(shown(), HasSubstr("Message from your bank:\n\nBack soon"));
  // A notice, and so without the status number that an error gets.
  ShowErrorDialog(bank, kUnsupportedVersion, "");
  EXPECT_THAT(shown(), AllOf(Not(""), Not(HasSubstr("(status")), Not(HasSubstr("Message from"))));

  ShowSummaryErrorDialog(kTimedOut, "~UCall us.");
  EXPECT_THAT(shown(), AllOf(Not(ours), HasSubstr("Call us.")));
  // With kServerTextOnly the text is not split, so even its mark is shown as it stands.
  ShowSummaryErrorDialog(kServerTextOnly, "As ~Iit stands");
  EXPECT_THAT(shown(), HasSubstr("As ~Iit stands"));
}

}  // namespace
}  // namespace zentor
