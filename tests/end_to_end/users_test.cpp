// Two users at one bank in one run, through the real `zentor` and the test bank. The sessions of a run share
// their queues, and the user whose accounts were set up first goes first, so each test runs in both orders.
#include <ctime>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "platform/ofx/values/oe_date_time.h"
#include "platform/os/text.h"
#include "tests/support/online_test.h"
#include "tests/support/programs.h"
#include "tests/support/request_text.h"

namespace zentor {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;
using testing::UnorderedElementsAre;
using testing::UnorderedElementsAreArray;

constexpr const char* kBankName = "Test Bank";
// Alice and bob at one bank, each with checking, savings and a card, in a data folder of their own.
class TwoUsers {
 public:
  explicit TwoUsers(bool bob_first) {
    m_client.Trust(m_bank);
    Do({"bank", "add", kBankName, "--url", m_bank.Url()});
    if (bob_first) std::swap(alices_checking, bobs_checking);
    for (const bool bob : {bob_first, !bob_first}) {
      Do({"account", "add", "--bank", kBankName, "--user", bob ? "bob" : "alice"},
         bob ? "panda456\n" : "tiger123\n");
    }
    Do({"online"});
  }

  // The references that the two users' checking accounts get; they pay bills.
  const char* alices_checking = "1";
  const char* bobs_checking = "4";

  // PINs are asked for in the order of the users' names.
  ProcessResult Do(const std::vector<std::string>& arguments, std::string_view pins = kPins) const {
    ProcessResult result = m_client.Run(arguments, pins);
    EXPECT_EQ(result.exit_code, 0) << "zentor " << arguments.front() << ": " << result;
    return result;
  }
  std::string Fail(const std::vector<std::string>& arguments, std::string_view pins = kPins) const {
    const ProcessResult result = m_client.Run(arguments, pins);
    EXPECT_EQ(result.exit_code, 1) << "zentor " << arguments.front() << ": " << result;
    return result.err;
  }

  void AddPayee(const std::string& name) const { Do(PayeeAdd(name, "111")); }
  void Pay(const char* from, const std::string& amount, const std::string& payee = "Gas Co") const {
    Do({"payment", "add", "--from", from, "--payee", payee, "--amount", amount});
  }
  // "amount state" of each payment, in the order of their ids.
  std::vector<std::string> Payments() const {
    std::vector<std::string> payments;
    for (const auto& row : Do({"payment", "list"}).Rows()) payments.push_back(row.at(3) + " " + row.at(5));
    return payments;
  }
  std::vector<std::string> PayeeNames() const {
    std::vector<std::string> names;
    for (const auto& row : Do({"payee", "list"}).Rows()) names.push_back(row.at(0));
    return names;
  }

  // The requests since the last call, oldest first.
  std::vector<std::string> NewRequests() {
    std::vector<std::string> requests = m_bank.Requests();
    requests.erase(requests.begin(), requests.begin() + static_cast<ptrdiff_t>(m_seen));
    m_seen += requests.size();
    return requests;
  }

  // The users in the order in which their statements were asked for.
  static std::string OrderOf(const std::vector<std::string>& requests) {
    std::string order;
    for (const std::string& request : requests) {
      if (request.find("<STMTRQ>") == std::string::npos) continue;
      if (!order.empty()) order += ' ';
      order += ValueAfter(request, "<USERID>");
    }
    return order;
  }

  static constexpr std::string_view kPins = "tiger123\npanda456\n";

