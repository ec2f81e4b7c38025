// Setting up accounts, downloading and changing PINs, and what a user is told when that fails.
#include "tests/support/online_test.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>

#include "engine/core/ol_file.h"
#include "platform/os/text.h"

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

// What a bank sends back may repeat the request, or quote a PIN or the new PIN in a message, for any user, in
// any form in which a bank writes text. Whatever quotes a secret is blanked whole in every output; with a PIN
// of digits, nothing else is blanked that holds the same digits, such as a date or an account number.
TEST_F(Online, KeepsEverySecretInEveryFormOutOfEveryOutputAndBlanksNothingElse) {
  const std::pair<const char*, const char*> users[] = {
      {"alice", "tiger123"}, {"bob", "tig&er<1"}, {"carol", "P\u00e4ssw\u00f6rd9"}, {"dave", "tiger*12"},
      {"erin", "2026"},      {"frank", "0001"},   {"gina", "Stra\u00dfe1x"},        {"hank", "ti\"g&er1"},
  };
  // Each as typed, and as a bank may write it back: escaped once or twice, in Windows-1252, upper-cased.
  const std::vector<std::string> forms = {
      "tiger123",
      "TIGER123",
      "tig&er<1",
      "tig&amp;er&lt;1",
      "tig&amp;amp;er&amp;lt;1",
      "P\u00e4ssw\u00f6rd9",
      "P\xe4ssw\xf6rd9",
      "P\u00c4SSW\u00d6RD9",
      "tiger*12",
      "TIGER*12",
      "lion7890",
      "Other99",
      "STRASSE1X",
      "ti\"g&amp;er1",
      "ti\"g&amp;amp;er1",
      "t&#105;ger123",
      "t&#x69;ger123",
      "tiger&#49;23",
      "tiger&amp;#49;23",
      "tig%26er%3C1",
      "P\\u00e4ssw\\u00f6rd9",
  };
  std::string pins;
  Do({"bank", "add", kBankName, "--url", m_bank.Url()});
  for (const auto& [user, pin] : users) {
    if (std::string_view(user) != "alice") m_bank.Order("user " + std::string(user) + " " + pin);
    Do({"account", "add", "--bank", kBankName, "--user", user}, std::string(pin) + "\n");
    pins += std::string(pin) + "\n";
  }
  const auto expect_no_form = [&](const std::string& text, std::string_view where) {
    for (const std::string& form : forms)
      EXPECT_EQ(text.find(form), std::string::npos) << form << " in " << where;
  };

  // The oracle: an ordinary run, in which only the PINs' own fields are blanked.
  const ProcessResult ordinary = m_client.Run({"online"}, pins);
  ASSERT_EQ(ordinary.exit_code, 0) << ordinary;
  const std::string ofx_log = Do({"log", "ofx"}).out;
  EXPECT_EQ(Count(ofx_log, "XXXX"), Count(ofx_log, "<USERPASS>XXXX")) << ofx_log;
  EXPECT_THAT(ofx_log, AllOf(HasSubstr("<DTSERVER>2026"), HasSubstr("<ACCTID>1000001")));
  EXPECT_THAT(Do({"log", "connection"}).out, Not(HasSubstr("XXXX")));
  EXPECT_THAT(ordinary.err + ordinary.out, Not(HasSubstr("XXXX")));

  const std::string cut_off = std::string(248, 'x') + " tiger123 is wrong";
  const std::pair<std::string, std::string> cases[] = {
      {"mail \"Your PIN tiger&#49;23\" \"Keep tiger&#49;23 safe\"", "<MSGBODY>XXXX"},
      {"echo <USERID>bob", "<MESSAGE>XXXX"},
      {"echo <USERID>carol", "<MESSAGE>XXXX"},
      {"echo <USERID>erin", "<MESSAGE>XXXX"},
      {"refuse STMTRQ 2000 \"Your PIN tig&er<1 is wrong\"", "<MESSAGE>XXXX"},
      {"refuse STMTRQ 2000 \"PINs TIGER*12 and P\u00c4SSW\u00d6RD9 are wrong\"", "<MESSAGE>XXXX"},
      {"refuse STMTRQ 2000 \"PIN 2026 is wrong\"", "<MESSAGE>XXXX"},
      {"refuse STMTRQ 2000 \"" + cut_off + "\"", "<MESSAGE>XXXX"},
      {"rewrite <SEVERITY>INFO \"<SEVERITY>INFO<USERPASS>Other99  \t \" <STMTRS>",
       "<SEVERITY>INFO<USERPASS>XXXX\n"},
      {"echo <USERID>hank", "<MESSAGE>XXXX"},
      {"refuse STMTRQ 2000 \"Your PIN QQQQ is wrong\"\nrewrite QQQQ t&#105;ger123", "<MESSAGE>XXXX"},
      {"refuse STMTRQ 2000 \"Your PIN QQQQ is wrong\"\nrewrite QQQQ t&#x69;ger123", "<MESSAGE>XXXX"},
      {"refuse STMTRQ 2000 \"Your PIN tiger&#49;23 is wrong\"", "<MESSAGE>XXXX"},
      {"refuse STMTRQ 2000 \"Refused PIN=tig%26er%3C1\"", "<MESSAGE>XXXX"},
      {"refuse STMTRQ 2000 \"pin P\\\\u00e4ssw\\\\u00f6rd9\"", "<MESSAGE>XXXX"},
      {"refuse STMTRQ 2000 \"PIN STRASSE1X is wrong\"", "<MESSAGE>XXXX"},
  };
  for (const auto& [orders, logged] : cases) {
    SCOPED_TRACE(orders);
    for (const std::string_view order : Split(orders, '\n')) m_bank.Order(std::string(order));
    const std::string ofx_before = Do({"log", "ofx"}).out;
    const std::string connection_before = Do({"log", "connection"}).out;
    const ProcessResult run = m_client.Run({"online"}, pins);
    // Each run is checked for what it alone wrote, so that no earlier run's lines stand in for its own.
    // What the run added; all of the log, where the run began a new one.
    const auto added = [](const std::string& before, const std::string& after) {
      return after.starts_with(before) ? after.substr(before.size()) : after;
    };
    const std::string ofx = added(ofx_before, Do({"log", "ofx"}).out);
    const std::string connection = added(connection_before, Do({"log", "connection"}).out);
    expect_no_form(run.err + run.out, "the run's output");
    expect_no_form(ofx, "its OFX log");
    expect_no_form(connection, "its connection log");
    EXPECT_THAT(run.err, Not(HasSubstr("xxx ti")));
    EXPECT_THAT(ofx, HasSubstr(logged));
  }

  // A refused payment's message is stored, and listed with it.
  AddPayee();
  Do({"payment", "add", "--from", kChecking, "--payee", "Gas Co", "--amount", "12.00"});
  m_bank.Order("refuse PMTRQ 2000 \"PIN ti\\\"g&er1 is wrong\"");
  const ProcessResult paid = m_client.Run({"online"}, pins);
  EXPECT_THAT(paid.err, HasSubstr("XXXX"));
  expect_no_form(paid.err + paid.out + Do({"payment", "list"}).out, "the refused payment");

  m_bank.Order("refuse PINCHRQ 15503 \"New PIN lion7890 is too easy\"");
  std::string changes = "tiger123\nlion7890\n";
  for (size_t i = 1; i < std::size(users); ++i) changes += std::string(users[i].second) + "\nkoala321\n";
  const ProcessResult change = m_client.Run({"online", "--change-pin"}, changes);
  EXPECT_THAT(change.err, HasSubstr("(status 335)"));
  expect_no_form(change.err + change.out, "the PIN change's output");

  for (const std::string_view log : {"ofx", "connection"})
    expect_no_form(Do({"log", std::string(log)}).out, log);
  const std::string mail = Do({"mail", "list"}).out;
  EXPECT_THAT(mail, HasSubstr("XXXX"));
  expect_no_form(mail + Do({"mail", "show", std::string(Split(mail, '\t').front())}).out, "the mail");
  for (const std::string& form : forms) ExpectInNoFile(form);
}

