// The test bank as a user meets it: stopped and started again on its folder, and beside another bank.
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "platform/os/text.h"
#include "tests/support/online_test.h"

namespace zentor {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::SizeIs;
using testing::StartsWith;

// A bank that serves when it should not is stopped, and seen to have been killed.
ProcessResult RunTestBank(const std::vector<std::string>& arguments) {
  std::vector<std::string> command{TestBankProgram()};
  command.insert(command.end(), arguments.begin(), arguments.end());
  Process bank(command);
  if (bank.FirstLine().starts_with("https://")) bank.Signal(SIGKILL);
  return bank.Wait();
}

class TestBankAgain : public OnlineTest {
 protected:
  void Pay(const std::string& amount) const {
    Do({"payment", "add", "--from", kChecking, "--payee", "Gas Co", "--amount", amount});
  }
  // How often the checking account's list holds a transaction of that name.
  size_t CountOf(const std::string& name) const {
    const std::vector<std::string> names = Column({"transaction", "list", "--account", kChecking}, 4);
    return static_cast<size_t>(std::count(names.begin(), names.end(), name));
  }
  // The server ids of the payments, which the bank hands out.
  std::set<std::string> ServerIds() const {
    const std::vector<std::string> ids = Column({"payment", "list"}, 6);
    return {ids.begin(), ids.end()};
  }
};

TEST_F(TestBankAgain, GoesOnFromItsLedgerAndCarriesOutNoOrderTwice) {
  SetUpAccounts();
  AddPayee();
  Pay("12.34");
  m_bank.Order("fault drop-before *");
  m_bank.Order("post 1000001 -20.00 Coffee");
  (void)Fail({"online"});
  Do({"online"});
  const std::vector<std::string> history = Amounts(kChecking);
  EXPECT_EQ(CountOf("Coffee"), 1);
  const std::string url = m_bank.Url();
  const std::vector<std::string> requests = m_bank.Requests();
  ASSERT_THAT(m_bank.Payments(), SizeIs(1));

  m_bank.Restart();
  EXPECT_EQ(m_bank.Url(), url);
  Pay("56.78");
  // The fault was spent before, and the history and the payee are those that the bank had.
  EXPECT_THAT(Do({"online"}).out, HasSubstr("Checking at Test Bank: 0 new"));
  EXPECT_EQ(Amounts(kChecking), history);
  EXPECT_THAT(ServerIds(), SizeIs(2));
  EXPECT_THAT(m_bank.Payments(), ElementsAre(HasSubstr("12.34"), HasSubstr("56.78")));
  const std::vector<std::string> all_requests = m_bank.Requests();
  ASSERT_GT(all_requests.size(), requests.size());
  EXPECT_TRUE(std::equal(requests.begin(), requests.end(), all_requests.begin()));

  // What it was told after the restart is kept as well.
  m_bank.Order("post 1000001 -3.00 Tea");
  m_bank.Restart();
  Do({"online"});
  m_bank.Restart();
  Do({"online"});
  EXPECT_EQ(CountOf("Tea"), 1);
}

// Its lists follow its ledger: killed after a request with a payment and a transfer was written there, the
// bank lists each once when it goes on, and a change and a cancellation show in the payment's line as they
// happen.
TEST_F(TestBankAgain, ListsEachPaymentAndTransferOnceAsItStandsNow) {
  SetUpAccounts();
  AddPayee();
  Pay("12.34");
  Do({"transfer", "add", "--from", kChecking, "--to", kSavings, "--amount", "5.00"});
  m_bank.Order("fault die-after PMTRQ");
  (void)Fail({"online"});
  m_bank.Restart();
  Do({"online"});
  ASSERT_THAT(RequestsWith("<INTRARQ>"), SizeIs(2));
  std::string due = Column({"payment", "list"}, 4).at(0);
  std::erase(due, '-');
  const std::string paid = "P1\t1000001\tGas Co\t";
  EXPECT_THAT(m_bank.Payments(), ElementsAre(paid + "12.34\t" + due + "\tscheduled\t111"));
  EXPECT_THAT(m_bank.Transfers(), ElementsAre("X1\t1000001\t1000002\t5.00\tposted"));

  Do({"payment", "change", "1", "--amount", "20.00"});
  Do({"online"});
  EXPECT_THAT(m_bank.Payments(), ElementsAre(paid + "20.00\t" + due + "\tscheduled\t111"));
  Do({"payment", "cancel", "1"});
  Do({"online"});
  m_bank.Restart();
  EXPECT_THAT(m_bank.Payments(), ElementsAre(paid + "20.00\t" + due + "\tcancelled\t111"));
}

// A payee's list entry is of the account that it was first paid at; a payment under that entry to another
// account of the customer's with that payee pays the account that the payment names, as its answer says.
TEST_F(TestBankAgain, WritesTheAccountWithThePayeeThatEachPaymentNames) {
  ZentorClient laptop;
  laptop.Trust(m_bank);
  ASSERT_EQ(laptop.Run({"bank", "add", kBankName, "--url", m_bank.Url()}).exit_code, 0);
  ASSERT_EQ(laptop.Run({"account", "add", "--bank", kBankName, "--user", "alice"}, kPin).exit_code, 0);
  ASSERT_EQ(laptop.Run(PayeeAdd("Gas Co", "999")).exit_code, 0);
  ASSERT_EQ(
      laptop.Run({"payment", "add", "--from", kChecking, "--payee", "Gas Co", "--amount", "5.00"}).exit_code,
      0);
  ASSERT_EQ(laptop.Run({"online"}, kPin).exit_code, 0);
  SetUpAccounts();
  AddPayee();
  Pay("6.00");
  Do({"online"});
  EXPECT_THAT(m_bank.Payments(),
              ElementsAre(AllOf(StartsWith("P1\t"), HasSubstr("\t5.00\t"), EndsWith("\t999")),
                          AllOf(StartsWith("P2\t"), HasSubstr("\t6.00\t"), EndsWith("\t111"))));
}

// A start that it refused, for an order that it does not know, leaves the orders before it undone.
TEST_F(TestBankAgain, CarriesOutNoOrderOfAStartThatItRefused) {
  SetUpAccounts();
  m_bank.Stop();
  const ProcessResult refused = RunTestBank(
      {"--dir", m_bank.Folder().Path(), "--order", "post 1000001 -1.00 Bun", "--order", "no-such-order"});
  EXPECT_EQ(refused.exit_code, 2) << refused;
  m_bank.Restart({"--order", "post 1000001 -1.00 Bun"});
  Do({"online"});
  EXPECT_EQ(CountOf("Bun"), 1);
}

TEST_F(TestBankAgain, KeepsItsFolderAndCustomerToItself) {
  const ProcessResult beside = RunTestBank({"--dir", m_bank.Folder().Path(), "--port", "1"});
  EXPECT_EQ(beside.exit_code, 1) << beside;
  EXPECT_THAT(beside.err, HasSubstr("Another bank is running on " + m_bank.Folder().Path()));

  m_bank.Stop();
  const ProcessResult other = RunTestBank({"--dir", m_bank.Folder().Path(), "--user", "bob", "--pin", "x"});
  EXPECT_EQ(other.exit_code, 2) << other;
  EXPECT_THAT(other.err, HasSubstr("goes on with its customer alice"));
  m_bank.Restart({"--user", "alice", "--pin", "tiger123"});
  SetUpAccounts();
}

// It keeps the port that it had, and says so when that is taken, whatever --port 0 asks.
TEST_F(TestBankAgain, SaysWhenThePortThatItGoesOnWithIsTaken) {
  const std::string port(Split(m_bank.Server(), ':').at(1));
  m_bank.Stop();
  const TestBankProcess squatter({"--port", port});
  for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{{}, {"--port", "0"}}) {
    std::vector<std::string> arguments{"--dir", m_bank.Folder().Path()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const ProcessResult taken = RunTestBank(arguments);
    EXPECT_EQ(taken.exit_code, 1) << taken;
    EXPECT_THAT(taken.err, AllOf(HasSubstr("keeps its port " + port + ", which is not free"),
                                 Not(HasSubstr("leave --port out"))));
  }
}

// Killed while it wrote its ledger's first line, a bank had served nothing, and starts afresh.
TEST(TestBank, StartsAfreshOnALedgerCutInItsFirstLine) {
  const TemporaryFolder folder;
  folder.Write("ledger", "zentor-testbank led");
  Process bank({TestBankProgram(), "--dir", folder.Path()});
  EXPECT_THAT(bank.FirstLine(), StartsWith("https://"));
  bank.Signal(SIGKILL);
  const ProcessResult ended = bank.Wait();
  EXPECT_EQ(ended.err, "");
  EXPECT_THAT(folder.Read("ledger"), StartsWith("zentor-testbank ledger 1\nstart "));
}

TEST(TestBank, RefusesWhatItCannotServeOn) {
  const TestBankProcess bank;
  const std::string port(Split(bank.Server(), ':').at(1));
  const TemporaryFolder elsewhere;
  const struct {
    std::vector<std::string> arguments;
    int exit_code;
    std::string said;
  } cases[] = {
      {{"--dir", elsewhere.Path(), "--port", port}, 1, "Port " + port + " is not free"},
      {{"--dir", "/etc/passwd"}, 1, "The folder /etc/passwd cannot be used: Not a directory."},
      {{"--dir", elsewhere.Path(), "--order", "no-such-order"}, 2, R"(The order "no-such-order")"},
      {{"--dir", elsewhere.Path(), "--order", "mail Hello there friend"},
       2,
       R"(The order "mail Hello there)"},
      {{"--dir", elsewhere.Path(), "--order", R"(mail Hello "there)"}, 2, R"(The order "mail Hello "there")"},
      {{"--dir", elsewhere.Path(), "--order", "fault cut STMTRQ 1 2"},
       2,
       R"(The order "fault cut STMTRQ 1 2")"},
      {{"--port", "1"}, 2, "--dir is required. See --help."},
      {{"--dir", elsewhere.Path(), "--port", "99999"},
       2,
       "--port takes a number from 0 to 65535. See --help."},
  };
  for (const auto& test : cases) {
    const ProcessResult result = RunTestBank(test.arguments);
    EXPECT_EQ(result.exit_code, test.exit_code) << result;
    EXPECT_EQ(result.out, "");
    EXPECT_THAT(result.err, AllOf(StartsWith("zentor-testbank: "), HasSubstr(test.said)));
  }
  // The order that it refused left no bank to go on from.
  EXPECT_FALSE(std::filesystem::exists(elsewhere.PathOf("ledger")));

  const ProcessResult version = RunTestBank({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_THAT(version.out, testing::MatchesRegex("zentor-testbank [0-9]+\\.[0-9]+\\.[0-9]+\n"));
}

// An order that would take a word for 0, or move the calendar back, is refused where it is given, naming the
// word: at the start, which it ends, and in the orders file, which goes on.
TEST(TestBank, RefusesAnOrderWithAWordThatItCannotRead) {
  const struct {
    std::string order;
    std::string word;
  } cases[] = {
      {"advance x", "x"},
      {"advance -3", "-3"},
      {"open x", "x"},
      {"refuse PMTRQ abc", "abc"},
      {"fault drop-after PMTRQ two", "two"},
      {"fault drop-after PMTRQ 0", "0"},
      {"institutions x", "x"},
      {"institutions 3 broken", "broken"},
      {"images 2x", "2x"},
      {"profile sync MEDIUM", "MEDIUM"},
      {"profile recovery yes", "yes"},
      {"profile timeout soon", "soon"},
      {"brand name Other 95O0", "95O0"},
      {"rpx-alter CR x C", "x"},
      {"post 1000001 abc Bun", "abc"},
      {"as alice post 1000001 1.2.3 Bun", "1.2.3"},
  };
  const TemporaryFolder folder;
  for (const auto& test : cases) {
    SCOPED_TRACE(test.order);
    const ProcessResult refused = RunTestBank({"--dir", folder.Path(), "--order", test.order});
    EXPECT_EQ(refused.exit_code, 2) << refused;
    EXPECT_THAT(refused.err,
                HasSubstr("The order \"" + test.order + "\" is refused: \"" + test.word + "\" is not"));
  }

  Process bank({TestBankProgram(), "--dir", folder.Path()});
  const std::string url = bank.FirstLine();
  std::string orders;
  for (const auto& test : cases) orders += test.order + "\n";
  folder.Write("orders", orders);
  const ZentorClient client;
  EXPECT_EQ(
      client.Run({"--ca-file", folder.PathOf("ca.pem"), "bank", "add", "Test Bank", "--url", url}).exit_code,
      0);
  bank.Signal(SIGTERM);
  const std::string said = bank.Wait().err;
  for (const auto& test : cases) {
    EXPECT_THAT(said, HasSubstr("The order \"" + test.order + "\" in the orders file is refused: \"" +
                                test.word + "\" is not"));
  }
}

}  // namespace
}  // namespace zentor