  TestBankProcess m_bank{{"--order", "user bob panda456"}};
  ZentorClient m_client;
  size_t m_seen = 0;
};

// How often each user's request holds the tag.
std::map<std::string, int> CountByUser(const std::vector<std::string>& requests, std::string_view tag) {
  std::map<std::string, int> counts;
  for (const std::string& request : requests) {
    for (size_t at = request.find(tag); at != std::string::npos; at = request.find(tag, at + 1)) {
      ++counts[ValueAfter(request, "<USERID>")];
    }
  }
  return counts;
}

// The token of each user's synchronisation of that kind, or "refresh".
std::map<std::string, std::string> TokensOf(const std::vector<std::string>& requests, std::string_view sync) {
  std::map<std::string, std::string> tokens;
  for (const std::string& request : requests) {
    const size_t at = request.find(sync);
    if (at == std::string::npos) continue;
    const std::string_view rest = std::string_view(request).substr(at);
    tokens[ValueAfter(request, "<USERID>")] =
        rest.find("<REFRESH>Y") < rest.find("</") ? "refresh" : ValueAfter(rest, "<TOKEN>");
  }
  return tokens;
}

// The accounts of the closings that a request asks for, each as often as it is asked for.
std::multiset<std::string> ClosingsIn(const std::string& request) {
  std::multiset<std::string> accounts;
  for (const std::string_view tag : {"<STMTENDRQ>", "<CCSTMTENDRQ>"}) {
    for (size_t at = request.find(tag); at != std::string::npos; at = request.find(tag, at + 1)) {
      accounts.insert(ValueAfter(request.substr(at), "<ACCTID>"));
    }
  }
  return accounts;
}

// Runs `scenario` in two fresh data folders, one for each user going first.
void InBothOrders(const std::function<void(TwoUsers&)>& scenario) {
  for (const bool bob_first : {false, true}) {
    TwoUsers users(bob_first);
    const std::string order = TwoUsers::OrderOf(users.NewRequests());
    ASSERT_EQ(order, bob_first ? "bob alice" : "alice bob");
    SCOPED_TRACE("users in the order " + order);
    scenario(users);
  }
}

TEST(TwoUsers, GoOnlineInOneRunWithPaymentsPayeesMailAndNewPins) {
  InBothOrders([](TwoUsers& users) {
    users.AddPayee("Gas Co");
    users.Pay(users.alices_checking, "12.34");
    users.Pay(users.bobs_checking, "56.78");
    for (const char* account : {users.alices_checking, users.bobs_checking}) {
      users.Do({"mail", "send", "--account", account, "--subject", "Fees", "--body", "Why?"});
    }
    const std::string summary =
        users.Do({"online", "--change-pin"}, "tiger123\nlion7890\npanda456\nkoala321\n").out;
    EXPECT_THAT(summary, AllOf(HasSubstr("Checking at Test Bank"), HasSubstr("Checking 2 at Test Bank")));

    const std::vector<std::string> run = users.NewRequests();
    const std::map<std::string, int> once{{"alice", 1}, {"bob", 1}};
    for (const std::string_view tag : {"<PINCHRQ>", "<PMTRQ>", "<BANKMAILRQ>"}) {
      EXPECT_EQ(CountByUser(run, tag), once) << tag;
    }
    for (const std::string& request : run) {
      const std::multiset<std::string> closings = ClosingsIn(request);
      EXPECT_EQ(std::set(closings.begin(), closings.end()).size(), closings.size()) << request;
    }
    EXPECT_THAT(users.m_bank.Payments(), UnorderedElementsAre(HasSubstr("12.34"), HasSubstr("56.78")));

    // The payments have had the bank list the payee for each user. Each user's answer must leave the other
    // user's entry as it has become.
    const std::string new_pins = "lion7890\nkoala321\n";
    users.Do({"payee", "change", "Gas Co", "--address", "2 Oak Street"});
    users.Do({"online"}, new_pins);
    EXPECT_EQ(CountByUser(users.NewRequests(), "<PAYEEMODRQ>"), once);
    users.Do({"payee", "remove", "Gas Co"});
    users.Do({"online"}, new_pins);
    EXPECT_EQ(CountByUser(users.NewRequests(), "<PAYEEDELRQ>"), once);
    users.Do({"online"}, new_pins);
    EXPECT_THAT(users.NewRequests(), Not(Contains(HasSubstr("<PAYEEDELRQ>"))));
    EXPECT_THAT(users.PayeeNames(), IsEmpty());
  });
}

// The bank numbers each customer's payments and transfers on its own, so both users' first ones have the same
// server id. The bank then settles alice's payment, and sends her history again, alone.
TEST(TwoUsers, KeepEachUsersPaymentsAndTransfersUnderTheSameServerIds) {
  InBothOrders([](TwoUsers& users) {
    users.AddPayee("Gas Co");
    users.Pay(users.bobs_checking, "27.00");
    users.Do({"online"});
    users.Pay(users.alices_checking, "18.00");
    users.Do({"online"});
    // Each user's savings follows their checking.
    const auto transfer = [&](const char* checking, const char* amount) {
      users.Do({"transfer", "add", "--from", checking, "--to", std::to_string(std::stoi(checking) + 1),
                "--amount", amount});
      users.Do({"online"});
    };
    transfer(users.bobs_checking, "7.00");
    transfer(users.alices_checking, "5.00");
    users.m_bank.Order("process PROCESSEDON");
    users.m_bank.Order("replay");
    users.Do({"online"});

    EXPECT_THAT(users.Payments(), ElementsAre("27.00 accepted", "18.00 processed"));
    std::vector<std::string> transfers;
    for (const auto& row : users.Do({"transfer", "list"}).Rows())
      transfers.push_back(row.at(1) + " " + row.at(3));
    EXPECT_THAT(transfers, ElementsAre(std::string(users.bobs_checking) + " 7.00",
                                       std::string(users.alices_checking) + " 5.00"));
    EXPECT_THAT(users.m_bank.Payments(), UnorderedElementsAre(HasSubstr("27.00"), HasSubstr("18.00")));
  });
}

// Alice's failures are the bank's own doing for its first customer; bob's is his PIN.
TEST(TwoUsers, OneUsersLostSyncRefusalOrWrongPinLeavesTheOtherAsHeWas) {
  InBothOrders([](TwoUsers& users) {
    users.m_bank.Order("payee \"Water Co\" 222");
    users.Do({"online"});
    users.Pay(users.bobs_checking, "5.00", "Water Co");
    users.m_bank.Order("mail Hello \"Hi there\"");
    users.m_bank.Order("lose-sync");
    EXPECT_THAT(users.Fail({"online"}), HasSubstr("no longer has every change"));
    users.Do({"online"});
    users.NewRequests();
    users.Do({"online"});
    const std::map<std::string, std::string> tokens{{"alice", "1"}, {"bob", "0"}};
    EXPECT_EQ(TokensOf(users.NewRequests(), "<PAYEESYNCRQ>"), tokens);

    users.Pay(users.alices_checking, "6.00", "Water Co");
    users.Pay(users.bobs_checking, "7.00", "Water Co");
    EXPECT_THAT(users.Fail({"online"}, "tiger123\nwrong99\n"), HasSubstr("(status 332)"));
    EXPECT_THAT(users.Payments(), ElementsAre("5.00 accepted", "6.00 accepted", "7.00 queued"));

    users.Pay(users.alices_checking, "8.00", "Water Co");
    users.m_bank.Order("refuse PMTRQ 10504 \"Too little money\"");
    const ProcessResult refused = users.m_client.Run({"online"}, TwoUsers::kPins);
    EXPECT_EQ(refused.exit_code, 1) << refused;
    EXPECT_THAT(refused.out, AllOf(HasSubstr("Checking at Test Bank"), HasSubstr("Checking 2 at Test Bank")));
    users.Do({"online"});
    // The first of the two that are left is refused, whoever's it is.
    EXPECT_THAT(users.Payments(), AllOf(Contains(HasSubstr("failed")).Times(1), Contains("5.00 accepted"),
                                        Contains(HasSubstr("accepted")).Times(3)));
    EXPECT_THAT(users.m_bank.Payments(), SizeIs(3));
  });
}

// From a script, each prompt names whose PIN it asks for, and the interrupted request's user comes first.
TEST(TwoUsers, AScriptIsAskedForEachPinByNameInTheStatedOrder) {
  TwoUsers users(false);
  users.AddPayee("Gas Co");
  users.Pay(users.bobs_checking, "5.00");
  users.m_bank.Order("fault drop-after PMTRQ");
  const ProcessResult failed = users.m_client.Run({"online"}, TwoUsers::kPins);
  ASSERT_EQ(failed.exit_code, 1) << failed;
  EXPECT_LT(failed.err.find("PIN for alice at Test Bank:\n"), failed.err.find("PIN for bob at Test Bank:\n"));

  const ProcessResult recovered = users.Do({"online"}, "panda456\ntiger123\n");
  EXPECT_LT(recovered.err.find("PIN for bob at Test Bank:\n"),
            recovered.err.find("PIN for alice at Test Bank:\n"));
  EXPECT_THAT(users.m_bank.Payments(), testing::SizeIs(1));
  EXPECT_THAT(users.Payments(), ElementsAre("5.00 accepted"));
}

// Bob's PIN is wrong: his sign-on is refused, and alice's work goes ahead.
TEST(TwoUsers, OneUsersRefusedSignOnEndsThatUsersItemsOnly) {
  InBothOrders([](TwoUsers& users) {
    std::string alices_number;
    for (const auto& row : users.Do({"account", "list"}).Rows()) {
      if (row.at(0) == users.alices_checking) alices_number = row.at(3);
    }
    users.m_bank.Order("post " + alices_number + " -4.25 \"Corner Shop\"");
    users.AddPayee("Gas Co");
    users.Pay(users.alices_checking, "6.00");
    users.Pay(users.bobs_checking, "7.00");
    const size_t transactions = users.Do({"transaction", "list"}).Rows().size();
    users.NewRequests();

    const ProcessResult refused = users.m_client.Run({"online"}, "tiger123\nwrong99\n");
    EXPECT_EQ(refused.exit_code, 1) << refused;
    EXPECT_THAT(refused.err, AllOf(HasSubstr("Test Bank refused the sign-on of bob (15500: "),
                                   HasSubstr("(status 332)"), HasSubstr("The other users' work was done.")));
    EXPECT_THAT(users.Payments(), ElementsAre("6.00 accepted", "7.00 queued"));
    EXPECT_THAT(users.Do({"transaction", "list"}).Rows(), SizeIs(transactions + 1));
    const std::vector<std::string> run = users.NewRequests();
    EXPECT_EQ(CountByUser(run, "<STMTRQ>"), (std::map<std::string, int>{{"alice", 2}}));

    users.Do({"online"});
    EXPECT_THAT(users.Payments(), ElementsAre("6.00 accepted", "7.00 accepted"));
    EXPECT_THAT(users.m_bank.Payments(), UnorderedElementsAre(HasSubstr("6.00"), HasSubstr("7.00")));
  });
}

// A PIN that the bank has locked is bob's own matter too: alice's payment goes, and bob hears why his
// did not.
TEST(TwoUsers, OneUsersLockedPinEndsThatUsersItemsOnly) {
  TwoUsers users(/*bob_first=*/false);
  users.AddPayee("Gas Co");
  users.Pay(users.alices_checking, "6.00");
  users.Pay(users.bobs_checking, "7.00");
  users.m_bank.Order("rewrite <CODE>15500 <CODE>15502");

  const ProcessResult locked = users.m_client.Run({"online"}, "tiger123\nwrong99\n");
  EXPECT_EQ(locked.exit_code, 1) << locked;
  EXPECT_THAT(locked.err,
              AllOf(HasSubstr("locked your online access"),
                    HasSubstr("Test Bank refused the sign-on of bob (15502: "), HasSubstr("(status 334)")));
  EXPECT_THAT(users.Payments(), ElementsAre("6.00 accepted", "7.00 queued"));
  EXPECT_THAT(users.m_bank.Payments(), ElementsAre(HasSubstr("6.00")));
}

// Every payment that the bank made is listed once, accepted under its server id and from the account of its
// customer, and nothing else is; the same for transfers.
void ExpectBankAndListsAgree(const TwoUsers& users) {
  // The bank numbers its first customer's checking 1000001, and the second's 2000001.
  const std::map<std::string, std::string> accounts{{"1000001", users.alices_checking},
                                                    {"2000001", users.bobs_checking}};
  std::vector<std::string> made;
  for (const std::string& line : users.m_bank.Payments()) {
    const std::vector<std::string_view> fields = Split(line, '\t');
    made.push_back(accounts.at(std::string(fields.at(1))) + " " + std::string(fields.at(3)) + " accepted " +
                   std::string(fields.at(0)));
  }
  std::vector<std::string> listed;
  for (const auto& row : users.Do({"payment", "list"}).Rows()) {
    listed.push_back(row.at(1) + " " + row.at(3) + " " + row.at(5) + " " + row.at(6));
  }
  EXPECT_THAT(listed, UnorderedElementsAreArray(made));
  const std::vector<std::vector<std::string>> transfers = users.Do({"transfer", "list"}).Rows();
  EXPECT_THAT(transfers, SizeIs(users.m_bank.Transfers().size()));
  EXPECT_THAT(transfers, Each(Contains("accepted")));
}

// The bank numbers each customer's payments on its own, so alice's payment that the bank schedules and bob's
// own, which this queues, will have one server id, state and day.
void ScheduleAlicesAndQueueBobsFirstPayment(const TwoUsers& users) {
  users.m_bank.Order("payee \"Gas Co\" 111");
  users.Do({"online"});
  users.m_bank.Order("payment \"Gas Co\" 9.99");
  // Due when the bank's own is, so that both are in one state on one day under one server id.
  const OEDateTime due = OEDateTime::FromTimeT(std::time(nullptr)).PlusDays(7);
  users.Do({"payment", "add", "--from", users.bobs_checking, "--payee", "Gas Co", "--amount", "19.99",
            "--due", fmt::format("{}-{:02}-{:02}", due.Year(), due.Month(), due.Day())});
}

// Neither user's answer touches the other's record.
TEST(TwoUsers, OneUsersNewsOfAServerIdLeavesTheOthersPaymentOfThatIdAlone) {
  InBothOrders([](TwoUsers& users) {
    ScheduleAlicesAndQueueBobsFirstPayment(users);
    const std::string summary = users.Do({"online"}).out;
    EXPECT_THAT(summary, AllOf(HasSubstr("accepted this payment"), HasSubstr("reported these payments"),
                               HasSubstr("Amount: 9.99"), HasSubstr("Amount: 19.99")));
    ExpectBankAndListsAgree(users);
    users.Do({"online"});
    ExpectBankAndListsAgree(users);
    EXPECT_THAT(users.m_bank.Payments(), SizeIs(2));
  });
}

// The same after a restored backup: the restored folder sends bob's payment again and knows neither user's
// first payment, so alice's news of P1 comes again beside bob's answer of P1, and bob's payment after the
// restore comes too.
TEST(TwoUsers, OneUsersNewsOfAServerIdLeavesTheOthersPaymentAloneAfterARestore) {
  InBothOrders([](TwoUsers& users) {
    ScheduleAlicesAndQueueBobsFirstPayment(users);
    const TemporaryFolder backup;
    CopyFolder(users.m_client.Folder(), backup);
    users.Do({"online"});
    ExpectBankAndListsAgree(users);
    CopyFolder(backup, users.m_client.Folder());
    users.Pay(users.bobs_checking, "5.55");
    users.Do({"online"});
    ExpectBankAndListsAgree(users);
    users.Do({"online"});
    ExpectBankAndListsAgree(users);
    EXPECT_THAT(users.m_bank.Payments(), SizeIs(3));
  });
}

// An answer under the TRNUID of alice's earlier payment, with the server id that both users' first payments
// have, leaves alice's record as it was, and bob's payment is listed once when its own answer comes.
TEST(TwoUsers, AnAnswerUnderAnotherUsersTrnuidIsNeverAPaymentOfTheirs) {
  InBothOrders([](TwoUsers& users) {
    users.AddPayee("Gas Co");
    users.Pay(users.alices_checking, "11.11");
    users.Do({"online"});
    ExpectBankAndListsAgree(users);
    users.Pay(users.bobs_checking, "22.22");
    users.m_bank.Order("misnumber PMTRQ");
    EXPECT_THAT(users.Fail({"online"}), HasSubstr("has not answered for every payment"));
    EXPECT_THAT(users.Payments(), Contains("11.11 accepted"));
    users.Do({"online"});
    ExpectBankAndListsAgree(users);
    users.Do({"online"});
    ExpectBankAndListsAgree(users);
    EXPECT_THAT(users.m_bank.Payments(), SizeIs(2));
  });
}

// "account amount state server-id" of each payment, in the order of their ids.
std::vector<std::string> ListedPayments(const TwoUsers& users) {
  std::vector<std::string> payments;
  for (const auto& row : users.Do({"payment", "list"}).Rows()) {
    payments.push_back(row.at(1) + " " + row.at(3) + " " + row.at(5) + " " + row.at(6));
  }
  return payments;
}

// The bank reports a payment of alice's, P1, from a savings account that is not set up here, and gives its
// row in the list.
std::string ReportAlicesPaymentFromAnAccountNotSetUp(const TwoUsers& users) {
  // A customer's first opened account follows their three.
  for (const char* order : {"as alice open 1", "as alice payee \"Water Co\" 222",
                            "as bob payee \"Water Co\" 222", "as alice payment \"Water Co\" 9.00 10000003"}) {
    users.m_bank.Order(order);
  }
  EXPECT_THAT(users.Fail({"online"}), HasSubstr("could not match it to your records"));
  const std::vector<std::string> listed = ListedPayments(users);
  EXPECT_THAT(listed, ElementsAre(HasSubstr(" 9.00 accepted P1")));
  return listed.empty() ? "" : listed.front();
}

// Alice's payment stays hers: bob's first payment, which the bank numbers P1 as well, whether he makes it
// here or the bank does, is his own, and neither run touches alice's.
TEST(TwoUsers, APaymentFromAnAccountNotSetUpHereIsNotAnotherUsers) {
  for (const bool by_the_bank : {false, true}) {
    SCOPED_TRACE(by_the_bank ? "bob's payment made by the bank" : "bob's payment made here");
    InBothOrders([by_the_bank](TwoUsers& users) {
      const std::string alices = ReportAlicesPaymentFromAnAccountNotSetUp(users);
      if (by_the_bank) {
        users.m_bank.Order("as bob payment \"Water Co\" 7.00");
      } else {
        users.Pay(users.bobs_checking, "7.00", "Water Co");
      }
      for (int run = 0; run < 2; ++run) {
        users.Do({"online"});
        EXPECT_THAT(ListedPayments(users),
                    ElementsAre(alices, std::string(users.bobs_checking) + " 7.00 accepted P1"));
      }
      EXPECT_THAT(users.m_bank.Payments(),
                  UnorderedElementsAre(HasSubstr("\t10000003\t"), HasSubstr("\t2000001\t")));
    });
  }
}

// Nor is it a payment at another bank, where alice's own first payment is P1 too.
TEST(TwoUsers, APaymentFromAnAccountNotSetUpHereIsNotAnotherBanks) {
  for (const bool by_the_bank : {false, true}) {
    SCOPED_TRACE(by_the_bank ? "the other bank's payment made by the bank"
                             : "the other bank's payment made here");
    TwoUsers users(/*bob_first=*/false);
    const std::string alices = ReportAlicesPaymentFromAnAccountNotSetUp(users);
    // Alice is its third customer, so that her accounts there have numbers of their own.
    const TestBankProcess other(
        {"--user", "dora", "--order", "user erin panda456", "--order", "user alice tiger123"});
    users.m_client.Trust(other);
    users.Do({"bank", "add", "Other Bank", "--url", other.Url()});
    users.Do({"account", "add", "--bank", "Other Bank", "--user", "alice"}, "tiger123\n");
    // After the two users' three accounts each.
    const char* const others_checking = "7";
    if (by_the_bank) {
      other.Order("as alice payee \"Water Co\" 222");
      other.Order("as alice payment \"Water Co\" 7.00");
    } else {
      users.Pay(others_checking, "7.00", "Water Co");
    }
    for (int run = 0; run < 2; ++run) {
      users.Do({"online", "Other Bank"}, "tiger123\n");
      EXPECT_THAT(ListedPayments(users),
                  ElementsAre(alices, std::string(others_checking) + " 7.00 accepted P1"));
    }
    EXPECT_THAT(other.Payments(), ElementsAre(HasSubstr("\t3000001\t")));
  }
}

// The bank sends alice and bob the same notice, and alice the same about her savings too: each is a message
// of its own. The bank's sending them all again brings none of them twice.
TEST(TwoUsers, KeepTheSameNoticeForEachUserAndAccount) {
  InBothOrders([](TwoUsers& users) {
    const std::string notice = "Notice \"We close at noon\"";
    for (const std::string& order :
         {"mail " + notice, "as bob mail " + notice, "mail " + notice + " 1000002"}) {
      users.m_bank.Order(order);
    }
    users.Do({"online"});
    const std::vector<std::vector<std::string>> mail = users.Do({"mail", "list"}).Rows();
    ASSERT_THAT(mail, SizeIs(3));
    for (const auto& message : mail) EXPECT_THAT(message, testing::IsSupersetOf({"received", "Notice"}));

    users.m_bank.Order("replay");
    users.m_bank.Order("as bob replay");
    users.Do({"online"});
    EXPECT_EQ(users.Do({"mail", "list"}).Rows(), mail);
  });
}

// "state from subject" of each message, in the order of their ids.
std::vector<std::string> MailIn(const ZentorClient& client) {
  std::vector<std::string> mail;
  for (const auto& row : client.Run({"mail", "list"}).Rows()) {
    mail.push_back(row.at(2) + " " + row.at(3) + " " + row.at(4));
  }
  return mail;
}

// Sets up another data folder of both users, in the same order as the first.
void SetUpAsTheFirst(const TwoUsers& users, ZentorClient& folder) {
  folder.Trust(users.m_bank);
  EXPECT_EQ(folder.Run({"bank", "add", kBankName, "--url", users.m_bank.Url()}).exit_code, 0);
  const bool bob_first = std::string_view(users.bobs_checking) == "1";
  for (const bool bob : {bob_first, !bob_first}) {
    EXPECT_EQ(folder
                  .Run({"account", "add", "--bank", kBankName, "--user", bob ? "bob" : "alice"},
                       bob ? "panda456\n" : "tiger123\n")
                  .exit_code,
              0);
  }
}

// Each user synchronises mail and payment mail under a token of their own, whoever goes first. Other data
// folders of the two then receive each user's payment mail, the messages about two payments of one amount in
// the same words as two, and each user's notice, which names no account, as a message of its own: a folder
// that has the payments when their mail comes, and one that gets the mail first. Going online again brings
// none twice.
TEST(TwoUsers, EachReceivesTheirOwnMailAndNoticesInAnotherFolder) {
  InBothOrders([](TwoUsers& users) {
    users.AddPayee("Gas Co");
    users.Pay(users.alices_checking, "1.00");
    users.Pay(users.alices_checking, "1.00");
    users.Pay(users.bobs_checking, "3.00");
    users.Do({"online"});
    ZentorClient laptop;
    SetUpAsTheFirst(users, laptop);
    EXPECT_EQ(laptop.Run({"online"}, TwoUsers::kPins).exit_code, 0);

    // The payments' ids here, in the order in which they were made.
    for (const char* payment : {"1", "2", "3"}) {
      users.Do({"mail", "send", "--payment", payment, "--subject", "Late?", "--body", "Where is it?"});
    }
    users.m_bank.Order("notice Hours \"We close at noon\"");
    users.m_bank.Order("as bob notice Hours \"We close at noon\"");
    users.Do({"online"});
    EXPECT_THAT(MailIn(users.m_client), Contains("received Customer service Hours").Times(2));

    const std::vector<std::string> expected{"received alice Late?", "received alice Late?",
                                            "received bob Late?", "received Customer service Hours",
                                            "received Customer service Hours"};
    // The laptop sends no mail, so each request of those kinds is a synchronisation.
    const std::map<std::string, int> each{{"alice", 1}, {"bob", 1}};
    ZentorClient tablet;
    SetUpAsTheFirst(users, tablet);
    for (const ZentorClient* folder : {&laptop, &tablet}) {
      (void)users.NewRequests();
      for (int run = 0; run < 2; ++run) {
        const ProcessResult online = folder->Run({"online"}, TwoUsers::kPins);
        EXPECT_EQ(online.exit_code, 0) << online;
        const std::vector<std::string> requests = users.NewRequests();
        for (const std::string_view tag : {"<MAILSYNCRQ>", "<PMTMAILSYNCRQ>"}) {
          EXPECT_EQ(CountByUser(requests, tag), each) << tag;
        }
        EXPECT_THAT(MailIn(*folder), UnorderedElementsAreArray(expected))
            << (folder == &laptop ? "laptop" : "tablet") << " after run " << run + 1;
      }
    }
  });
}

// Alice has the same notice from two banks: a message from each. She is the other bank's third customer, so
// that her accounts there have numbers of their own.
TEST(TwoUsers, KeepTheSameNoticeFromEachBank) {
  TwoUsers users(/*bob_first=*/false);
  const std::string notice = "notice Hours \"We close at noon\"";
  users.m_bank.Order(notice);
  users.Do({"online"});
  const TestBankProcess other(
      {"--user", "dora", "--order", "user erin panda456", "--order", "user alice tiger123"});
  other.Order("as alice " + notice);
  users.m_client.Trust(other);
  users.Do({"bank", "add", "Other Bank", "--url", other.Url()});
  users.Do({"account", "add", "--bank", "Other Bank", "--user", "alice"}, "tiger123\n");
  for (int run = 0; run < 2; ++run) users.Do({"online", "Other Bank"}, "tiger123\n");
  EXPECT_THAT(MailIn(users.m_client),
              ElementsAre("received Customer service Hours", "received Customer service Hours"));
}

}  // namespace
}  // namespace zentor