// What a user sees and what the logs hold of one history: a payment, a statement that the bank refuses, and a
// card statement through the hub, in one run.
struct Outputs {
  ProcessResult run;
  std::map<std::string, std::string> logs;
};

Outputs RunHistory(const std::string& pin) {
  const TestBankProcess bank({"--pin", pin});
  ZentorClient client;
  client.Trust(bank);
  const std::string input = pin + "\n";
  const auto run = [&](const std::vector<std::string>& command) {
    const ProcessResult result = client.Run(command, input);
    EXPECT_EQ(result.exit_code, 0) << result;
  };
  run({"bank", "add", "Test Bank", "--url", bank.Url()});
  run({"account", "add", "--bank", "Test Bank", "--user", "alice"});
  // As the README has the user name the branding server in the settings that the first command wrote.
  std::string settings = client.Folder().Read("settings.ini");
  const size_t branding = settings.find("branding =");
  EXPECT_NE(branding, std::string::npos) << settings;
  if (branding != std::string::npos)
    settings.replace(branding, settings.find('\n', branding) - branding, "branding = " + bank.Server());
  client.Folder().Write("settings.ini", settings);
  run({"bank", "add", "--bid", "7002"});
  run({"account", "add", "--bank", "Test Card Service", "--user", "alice", "--number", "371449635398431",
       "--type", "credit-card"});
  run(PayeeAdd("Gas Co", "111"));
  run({"payment", "add", "--from", "1", "--payee", "Gas Co", "--amount", "84.20"});
  bank.Order("refuse CCSTMTRQ 2000 \"Your statement is late\"");
  Outputs outputs{client.Run({"online"}, input), {}};
  for (const char* log : {"ofx", "rpx", "card", "connection"})
    outputs.logs[log] = client.Run({"log", log}).out;
  return outputs;
}

