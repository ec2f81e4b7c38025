// Setting up accounts, downloading and changing PINs, and what a user is told when that fails.
#include "tests/support/online_test.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>

#include "engine/core/ol_file.h"

namespace zentor {
namespace {

using testing::_;
using testing::AllOf;
using testing::Contains;
using testing::ContainsRegex;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing::SizeIs;

constexpr size_t kTransactionsInHistory = 11;

class Online : public OnlineTest {
 protected:
  std::vector<std::vector<std::string>> Transactions() const { return Do({"transaction", "list"}).Rows(); }

  static std::string StatementStart(const std::string& request) {
    const size_t start = request.find("<INCTRAN>");
    return ValueAfter(request.substr(start, request.find("</INCTRAN>") - start), "<DTSTART>");
  }

  void ExpectInNoFile(std::string_view pin) const {
    for (const auto& entry : std::filesystem::directory_iterator(m_client.Folder().Path())) {
      std::string content = m_client.Folder().Read(entry.path().filename().string());
      EXPECT_EQ(content.find(pin), std::string::npos) << entry.path();
      ScrambleBytes({reinterpret_cast<uint8_t*>(content.data()), content.size()});
      EXPECT_EQ(content.find(pin), std::string::npos) << "scrambled in " << entry.path();
    }
  }
};

TEST_F(Online, DownloadsTheHistoryOnceAndThenOnlyWhatIsNew) {
  SetUpAccounts();
  EXPECT_THAT(Do({"online"}).out, HasSubstr("Checking at Test Bank: 6 new"));

  EXPECT_THAT(
      Do({"account", "list"}).Rows(),
      ElementsAre(ElementsAre("1", kBankName, "checking", "1000001", "5916.63", HasSubstr("bill")),
                  ElementsAre("2", kBankName, "savings", "1000002", "12012.50", Not(HasSubstr("bill"))),
                  ElementsAre("3", kBankName, "credit-card", "4000000001000003", "-69.99", _)));
  EXPECT_THAT(Transactions(), AllOf(SizeIs(kTransactionsInHistory),
                                    Contains(ElementsAre("1", _, "-4.75", "T1005", "Café Olé", "", "new"))));
  const std::string first = RequestsWith("<STMTRQ>").back();
  EXPECT_EQ(StatementStart(first), "");
  EXPECT_THAT(first, AllOf(HasSubstr("<STMTENDRQ>"), HasSubstr("<CCSTMTENDRQ>")));
  const std::string log = Do({"log", "ofx"}).out;
  const std::string last_end = ValueAfter(log.substr(log.find("<BANKTRANLIST>")), "<DTEND>");

  m_bank.Order("advance 1");
  m_bank.Order("post 1000002 -20.00 Withdrawal");
  Do({"online", kBankName});
  EXPECT_THAT(Transactions(), SizeIs(kTransactionsInHistory + 1));
  EXPECT_EQ(StatementStart(RequestsWith("<STMTRQ>").back()).substr(0, 8), last_end.substr(0, 8));
}

TEST_F(Online, ServesAnAccountThatWasNamedAndABankThatWantsAClientId) {
  m_bank.Order("profile client-uid Y");
  Do({"bank", "add", kBankName, "--url", m_bank.Url()});
  Do({"account", "add", "--bank", kBankName, "--user", "alice", "--routing", "123456780", "--number",
      "1000002", "--type", "savings"});
  Do({"online"});
  EXPECT_THAT(Transactions(), SizeIs(2));
  EXPECT_THAT(ValueAfter(m_bank.Requests().back(), "<CLIENTUID>"), SizeIs(32));

  Do({"account", "add", "--bank", kBankName, "--user", "alice", "--routing", "123456780", "--number", "999",
      "--type", "checking"});
  EXPECT_THAT(Fail({"online"}), HasSubstr("does not recognise Checking at Test Bank (account number 999)"));
  EXPECT_EQ(
      m_client.Run({"account", "add", "--bank", kBankName, "--user", "alice", "--number", "1"}).exit_code, 2);
}

TEST_F(Online, ServesABankFromTheBrandingServer) {
  m_client.Folder().Write("settings.ini", "[servers]\nbranding = " + m_bank.Server() + "\n");
  m_bank.Order("brand name Branded");
  Do({"bank", "add", "--bid", "9500"});
  Do({"account", "add", "--bank", "Branded", "--user", "alice"});
  Do({"online"});
  EXPECT_THAT(Transactions(), SizeIs(kTransactionsInHistory));
}

TEST_F(Online, ServesTwoUsersAndChangesThePinOfEach) {
  m_bank.Order("user bob panda456");
  SetUpAccounts();
  Do({"account", "add", "--bank", kBankName, "--user", "bob"}, "panda456\n");

  Do({"online", "--change-pin"}, "tiger123\nlion7890\npanda456\nkoala321\n");
  EXPECT_THAT(Transactions(), SizeIs(2 * kTransactionsInHistory));
  EXPECT_THAT(RequestsWith("<PINCHRQ>"), SizeIs(2));
  EXPECT_THAT(RequestsWith("<PMTSYNCRQ>"), SizeIs(2));

  Do({"online"}, "lion7890\nkoala321\n");
  EXPECT_THAT(Fail({"online"}, "lion7890\npanda456\n"), HasSubstr("(status 332)"));
  for (const char* pin : {"tiger123", "lion7890", "panda456", "koala321"}) ExpectInNoFile(pin);
}

// The bank gives its cookie in the first sign-on answer of a run alone, and wants it back in every later
// sign-on of the run.
TEST_F(Online, EchoesTheBanksSessionCookieInEveryLaterSignOnOfTheCommand) {
  constexpr std::string_view kPins = "tiger123\npanda456\n";
  m_bank.Order("user bob panda456");
  SetUpAccounts();
  Do({"account", "add", "--bank", kBankName, "--user", "bob"}, "panda456\n");
  AddPayee();
  Do({"payment", "add", "--from", kChecking, "--payee", "Gas Co", "--amount", "1.00"});
  const size_t before = RequestsWith("<SONRQ>").size();
  m_bank.Order("session-cookie crumb-7");
  Do({"online"}, kPins);
  const std::vector<std::string> requests = RequestsWith("<SONRQ>");
  ASSERT_GE(requests.size(), before + 3);
  EXPECT_THAT(requests[before], Not(HasSubstr("<SESSCOOKIE>")));
  for (size_t i = before + 1; i < requests.size(); ++i) {
    EXPECT_THAT(requests[i], HasSubstr("<SESSCOOKIE>crumb-7")) << "request " << i;
  }
  EXPECT_THAT(m_bank.Payments(), SizeIs(1));

  // A later command may still send it once; the bank's answer without one ends it.
  Do({"online"}, kPins);
  EXPECT_THAT(RequestsWith("<SONRQ>").back(), Not(HasSubstr("<SESSCOOKIE>")));
}

TEST_F(Online, KeepsTheOldPinWhenTheNewOneIsRefused) {
  SetUpAccounts();
  const size_t requests = m_bank.Requests().size();
  EXPECT_THAT(Fail({"online", "--change-pin"}, "tiger123\nabc\n"), HasSubstr("at least 4 characters"));
  EXPECT_THAT(Fail({"online"}, ""), HasSubstr("No PIN was given"));
  EXPECT_THAT(m_bank.Requests(), SizeIs(requests));

  m_bank.Order("refuse PINCHRQ 15503 \"Too easy to guess\"");
  EXPECT_THAT(Fail({"online", "--change-pin"}, "tiger123\n1234\n"), HasSubstr("Too easy to guess"));
  Do({"online"});
}

TEST_F(Online, HasTheFirstPinChangedWhereTheBankInsists) {
  m_bank.Order("profile change-pin-first Y");
  Do({"bank", "add", kBankName, "--url", m_bank.Url()});
  m_bank.Order("fault drop-before PINCHRQ");
  const std::vector<std::string> add{"account", "add", "--bank", kBankName, "--user", "alice"};
  EXPECT_THAT(Fail(add, "tiger123\nlion7890\n"), HasSubstr("has not confirmed the new PIN"));
  Do(add, "tiger123\nlion7890\n");
  Do({"online"}, "lion7890\n");
}

TEST_F(Online, ExplainsEachFailureOfTheLineAndLosesNothing) {
  m_bank.Order("profile timeout 5");
  SetUpAccounts();
  EXPECT_THAT(Fail({"online"}, "mistyped\n"),
              AllOf(HasSubstr("user ID or password"), HasSubstr("(status 332)")));

  const std::pair<std::string, const char*> faults[] = {
      {"stall-before", "(status 210)"}, {"http-500", "(status 205)"},   {"html", "(status 221)"},
      {"cut", "(status 209)"},          {"drop-after", "(status 209)"},
  };
  for (const auto& [fault, status] : faults) {
    m_bank.Order("fault " + fault + " STMTRQ");
    EXPECT_THAT(Fail({"online"}), AllOf(HasSubstr(status), HasSubstr(" again"))) << fault;
    ExpectInNoFile("tiger123");
  }
  EXPECT_THAT(Transactions(), SizeIs(0));
  Do({"online"});
  EXPECT_THAT(Transactions(), SizeIs(kTransactionsInHistory));
  EXPECT_THAT(Do({"log", "connection"}).out, HasSubstr("HTTP status 500"));
}

TEST_F(Online, FailsWhenTheAnswerPassesOverAStatementOrAMessage) {
  SetUpAccounts();
  m_bank.Order("omit CCSTMTRQ");
  EXPECT_THAT(Fail({"online"}), HasSubstr("no statement for Credit Card"));

  Do({"mail", "send", "--account", kChecking, "--subject", "Fees", "--body", "Why?"});
  m_bank.Order("omit BANKMAILRQ");
  EXPECT_THAT(Fail({"online"}), HasSubstr("not confirmed message 1"));
  Do({"online"});
  EXPECT_THAT(Transactions(), SizeIs(kTransactionsInHistory));
}

TEST_F(Online, SendsNoPinToAServerThatItCannotTrust) {
  const TestBankProcess impostor({"--wrong-host"});
  SetUpAccounts();
  m_client.Trust(impostor);
  const size_t requests = m_bank.Requests().size();
  EXPECT_THAT(Fail({"online"}), HasSubstr("nothing was sent"));
  EXPECT_THAT(ZentorClient().Run({"bank", "add", kBankName, "--url", m_bank.Url()}).err,
              HasSubstr("(status 245)"));
  EXPECT_THAT(m_bank.Requests(), SizeIs(requests));

  const std::pair<std::string, const char*> servers[] = {
      {impostor.Url(), "(status 247)"},
      {"https://127.0.0.1:1/ofx", "(status 244)"},
      {"http://" + m_bank.Server() + "/ofx", "(status 233)"},
  };
  for (const auto& [url, status] : servers) {
    m_bank.Order("profile url " + url);
    ZentorClient client;
    client.Trust(m_bank);
    ProcessResult result = client.Run({"bank", "add", kBankName, "--url", m_bank.Url()});
    if (result.exit_code == 0) {
      client.Trust(impostor);
      result = client.Run({"account", "add", "--bank", kBankName, "--user", "alice"}, kPin);
    }
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_THAT(result.err, HasSubstr(status));
  }
  EXPECT_THAT(impostor.Requests(), SizeIs(0));
}

// A core file taken in the middle of a run, on SIGQUIT or a crash, would hold the PIN.
TEST_F(Online, WritesNoCoreFileOnceItHasThePin) {
  SetUpAccounts();
  m_bank.Order("fault stall-before STMTRQ");
  Process run(m_client.CommandLine({"online"}), kPin);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (RequestsWith("<STMTRQ>").empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_THAT(RequestsWith("<STMTRQ>"), SizeIs(1));

  std::ostringstream limits;
  limits << std::ifstream("/proc/" + std::to_string(run.Id()) + "/limits").rdbuf();
  EXPECT_THAT(limits.str(), ContainsRegex("Max core file size +0 +0 "));
  run.Signal(SIGKILL);
}

TEST_F(Online, SendsNothingOverOldOrWeakTls) {
  for (const char* offer : {"tls1.0", "tls1.1", "no-forward-secrecy", "null-cipher"}) {
    const TestBankProcess weak({"--tls", offer});
    ZentorClient client;
    client.Trust(weak);
    const ProcessResult result = client.Run({"bank", "add", kBankName, "--url", weak.Url()});
    EXPECT_EQ(result.exit_code, 1) << offer;
    EXPECT_THAT(result.err, HasSubstr("(status 248)")) << offer;
    EXPECT_THAT(weak.Requests(), SizeIs(0)) << offer;
  }
}

TEST_F(Online, DoesNotFollowARedirectWithThePin) {
  SetUpAccounts();
  m_bank.Order("fault redirect STMTRQ");
  EXPECT_THAT(Fail({"online"}), HasSubstr("(status 207)"));
  EXPECT_THAT(RequestsWith("<STMTRQ>"), SizeIs(1));

  // Whoever redirected it has seen the request, so it is kept.
  EXPECT_THAT(Do({"online"}).err, HasSubstr("was interrupted"));
  EXPECT_THAT(Transactions(), SizeIs(kTransactionsInHistory));
}

TEST_F(Online, OneAccountsErrorLeavesTheRestOfTheAnswerToBeUsed) {
  SetUpAccounts();
  AddPayee();
  Do({"account", "add", "--bank", kBankName, "--user", "alice", "--routing", "123456780", "--number", "999",
      "--type", "checking"});

  for (const bool recovered : {false, true}) {
    SCOPED_TRACE(recovered ? "recovered" : "first attempt");
    Do({"payment", "add", "--from", kChecking, "--payee", "Gas Co", "--amount",
        recovered ? "56.78" : "12.34"});
    Do({"transfer", "add", "--from", kChecking, "--to", kSavings, "--amount", "5.00"});
    if (recovered) {
      m_bank.Order("fault drop-after PMTRQ");
      Fail({"online"});
    }
    const ProcessResult run = m_client.Run({"online"}, kPin);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_THAT(run.out,
                AllOf(HasSubstr("accepted this payment"), HasSubstr(recovered ? "56.78" : "12.34"),
                      HasSubstr("Checking at Test Bank: "), HasSubstr("Credit Card at Test Bank: ")));
    // The transfer's answer comes after the error, in a synchronisation.
    EXPECT_THAT(run.err, AllOf(HasSubstr("account number 999"), Not(HasSubstr("may have carried out"))));
  }
  EXPECT_THAT(Do({"payment", "list"}).Rows(),
              ElementsAre(ElementsAre("1", _, _, "12.34", _, "accepted", "P1"),
                          ElementsAre("2", _, _, "56.78", _, "accepted", "P2")));
  EXPECT_THAT(Do({"transfer", "list"}).Rows(), Each(Contains("accepted")));
  EXPECT_THAT(m_bank.Payments(), SizeIs(2));
  EXPECT_THAT(m_bank.Transfers(), SizeIs(2));
  // Each transfer is booked on both accounts.
  EXPECT_THAT(Do({"transaction", "list"}).Rows(), SizeIs(kTransactionsInHistory + 4));
}

// A closed terminal and a kill end the run as Ctrl-C does.
TEST_F(Online, CtrlCEndsAStalledExchangeAndTheNextRunFinishesIt) {
  SetUpAccounts();
  for (const int signal : {SIGINT, SIGHUP, SIGTERM}) {
    const size_t asked = RequestsWith("<STMTRQ>").size();
    m_bank.Order("fault stall-after STMTRQ");
    Process online(m_client.CommandLine({"online"}), kPin);
    while (RequestsWith("<STMTRQ>").size() == asked) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    online.Signal(signal);

    const ProcessResult cancelled = online.Wait();
    EXPECT_EQ(cancelled.exit_code, 128 + signal);
    EXPECT_THAT(cancelled.err, HasSubstr("Cancelled"));
    EXPECT_THAT(Do({"online"}).err, HasSubstr("was interrupted"));
    EXPECT_THAT(Transactions(), SizeIs(kTransactionsInHistory));
  }
}

}  // namespace
}  // namespace zentor
