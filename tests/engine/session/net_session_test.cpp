// One exchange and its recovery record, over a line that the test can break at will. Whole runs against the
// test bank are in tests/end_to_end.
#include "engine/session/sessions/net_session.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/host/app_file_class.h"
#include "engine/host/globals.h"
#include "engine/protocol/ofx/ofx_files.h"
#include "engine/queue/items/online_q_item_acct_info.h"
#include "engine/queue/recv_q.h"
#include "engine/queue/send_q.h"
#include "engine/session/pin_list.h"
#include "engine/session/recovery/error_recovery.h"
#include "engine/session/recovery/recovery_sessions.h"
#include "engine/store/accounts/zeb_bank.h"
#include "tests/support/branded_bank.h"
#include "tests/support/host_test.h"
#include "tests/support/recovery_record.h"
#include "tests/support/request_text.h"

namespace zentor {
namespace {

using testing::HasSubstr;

constexpr int kSignonAccepted = 0;
constexpr int kSignonRefused = 15500;

// Answers every post with a sign-on response, unless it is told to fail.
class Line final : public OENetAccess {
 public:
  void SetUserAgent(std::string_view) override {}
  void SetHostString(std::string_view) override {}
  void SetLogCallback(OELogCallback) override {}
  void SetSessionCallback(OESessionCallback) override {}
  OENetStatus Open() override { return OENetStatus::kOk; }
  OENetStatus Close() override { return OENetStatus::kOk; }
  std::unique_ptr<OENetRequest> NewRequest() override { return std::make_unique<Request>(*this); }
  void SetOpenParameter(uintptr_t) override {}
  uint32_t GetErrorDetail() const override { return 0; }

  OENetStatus status = OENetStatus::kOk;
  int signon_code = kSignonAccepted;
  std::function<void()> during_post = [] {};
  std::vector<std::string> posted;
  uint16_t timeout = 0;  // Of the last request.

 private:
  struct Request final : OENetRequest {
    explicit Request(Line& owner) : line(owner) {}
    void AddCertificateID(std::string_view) override {}
    void AddDistinguishedName(std::string_view) override {}
    bool PrepareTrustedRoots() override { return true; }
    bool PrepareServerCheck() override { return true; }
    void SetTimeout(uint16_t seconds) override { line.timeout = seconds; }
    void SetBypassCache(bool) override {}
    OENetStatus Post(std::string_view, const OEBuffer& body) override {
      line.posted.emplace_back(body.View());
      line.during_post();
      return line.status;
    }
    OENetStatus Get(std::string_view) override { return OENetStatus::kCannotMakeRequest; }
    void Cancel() override {}
    OENetStatus GetContentLength(uint32_t&) const override { return OENetStatus::kOk; }
    void ReadAnswer(OEBuffer& answer) const override {
      answer.Write(fmt::format(
          "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>{}"
          "<SEVERITY>INFO</STATUS><DTSERVER>20240101<LANGUAGE>ENG</SONRS></SIGNONMSGSRSV1>"
          "<EMAILMSGSRSV1></EMAILMSGSRSV1></OFX>",
          line.signon_code));
    }
    std::optional<std::string> GetAnswerHeader(std::string_view) const override { return std::nullopt; }

    Line& line;
  };
};

OlAccessInfo Credentials(std::string_view user, std::string_view pin, std::string_view new_pin = {}) {
  OlAccessInfo access;
  access.SetUserID(user);
  access.SetPin(pin);
  access.SetNewPin(new_pin);
  access.SetSignonRealm("MAIN");
  return access;
}

// Asks for the user's accounts, with file-based recovery.
class UserSession final : public NetSession {
 public:
  UserSession(BID bank, const OlAccessInfo& access, std::string_view url = "https://bank.example/ofx")
      : NetSession(bank, url, &access) {
    SetFileRecovery(true);
    SetSessionHandle(1);
    CreateSendQ().Add(std::make_unique<OnlineQItemAcctInfo>(access.GetUserID(), bank));
    CreateRecvQ();
    EXPECT_EQ(Init(nullptr), EBStatus::kOk);
  }
};

class Exchange : public HostTest {
 protected:
  EBStatus Send(BID bank, const OlAccessInfo& access, OENetStatus outcome) {
    m_line.status = outcome;
    const EBStatus status = UserSession(bank, access).Execute(m_line);
    m_line.status = OENetStatus::kOk;
    return status;
  }