// A PIN may equal the program's words or the bank's data, which are never blanked for it: what is shown is
// the same whatever the PIN, and the mask stands only in the PIN's own fields.
class PinLikeWhatStandsAroundIt : public testing::TestWithParam<const char*> {};

TEST_P(PinLikeWhatStandsAroundIt, BlanksOnlyThePinsOwnFields) {
  const Outputs with_pin = RunHistory(GetParam());
  const Outputs other = RunHistory("tiger123");
  EXPECT_EQ(with_pin.run.exit_code, other.run.exit_code) << with_pin.run;
  EXPECT_EQ(with_pin.run.out, other.run.out);
  EXPECT_EQ(with_pin.run.err, other.run.err);
  const std::string& ofx = with_pin.logs.at("ofx");
  EXPECT_EQ(Count(ofx, "XXXX"), Count(ofx, "<USERPASS>XXXX")) << ofx;
  for (const char* log : {"rpx", "card", "connection"}) {
    EXPECT_THAT(with_pin.logs.at(log), Not(HasSubstr("XXXX"))) << log;
  }
}

INSTANTIATE_TEST_SUITE_P(Words, PinLikeWhatStandsAroundIt,
                         testing::Values("5001", "0100", "8431", "2000", "INFO", "NONE", "1252", "Bank",
                                         "Card"));

// The bank gives its cookie in one sign-on answer of a run alone, and wants it back in every later sign-on of
// that user in the run. The other user's sign-ons never carry it.
TEST_F(Online, EchoesASessionCookieInEveryLaterSignOnOfItsUserAlone) {
  constexpr std::string_view kPins = "tiger123\npanda456\n";
  m_bank.Order("user bob panda456");
  SetUpAccounts();
  Do({"account", "add", "--bank", kBankName, "--user", "bob"}, "panda456\n");
  AddPayee();
  for (const std::string owner : {"alice", "bob"}) {
    SCOPED_TRACE(owner);
    Do({"payment", "add", "--from", kChecking, "--payee", "Gas Co", "--amount", "1.00"});
    const size_t before = RequestsWith("<SONRQ>").size();
    m_bank.Order("session-cookie crumb-" + owner + " " + owner);
    Do({"online"}, kPins);
    std::vector<std::string> requests = RequestsWith("<SONRQ>");
    requests.erase(requests.begin(), requests.begin() + static_cast<ptrdiff_t>(before));
    bool given = false;
    size_t echoed = 0;
    for (const std::string& request : requests) {
      const bool owners = request.find("<USERID>" + owner) != std::string::npos;
      EXPECT_EQ(request.find("<SESSCOOKIE>crumb-" + owner) != std::string::npos, owners && given) << request;
      echoed += owners && given ? 1 : 0;
      given = given || owners;
    }
    EXPECT_GE(echoed, 1U);

    // A later command may still send it once, to its user alone; the bank's answer without one ends it.
    Do({"online"}, kPins);
    for (const std::string& request : RequestsWith("<SESSCOOKIE>crumb-" + owner)) {
      EXPECT_THAT(request, HasSubstr("<USERID>" + owner));
    }
    Do({"online"}, kPins);
    EXPECT_THAT(RequestsWith("<SONRQ>").back(), Not(HasSubstr("<SESSCOOKIE>")));
  }
  EXPECT_THAT(m_bank.Payments(), SizeIs(2));
}

// Downloaded or imported. The message's part for the user, after its mark, is shown as it stands.
TEST_F(Online, ShowsABanksMessageNoLongerThanItsElementMayBe) {
  constexpr size_t kLongest = 255 - 2;
  const std::string message = "~U" + std::string(400, 'x');
  SetUpAccounts();
  m_bank.Order("refuse STMTRQ 2000 " + message);
  const ProcessResult online = m_client.Run({"online"}, kPin);
  const std::string file = m_client.Folder().Write(
      "refusal.ofx",
      "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n<OFX><BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STATUS>"
      "<CODE>2000<SEVERITY>ERROR<MESSAGE>" +
          message + "</STATUS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n");
  const ProcessResult import = m_client.Run({"import", file});
  for (const ProcessResult& run : {online, import}) {
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_THAT(run.out + run.err, HasSubstr(std::string(kLongest, 'x')));
  }
  for (const std::string& shown : {online.out + online.err, import.err, Do({"log", "connection"}).out}) {
    EXPECT_THAT(shown, Not(HasSubstr(std::string(kLongest + 1, 'x'))));
  }
}

TEST_F(Online, KeepsTheOldPinWhenTheNewOneIsRefused) {
  SetUpAccounts();
  const size_t requests = m_bank.Requests().size();
  EXPECT_THAT(Fail({"online", "--change-pin"}, "tiger123\nabc\n"), HasSubstr("at least 4 characters"));
  EXPECT_THAT(Fail({"online"}, ""), HasSubstr("No PIN was given"));
  EXPECT_THAT(m_bank.Requests(), SizeIs(requests));

  m_bank.Order("refuse PINCHRQ 15503 \"Too easy to guess\"");
  EXPECT_THAT(Fail({"online", "--change-pin"}, "tiger123\n1234\n"), HasSubstr("Too easy to guess"));
  // A refusal that quotes the new PIN is shown whole as the mask.
  m_bank.Order("refuse PINCHRQ 15503 \"New PIN lion7890 is too easy\"");
  EXPECT_THAT(Fail({"online", "--change-pin"}, "tiger123\nlion7890\n"),
              AllOf(HasSubstr("(15503): XXXX"), Not(HasSubstr("lion7890"))));
  Do({"online"});
}