  EBStatus Recover(const OlAccessInfo& access) {
    OfxRecoverySession session(m_bank, access);
    EBStatus status = session.Init(nullptr);
    if (status == EBStatus::kOk) status = session.Execute(m_line);
    return status == EBStatus::kOk ? session.ProcessResults() : status;
  }

  RECOVERY_STATUS RecoveryOf(BID bank) { return GetRecoveryInfoForBID(bank, m_info); }

  const BID m_bank = BrandedBank{}.Store();
  const OlAccessInfo m_alice = Credentials("alice", "secret1");
  Line m_line;
  RecoveryInfo m_info;
};

TEST_F(Exchange, KeepsTheRequestUnlessTheBankAnsweredOrCannotHaveSeenIt) {
  using enum OENetStatus;
  const struct {
    OENetStatus outcome;
    int status;
    bool kept;
  } cases[] = {{kOk, 0, false},
               {kCannotConnect, 244, false},
               {kCertificateWrongHost, 247, false},
               {kConnectionLost, 204, true},
               {kTimedOut, 210, true},
               {kAnswerIncomplete, 209, true},
               {kServerUnavailable, 205, true},
               {kCancelled, 1, true},
               {OENetStatus{11}, 202, true}};
  m_line.during_post = [&] { EXPECT_EQ(RecoveryOf(m_bank), RECOVERY_STATUS::kRecoverable); };
  for (const auto& c : cases) {
    EXPECT_EQ(ToNumber(Send(m_bank, m_alice, c.outcome)), c.status);
    EXPECT_EQ(RecoveryOf(m_bank) == RECOVERY_STATUS::kRecoverable, c.kept) << c.status;
    EXPECT_TRUE(ClearErrorRecovery("Harbor Bank"));
  }
}

TEST_F(Exchange, PostsNothingTwiceInsecurelyOrAfterAnAbort) {
  const OlAccessInfo anonymous = Credentials("", "");
  const struct {
    const OlAccessInfo& access;
    const char* url;
    EBStatus status;
  } refusals[] = {{m_alice, "http://bank.example/?https://", EBStatus::kInsecureUrl},
                  {anonymous, "http://bank.example/ofx", EBStatus::kInsecureUrl},
                  {m_alice, "https://alice:secret1@bank.example/ofx", EBStatus::kInsecureUrl},
                  {anonymous, "https://bank.example@evil.example/", EBStatus::kInsecureUrl},
                  {m_alice, "", EBStatus::kMissingUrl}};
  for (const auto& refusal : refusals) {
    EXPECT_EQ(UserSession(m_bank, refusal.access, refusal.url).Execute(m_line), refusal.status)
        << refusal.url;
  }
  UserSession aborted(m_bank, m_alice);
  aborted.Abort();
  EXPECT_EQ(aborted.Execute(m_line), EBStatus::kCancelled);
  EXPECT_TRUE(m_line.posted.empty());
  EXPECT_EQ(RecoveryOf(m_bank), RECOVERY_STATUS::kNothingToRecover);

  UserSession session(m_bank, m_alice, "HTTPS://bank.example/");
  EXPECT_EQ(session.Execute(m_line), EBStatus::kOk);
  EXPECT_EQ(session.Execute(m_line), EBStatus::kMissingObject);
  EXPECT_EQ(m_line.posted.size(), 1U);
}

TEST_F(Exchange, WaitsForAnAnswerAsLongAsTheProfileSaysButNeverForHours) {
  const std::pair<uint16_t, uint16_t> cases[] = {{0, 180}, {5, 5}, {600, 600}, {601, 600}, {65535, 600}};
  for (const auto& [asked, waited] : cases) {
    UserSession session(m_bank, m_alice);
    session.SetTimeout(asked);
    EXPECT_EQ(session.Execute(m_line), EBStatus::kOk);
    EXPECT_EQ(m_line.timeout, waited) << asked;
  }
}

TEST_F(Exchange, AnAbortThatComesTooLateLeavesTheAnswerToRecovery) {
  UserSession session(m_bank, m_alice);
  m_line.during_post = [&] { EXPECT_TRUE(session.Abort()); };
  EXPECT_EQ(session.Execute(m_line), EBStatus::kCancelled);
  EXPECT_EQ(RecoveryOf(m_bank), RECOVERY_STATUS::kRecoverable);
}

TEST_F(Exchange, PostsNothingThatCouldNotBeSaved) {
  std::filesystem::create_directory(
      Folder().PathOf(TheAppFileClass().GetOFXErrorRecoveryFileName(m_bank, "alice")));
  EXPECT_EQ(Send(m_bank, m_alice, OENetStatus::kOk), EBStatus::kCannotPrepareRequest);
  EXPECT_TRUE(m_line.posted.empty());
}

TEST_F(Exchange, RecoveryEndsOnlyWithAnAcceptedSignOn) {
  Send(m_bank, m_alice, OENetStatus::kTimedOut);

  m_line.signon_code = kSignonRefused;
  EXPECT_EQ(Recover(Credentials("alice", "mistyped")), EBStatus::kSignonInvalid);
  m_line.status = OENetStatus::kCannotConnect;
  EXPECT_EQ(Recover(m_alice), EBStatus::kServerUnreachable);
  ASSERT_EQ(RecoveryOf(m_bank), RECOVERY_STATUS::kRecoverable);

  m_line.signon_code = kSignonAccepted;
  m_line.status = OENetStatus::kOk;
  EXPECT_EQ(Recover(m_alice), EBStatus::kOk);
  EXPECT_THAT(m_line.posted.back(), HasSubstr("<USERPASS>secret1"));
  for (const char* id : {"NEWFILEUID:", "<TRNUID>"}) {
    EXPECT_EQ(ValueAfter(m_line.posted.back(), id), ValueAfter(m_line.posted.front(), id));
  }
  EXPECT_EQ(RecoveryOf(m_bank), RECOVERY_STATUS::kNothingToRecover);
  EXPECT_EQ(Recover(m_alice), EBStatus::kNoRecoveryRecord);

  Send(m_bank, m_alice, OENetStatus::kOk);
  EXPECT_EQ(ValueAfter(m_line.posted.back(), "OLDFILEUID:"),
            ValueAfter(m_line.posted.front(), "NEWFILEUID:"));
}

TEST_F(Exchange, AnInterruptedPinChangeNeedsTheNewPinAgain) {
  Send(m_bank, Credentials("alice", "secret1", "secret2"), OENetStatus::kTimedOut);
  ASSERT_EQ(RecoveryOf(m_bank), RECOVERY_STATUS::kRecoverable);
  EXPECT_TRUE(m_info.IsPinChangeInProgress());
  EXPECT_TRUE(PinListItem(m_bank, "alice", "MAIN", /*init=*/true).IsChangePinRequired());

  EXPECT_EQ(Recover(m_alice), EBStatus::kCannotWriteRequest);
  EXPECT_EQ(Recover(Credentials("alice", "secret1", "secret2")), EBStatus::kOk);
  EXPECT_THAT(m_line.posted.back(), HasSubstr("<NEWUSERPASS>secret2"));
}

TEST_F(Exchange, AFinishedBankOrUserDoesNotHideAnInterruptedOne) {
  const BID other = BrandedBank{.bid = BID{20002}, .name = "Quay Bank", .fid = "4322"}.Store();
  Send(m_bank, m_alice, OENetStatus::kOk);
  for (const char* user : {"adam", "bob", "carol", "zoe"}) {
    Send(other, Credentials(user, "1234"), user[0] == 'b' ? OENetStatus::kTimedOut : OENetStatus::kOk);
  }

  EXPECT_EQ(RecoveryOf(m_bank), RECOVERY_STATUS::kNothingToRecover);
  EXPECT_EQ(RecoveryOf(BID{777}), RECOVERY_STATUS::kUnknownBank);
  EXPECT_EQ(RecoveryOf(other), RECOVERY_STATUS::kRecoverable);
  m_info = {};
  EXPECT_EQ(RecoveryOf(kNoBID), RECOVERY_STATUS::kRecoverable);
  EXPECT_EQ(m_info.GetBankName(), "Quay Bank");
  EXPECT_EQ(m_info.GetUserID(), "bob");
  EXPECT_EQ(m_info.GetURL(), "https://bank.example/ofx");
  // Nobody is at the terminal, so the question gets its safe answer.
  const RecoveryDecision decision = RPXRecoveryDesired("", m_info);
  EXPECT_EQ(decision.status, RECOVERY_STATUS::kRecoverable);
  EXPECT_EQ(decision.action, USER_RECOVERY_ACTION::kDoNotRecover);

  OFXDeleteErrRecoveryFile(other, "bob");
  EXPECT_EQ(RecoveryOf(other), RECOVERY_STATUS::kUnrecoverable);
  Send(other, Credentials("zoe", "1234"), OENetStatus::kTimedOut);
  EXPECT_TRUE(ClearErrorRecovery("Quay Bank"));
  EXPECT_EQ(RecoveryOf(kNoBID), RECOVERY_STATUS::kNothingToRecover);
}

TEST_F(Exchange, ARecordOfTheOlderLayoutIsReadAndOnlyAStoredOneIsUpdated) {
  EXPECT_FALSE(ErrorRecovery(m_bank).ClearRecovery());

  TagBuff old_body;
  old_body.Write(0, int32_t{1'700'000'000});
  old_body.Write(1, int16_t{2});
  old_body.Write(3, "alice");
  old_body.Write(5, m_bank);
  old_body.Write(2, int16_t{103});
  ErrorRecovery converted;
  ASSERT_TRUE(converted.GetFromUnEncryptedTagBuff(old_body));
  ASSERT_TRUE(converted.Put());
  EXPECT_EQ(RecoveryOf(m_bank), RECOVERY_STATUS::kUnrecoverable);
  EXPECT_TRUE(m_info.IsBillPayInRecovery());
  EXPECT_FALSE(m_info.IsBankingInRecovery());

  EXPECT_TRUE(ErrorRecovery("Harbor Bank", "alice").ClearRecovery());
  ErrorRecovery stored(m_bank);
  ASSERT_TRUE(stored.Get(RECOVERY_READ_DESC::kByBank));
  EXPECT_TRUE(stored.IsFinished());
  EXPECT_EQ(stored.GetSessionTime(), 1'700'000'000);
}

TEST_F(Exchange, ARecordWhoseUserCannotBeReadIsGivenUpUnderItsOwnKey) {
  // Alice's record has no user, Bob's one that does not decrypt, and Dave's names Carol, who has her own.
  const auto interrupt_all = [this] {
    for (const char* user : {"alice", "bob", "carol", "dave"}) {
      Send(m_bank, Credentials(user, "secret1"), OENetStatus::kTimedOut);
    }
    DamageRecoveryUser(m_bank, "alice", "");
    DamageRecoveryUser(m_bank, "bob", "bm90IGEgY2lwaGVy");
    DamageRecoveryUser(m_bank, "dave", ZEBBank().EncryptPIIString("carol"));
  };

  // The host gives up the record that it was told about, and only that one.
  interrupt_all();
  int turns = 0;
  for (; RecoveryOf(m_bank) != RECOVERY_STATUS::kNothingToRecover && turns < 5; ++turns) {
    ErrorRecovery described(m_bank);
    ASSERT_TRUE(described.GetByKey(m_info.GetRecordKey()));
    ASSERT_TRUE(described.ClearRecovery());
  }
  EXPECT_EQ(turns, 4);

  interrupt_all();
  EXPECT_TRUE(ClearErrorRecovery("Harbor Bank"));
  EXPECT_EQ(RecoveryOf(m_bank), RECOVERY_STATUS::kNothingToRecover);
  EXPECT_THAT(ErrorRecovery::UnfinishedRecordKeys(m_bank), testing::IsEmpty());
}

}  // namespace
}  // namespace zentor