// A sign-on carries no more than 32 characters of a PIN, so a longer one would be cut short or refused as
// wrong; it is refused as it is typed, and nothing is sent.
TEST_F(Online, RefusesAPinLongerThanASignOnCarriesAtThePrompt) {
  SetUpAccounts();
  const size_t requests = m_bank.Requests().size();
  const std::string too_long = std::string(30, 'p') + "\u00e9\u00e9\u00e9";  // 33 characters
  const std::pair<std::vector<std::string>, std::string> kCases[] = {
      {{"online"}, too_long + "\n"},
      {{"online", "--change-pin"}, "tiger123\n" + too_long + "\n"},
  };
  for (const auto& [command, typed] : kCases) {
    EXPECT_THAT(Fail(command, typed), HasSubstr("PIN given for alice at Test Bank has more than the 32 "
                                                "characters that a sign-on carries, so nothing was sent."));
  }
  EXPECT_THAT(m_bank.Requests(), SizeIs(requests));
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

// What a failure tells the user to check fits what failed, and claims nothing that did not happen.
TEST_F(Online, AFailureSaysWhatToCheckAndNothingUntrue) {
  const std::string unserved = m_bank.Url().substr(0, m_bank.Url().rfind('/')) + "/nothing";
  const struct {
    std::vector<std::string> command;
    std::string said;
    std::vector<std::string> untrue;
    std::string order;
  } cases[] = {
      {{"bank", "add", "Down", "--url", "https://127.0.0.1:9/ofx"},
       "The server could not be reached",
       {"securely", "computer's date"}},
      {{"bank", "add", "Elsewhere", "--url", unserved}, "Check the bank's URL", {"Go online again"}},
      {{"online"}, "Test Bank refused the sign-on of alice", {"other users"}},
      // Only a profile is asked for, which the bank cannot have acted on.
      {{"bank", "add", "Silent", "--url", m_bank.Url()},
       "Only the bank's details were asked for",
       {"whether your bank received", "Go online again"},
       "fault drop-before PROFRQ"},
  };
  Do({"bank", "add", kBankName, "--url", m_bank.Url()});
  Do({"account", "add", "--bank", kBankName, "--user", "alice"});
  for (const auto& test : cases) {
    if (!test.order.empty()) m_bank.Order(test.order);
    const ProcessResult result = m_client.Run(test.command, "wrong99\n");
    EXPECT_EQ(result.exit_code, 1) << result;
    EXPECT_THAT(result.err, HasSubstr(test.said)) << result;
    for (const std::string& untrue : test.untrue) EXPECT_THAT(result.err, Not(HasSubstr(untrue))) << result;
  }
}

// A failed run refers to no summary that it did not print, and tells of the lost answer once.
TEST_F(Online, ALostAnswerIsToldOfOnceAndAsItIs) {
  const TestBankProcess other({"--order", "user bob tiger123"});
  m_client.Trust(other);
  Do({"bank", "add", "Other Bank", "--url", other.Url()});
  Do({"account", "add", "--bank", "Other Bank", "--user", "bob"});
  other.Order("fault cut STMTRQ");
  const ProcessResult run = m_client.Run({"online"}, kPin);
  EXPECT_EQ(run.exit_code, 1) << run;
  EXPECT_EQ(run.out, "");
  const std::string lost = "The connection was lost before the whole answer had arrived.";
  ASSERT_THAT(run.err, HasSubstr(lost));
  EXPECT_EQ(run.err.find(lost), run.err.rfind(lost)) << run.err;
  EXPECT_THAT(run.err, Not(HasSubstr("summary"))) << run.err;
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
  const TestBankProcess early({"--not-yet-valid"});
  ZentorClient trusting;
  trusting.Trust(early);
  EXPECT_THAT(trusting.Run({"bank", "add", kBankName, "--url", early.Url()}).err,
              AllOf(HasSubstr("is not yet valid"), HasSubstr("(status 246)")));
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

// Whether a process of that user can open the memory of the process.
bool CanOpenMemoryOf(pid_t process, uid_t user) {
  const pid_t reader = fork();
  if (reader == 0) {
    if (user != geteuid() && (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0)) _exit(2);
    const std::string memory = "/proc/" + std::to_string(process) + "/mem";
    _exit(open(memory.c_str(), O_RDONLY) >= 0 ? 0 : 1);
  }
  int status = 0;
  return waitpid(reader, &status, 0) == reader && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A core file taken in the middle of a run, on SIGQUIT or a crash, would hold the PIN, and so would the
// memory that another program of the same user read. Root may read it all the same, so as root the run is
// nobody's.
TEST_F(Online, WritesNoCoreFileAndLetsNoProgramOfItsUserReadItsMemoryOnceItHasThePin) {
  constexpr uid_t kNobody = 65534;
  SetUpAccounts();
  const bool as_root = geteuid() == 0;
  const uid_t user = as_root ? kNobody : geteuid();
  std::vector<std::string> command = m_client.CommandLine({"online"});
  if (as_root) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_client.Folder().Path())) {
      ASSERT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0) << entry.path();
    }
    ASSERT_EQ(chown(m_client.Folder().Path().c_str(), kNobody, kNobody), 0);
    const std::filesystem::path ca_file = m_bank.CaFile();
    std::filesystem::permissions(ca_file.parent_path(), std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    std::filesystem::permissions(ca_file, std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::add);
    command.insert(command.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"});
  }
  m_bank.Order("fault stall-before STMTRQ");
  Process run(command, kPin);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (RequestsWith("<STMTRQ>").empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_THAT(RequestsWith("<STMTRQ>"), SizeIs(1));

  std::ostringstream limits;
  limits << std::ifstream("/proc/" + std::to_string(run.Id()) + "/limits").rdbuf();
  EXPECT_THAT(limits.str(), ContainsRegex("Max core file size +0 +0 "));
  EXPECT_FALSE(CanOpenMemoryOf(run.Id(), user));
  run.Signal(SIGKILL);
}

// A run reads the usage file of the folder whole; a pipe in its place would wait for a writer that never
// comes, and is passed over.
TEST_F(Online, APipeInPlaceOfTheUsageFileHangsNoRun) {
  SetUpAccounts();
  ASSERT_EQ(mkfifo(m_client.Folder().PathOf("metrics.ini").c_str(), 0600), 0);
  std::vector<std::string> command{"timeout", "-k", "5", "60"};
  for (const std::string& word : m_client.CommandLine({"online"})) command.push_back(word);
  const ProcessResult run = Process(command, kPin).Wait();
  EXPECT_EQ(run.exit_code, 0) << run;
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

// Ctrl-\, a closed terminal and a kill end the run as Ctrl-C does.
TEST_F(Online, CtrlCEndsAStalledExchangeAndTheNextRunFinishesIt) {
  SetUpAccounts();
  for (const int signal : {SIGINT, SIGQUIT, SIGHUP, SIGTERM}) {
    const size_t asked = RequestsWith("<STMTRQ>").size();
    m_bank.Order("fault stall-after STMTRQ");
    Process online(m_client.CommandLine({"online"}), kPin);
    // Not a measure: a run that never asks is waited for no longer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (RequestsWith("<STMTRQ>").size() == asked && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_THAT(RequestsWith("<STMTRQ>"), SizeIs(asked + 1));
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
