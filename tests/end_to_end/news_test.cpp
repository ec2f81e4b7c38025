// News of an instruction, and the answer to one of this folder's own that names the news's server id, through
// the real `zentor` and the test bank. The news is the instruction's copy only where it can be: one that the
// bank brought back after the instruction's answer was lost, of the same accounts, payee and amount. Any
// other (the bank's own, another data folder's, or one that the bank carried out with other terms) is a
// clash: neither record is folded into the other or deleted, both are listed as the bank reported them, and
// the run says what each side holds. Each case runs for alice and for bob, who share the folder and the bank.
#include <algorithm>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gmock/gmock.h>

#include "platform/os/text.h"
#include "tests/support/programs.h"

namespace zentor {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;
using testing::UnorderedElementsAreArray;

constexpr const char* kBankName = "Test Bank";
constexpr std::string_view kPins = "tiger123\npanda456\n";

// A customer of the bank, and the references that the shared folder gives their accounts. Alice's accounts
// are set up first.
struct User {
  const char* id;
  const char* pin;
  const char* checking;
  const char* savings;
  const char* card;
  int customer;  // The bank numbers the customer's accounts after it.

  // The reference ("C", "S" or "K") as the folder lists it, or as the bank numbers it.
  std::string Reference(char account) const {
    return account == 'C' ? checking : account == 'S' ? savings : card;
  }
  std::string Number(char account) const {
    return account == 'K' ? fmt::format("400000000{}000003", customer)
                          : fmt::format("{}00000{}", customer, account == 'C' ? 1 : 2);
  }
};

constexpr User kAlice{"alice", "tiger123", "1", "2", "3", 1};
constexpr User kBob{"bob", "panda456", "4", "5", "6", 2};

// The bank's own payment may come from the user's savings account, which its bill pay then serves too, or
// be reported before ours is queued. Another folder's may be reported before this folder has paid anybody,
// when its payee here has no list id yet.
enum class Source {
  kBanksOwn,
  kBanksOwnFromSavings,
  kBanksOwnReportedFirst,
  kAnotherFolder,
  kAnotherFolderFirst,
  kLostAnswer
};

// One piece of news, and what the lists say after the run whose answer names it. Ours is a payment of 5.00
// to Gas Co from checking, after one of 10.00 (P1) that was made before, or a transfer of 6.00 from checking
// to savings. In the lists "C", "S" and "K" stand for the user's checking, savings and card accounts.
struct NewsCase {
  const char* name;
  bool is_payment;
  Source source;
  // The other instruction: the payee (or the account that a transfer goes to) and the amount. For a lost
  // answer, the amount that the bank carried ours out with.
  const char* other_payee_or_to;
  const char* other_amount;
  bool is_copy;
  // What the bank's answer says, as the run quotes it; empty where nothing clashes.
  const char* answered;
  // The user's payments as `payment list` shows them ("payee amount state server-id"), or transfers as
  // `transfer list` does ("from to amount state"), in the order of their ids; and as the bank holds them
  // ("server-id payee amount", or "server-id from to amount").
  std::vector<std::string> listed;
  std::vector<std::string> at_bank;
  // The customer's account with the other payee, where that is not the one that its name has here.
  const char* other_payee_account = nullptr;

  friend std::ostream& operator<<(std::ostream& out, const NewsCase& test) { return out << test.name; }
};

class NewsOfAnInstruction : public testing::TestWithParam<std::tuple<NewsCase, User>> {
 protected:
  NewsOfAnInstruction() {
    m_client.Trust(m_bank);
    Do({"bank", "add", kBankName, "--url", m_bank.Url()});
    Do({"account", "add", "--bank", kBankName, "--user", "alice"}, "tiger123\n");
    Do({"account", "add", "--bank", kBankName, "--user", "bob"}, "panda456\n");
    AddPayee(m_client, "Gas Co", "111");
  }

  static const NewsCase& Case() { return std::get<0>(GetParam()); }
  static const User& TheUser() { return std::get<1>(GetParam()); }

  ProcessResult Run(const std::vector<std::string>& arguments, std::string_view pins = kPins) const {
    return m_client.Run(arguments, pins);
  }
  ProcessResult Do(const std::vector<std::string>& arguments, std::string_view pins = kPins) const {
    ProcessResult result = Run(arguments, pins);
    EXPECT_EQ(result.exit_code, 0) << "zentor " << arguments.front() << ": " << result;
    return result;
  }

  static void AddPayee(const ZentorClient& client, const std::string& name, const std::string& number) {
    const ProcessResult result = client.Run(PayeeAdd(name, number));
    EXPECT_EQ(result.exit_code, 0) << result;
  }

  // The line with the letters of the user's accounts put in, as references or as the bank's numbers.
  std::string Accounts(const std::string& line, bool as_numbers) const {
    std::string text;
    for (const std::string_view word : Split(line, ' ')) {
      const bool is_letter = word == "C" || word == "S" || word == "K";
      const User& user = TheUser();
      if (!text.empty()) text += ' ';
      text += !is_letter ? std::string(word) : as_numbers ? user.Number(word[0]) : user.Reference(word[0]);
    }
    return text;
  }

  // The user's instructions as the folder lists them.
  std::vector<std::string> Listed() const {
    std::vector<std::string> listed;
    const User& user = TheUser();
    if (Case().is_payment) {
      for (const auto& row : Do({"payment", "list"}).Rows()) {
        if (row.at(1) == user.checking)
          listed.push_back(fmt::format("{} {} {} {}", row[2], row[3], row[5], row[6]));
      }
    } else {
      for (const auto& row : Do({"transfer", "list"}).Rows()) {
        if (row.at(1) == user.checking)
          listed.push_back(fmt::format("{} {} {} {}", row[1], row[2], row[3], row[5]));
      }
    }
    return listed;
  }

  // The user's instructions as the bank holds them.
  std::vector<std::string> AtBank() const {
    const std::string checking = TheUser().Number('C');
    return Case().is_payment ? LedgerColumns(m_bank.Payments(), {0, 2, 3}, checking)
                             : LedgerColumns(m_bank.Transfers(), {0, 1, 2, 3}, checking);
  }

  std::vector<std::string> Expected(const std::vector<std::string>& lines, bool as_numbers) const {
    std::vector<std::string> expected;
    for (const std::string& line : lines) expected.push_back(Accounts(line, as_numbers));
    return expected;
  }

  // The payee list id and the account with the payee of each payment that this folder sent or heard of.
  std::vector<std::pair<std::string, std::string>> ListedPayeeAccounts() const {
    std::vector<std::pair<std::string, std::string>> pairs;
    const std::string log = Do({"log", "ofx"}).out;
    const auto element = [](std::string_view block, std::string_view tag) {
      const size_t start = block.find(fmt::format("<{}>", tag));
      if (start == std::string_view::npos) return std::string();
      const std::string_view rest = block.substr(start + tag.size() + 2);
      return std::string(Trim(rest.substr(0, rest.find('<'))));
    };
    for (size_t at = log.find("<PMTINFO>"); at != std::string::npos; at = log.find("<PMTINFO>", at + 1)) {
      const std::string_view block = std::string_view(log).substr(at, log.find("</PMTINFO>", at) - at);
      if (std::string list_id = element(block, "PAYEELSTID"); !list_id.empty()) {
        pairs.emplace_back(std::move(list_id), element(block, "PAYACCT"));
      }
    }
    return pairs;
  }

  // Queues this folder's own instruction.
  void QueueOurs() const {
    const User& user = TheUser();
    if (Case().is_payment) {
      Do({"payment", "add", "--from", user.checking, "--payee", "Gas Co", "--amount", "5.00"});
    } else {
      Do({"transfer", "add", "--from", user.checking, "--to", user.savings, "--amount", "6.00"});
    }
  }

  // Another data folder of the user's makes the other instruction, and sends it.
  void MakeInAnotherFolder() const {
    const User& user = TheUser();
    ZentorClient desktop;
    desktop.Trust(m_bank);
    const std::string pin = std::string(user.pin) + "\n";
    ASSERT_EQ(desktop.Run({"bank", "add", kBankName, "--url", m_bank.Url()}).exit_code, 0);
    ASSERT_EQ(desktop.Run({"account", "add", "--bank", kBankName, "--user", user.id}, pin).exit_code, 0);
    const std::string other = Case().other_payee_or_to;
    if (Case().is_payment) {
      AddPayee(desktop, other,
               Case().other_payee_account != nullptr ? Case().other_payee_account
               : other == "Gas Co"                   ? "111"
                                                     : "222");
      ASSERT_EQ(
          desktop.Run({"payment", "add", "--from", "1", "--payee", other, "--amount", Case().other_amount})
              .exit_code,
          0);
    } else {
      // The desktop has the user's accounts alone, as the first three.
      const std::string to = other == "S" ? "2" : "3";
      ASSERT_EQ(desktop.Run({"transfer", "add", "--from", "1", "--to", to, "--amount", Case().other_amount})
                    .exit_code,
                0);
    }
    const ProcessResult sent = desktop.Run({"online"}, pin);
    ASSERT_EQ(sent.exit_code, 0) << sent;
  }

  TestBankProcess m_bank{{"--order", "user bob panda456", "--order", "profile recovery N"}};
  ZentorClient m_client;
};

TEST_P(NewsOfAnInstruction, IsFoldedOnlyIntoTheInstructionThatItCanBeACopyOf) {
  const NewsCase& test = Case();
  const User& user = TheUser();
  const std::string as_user = std::string("as ") + user.id + " ";
  const char* const request = test.is_payment ? "PMTRQ" : "INTRARQ";
  const bool reported_first =
      test.source == Source::kBanksOwnReportedFirst || test.source == Source::kAnotherFolderFirst;
  if (test.is_payment && test.source != Source::kAnotherFolderFirst) {
    Do({"payment", "add", "--from", user.checking, "--payee", "Gas Co", "--amount", "10.00"});
    Do({"online"});
  }
  if (!reported_first) QueueOurs();

  switch (test.source) {
    case Source::kBanksOwnFromSavings:
      m_bank.Order(fmt::format("{}payment \"{}\" {} {}", as_user, test.other_payee_or_to, test.other_amount,
                               user.Number('S')));
      m_bank.Order("alter PMTRS SRVRTID P2");
      break;
    case Source::kBanksOwnReportedFirst:
      m_bank.Order(fmt::format("{}payment \"{}\" {}", as_user, test.other_payee_or_to, test.other_amount));
      EXPECT_EQ(Run({"online"}).exit_code, 0);
      QueueOurs();
      m_bank.Order("alter PMTRS SRVRTID P2");
      break;
    case Source::kBanksOwn:
      if (std::string_view(test.other_payee_or_to) != "Gas Co") {
        m_bank.Order(as_user + "payee \"" + test.other_payee_or_to + "\" 222");
      }
      m_bank.Order(fmt::format("{}payment \"{}\" {}", as_user, test.other_payee_or_to, test.other_amount));
      m_bank.Order("alter PMTRS SRVRTID P2");
      break;
    case Source::kAnotherFolder:
      MakeInAnotherFolder();
      m_bank.Order(test.is_payment ? "alter PMTRS SRVRTID P2" : "alter INTRARS SRVRTID X1");
      break;
    case Source::kAnotherFolderFirst:
      MakeInAnotherFolder();
      EXPECT_EQ(Run({"online"}).exit_code, 0);
      QueueOurs();
      break;
    case Source::kLostAnswer: {
      // The bank carries it out, the answer is lost, and then so is the bank's synchronisation: it brings the
      // instruction back without the TRNUID, before its own answer comes again.
      const std::string ours_amount = test.is_payment ? "5.00" : "6.00";
      if (test.other_amount != ours_amount) {
        m_bank.Order(fmt::format("alter {} TRNAMT {}", request, test.other_amount));
      }
      m_bank.Order(fmt::format("fault drop-after {}", request));
      EXPECT_EQ(Run({"online"}).exit_code, 1);
      m_bank.Order(as_user + "lose-sync");
      EXPECT_EQ(Run({"online"}).exit_code, 1);
      break;
    }
  }

  const bool clashes = !test.is_copy && *test.answered != '\0';
  const ProcessResult run = Run({"online"});
  EXPECT_EQ(run.exit_code, clashes ? 1 : 0) << run;
  EXPECT_THAT(Listed(), ElementsAreArray(Expected(test.listed, /*as_numbers=*/false)));
  EXPECT_THAT(AtBank(), UnorderedElementsAreArray(Expected(test.at_bank, /*as_numbers=*/true)));
  if (clashes) {
    // The other side is the record that holds the server id which the answer names, as it is listed.
    std::string other;
    if (test.is_payment) {
      for (const auto& row : Do({"payment", "list"}).Rows()) {
        if (row.at(1) == user.checking && row.at(6) == Split(test.answered, ',').at(0)) {
          // The payee of a payment that another folder made is known here by the host's list alone.
          other = fmt::format("payment {} here, {}", row[0], row[3]);
          break;
        }
      }
    } else {
      const std::vector<std::vector<std::string>> rows = Do({"transfer", "list"}).Rows();
      for (const auto& row : rows) {
        if (row.at(1) == user.checking && row.at(5) == "accepted") {
          other = fmt::format("transfer {} here, {}", row[0], row[3]);
        }
      }
    }
    EXPECT_THAT(run.err, AllOf(HasSubstr(std::string("In the bank's answer: ") + test.answered),
                               HasSubstr("That server id is " + other), Not(HasSubstr("Amount asked for"))));
  }

  // A later run hides nothing that the bank holds.
  (void)Run({"online"});
  const std::vector<std::string> listed = Listed();
  for (const std::string& held : AtBank()) {
    const std::string_view amount = Split(held, ' ').back();
    EXPECT_THAT(listed, testing::Contains(HasSubstr(fmt::format(" {} ", amount)))) << held;
  }
  // A payee list entry is of one account with the payee, in every payment that names it either way.
  if (test.is_payment) {
    std::map<std::string, std::set<std::string>> accounts_of;
    for (const auto& [list_id, account] : ListedPayeeAccounts()) accounts_of[list_id].insert(account);
    for (const auto& [list_id, accounts] : accounts_of) {
      EXPECT_EQ(accounts.size(), 1U) << list_id << " names " << fmt::format("{}", fmt::join(accounts, ", "));
    }
  }
}

const NewsCase kCases[] = {
    {"PaymentOfTheBanksOwnOfAnotherAmount",
     true,
     Source::kBanksOwn,
     "Gas Co",
     "9.00",
     false,
     "P2, 5.00 to Gas Co",
     {"Gas Co 10.00 accepted P1", "Gas Co 5.00 sent ", "Gas Co 9.00 accepted P2"},
     {"P1 Gas Co 10.00", "P2 Gas Co 9.00", "P3 Gas Co 5.00"}},
    {"PaymentOfTheBanksOwnToAnotherPayee",
     true,
     Source::kBanksOwn,
     "Power Co",
     "5.00",
     false,
     "P2, 5.00 to Gas Co",
     {"Gas Co 10.00 accepted P1", "Gas Co 5.00 sent ", "Power Co 5.00 accepted P2"},
     {"P1 Gas Co 10.00", "P2 Power Co 5.00", "P3 Gas Co 5.00"}},
    {"PaymentOfTheBanksOwnOfAnotherDueDate",
     true,
     Source::kBanksOwn,
     "Gas Co",
     "5.00",
     false,
     "P2, 5.00 to Gas Co",
     {"Gas Co 10.00 accepted P1", "Gas Co 5.00 sent ", "Gas Co 5.00 accepted P2"},
     {"P1 Gas Co 10.00", "P2 Gas Co 5.00", "P3 Gas Co 5.00"}},
    // The other's is listed under the name that this folder gives a second payee of one name, so that it is
    // not read as a payment to ours, though the bank never told of that payee.
    {"PaymentOfAnotherFolderToAPayeeOfTheSameNameAtAnotherAccount",
     true,
     Source::kAnotherFolder,
     "Gas Co",
     "5.00",
     false,
     "P2, 5.00 to Gas Co",
     {"Gas Co 10.00 accepted P1", "Gas Co 5.00 sent ", "Gas Co{999} 5.00 accepted P2"},
     {"P1 Gas Co 10.00", "P2 Gas Co 5.00", "P3 Gas Co 5.00"},
     "999"},
    // The other's payee takes the list id, and ours sends none but its own.
    {"PaymentOfAnotherFolderToAPayeeOfTheSameNameAtAnotherAccountThatHasNoListIdHere",
     true,
     Source::kAnotherFolderFirst,
     "Gas Co",
     "5.00",
     false,
     "",
     {"Gas Co{999} 5.00 accepted P1", "Gas Co 5.00 accepted P2"},
     {"P1 Gas Co 5.00", "P2 Gas Co 5.00"},
     "999"},
    {"PaymentOfTheBanksOwnFromAnotherAccount",
     true,
     Source::kBanksOwnFromSavings,
     "Gas Co",
     "5.00",
     false,
     "P2, 5.00 to Gas Co",
     {"Gas Co 10.00 accepted P1", "Gas Co 5.00 sent "},
     {"P1 Gas Co 10.00", "P3 Gas Co 5.00"}},
    {"PaymentOfTheBanksOwnReportedBeforeOursWasQueued",
     true,
     Source::kBanksOwnReportedFirst,
     "Gas Co",
     "5.00",
     false,
     "P2, 5.00 to Gas Co",
     {"Gas Co 10.00 accepted P1", "Gas Co 5.00 accepted P2", "Gas Co 5.00 sent "},
     {"P1 Gas Co 10.00", "P2 Gas Co 5.00", "P3 Gas Co 5.00"}},
    {"PaymentOfAnotherFolderOfAnotherAmount",
     true,
     Source::kAnotherFolder,
     "Gas Co",
     "7.00",
     false,
     "P2, 5.00 to Gas Co",
     {"Gas Co 10.00 accepted P1", "Gas Co 5.00 sent ", "Gas Co 7.00 accepted P2"},
     {"P1 Gas Co 10.00", "P2 Gas Co 7.00", "P3 Gas Co 5.00"}},
    {"PaymentOfAnotherFolderToAnotherPayee",
     true,
     Source::kAnotherFolder,
     "Power Co",
     "5.00",
     false,
     "P2, 5.00 to Gas Co",
     {"Gas Co 10.00 accepted P1", "Gas Co 5.00 sent ", "Power Co 5.00 accepted P2"},
     {"P1 Gas Co 10.00", "P2 Power Co 5.00", "P3 Gas Co 5.00"}},
    {"PaymentWhoseAnswerWasLost",
     true,
     Source::kLostAnswer,
     "Gas Co",
     "5.00",
     true,
     "",
     {"Gas Co 10.00 accepted P1", "Gas Co 5.00 accepted P2"},
     {"P1 Gas Co 10.00", "P2 Gas Co 5.00"}},
    {"PaymentThatTheBankMadeOfAnotherAmountWhileItsAnswerWasLost",
     true,
     Source::kLostAnswer,
     "Gas Co",
     "9.00",
     false,
     "P2, 9.00 to Gas Co",
     {"Gas Co 10.00 accepted P1", "Gas Co 5.00 sent ", "Gas Co 9.00 accepted P2"},
     {"P1 Gas Co 10.00", "P2 Gas Co 9.00"}},
    {"TransferOfAnotherFolderOfAnotherAmount",
     false,
     Source::kAnotherFolder,
     "S",
     "5.00",
     false,
     "X1, 6.00",
     {"C S 6.00 sent", "C S 5.00 accepted"},
     {"X1 C S 5.00", "X2 C S 6.00"}},
    {"TransferOfAnotherFolderToAnotherAccount",
     false,
     Source::kAnotherFolder,
     "K",
     "6.00",
     false,
     "X1, 6.00",
     {"C S 6.00 sent", "C K 6.00 accepted"},
     {"X1 C K 6.00", "X2 C S 6.00"}},
    {"TransferWhoseAnswerWasLost",
     false,
     Source::kLostAnswer,
     "S",
     "6.00",
     true,
     "",
     {"C S 6.00 accepted"},
     {"X1 C S 6.00"}},
    {"TransferThatTheBankMadeOfAnotherAmountWhileItsAnswerWasLost",
     false,
     Source::kLostAnswer,
     "S",
     "9.00",
     false,
     "X1, 9.00",
     {"C S 6.00 sent", "C S 9.00 accepted"},
     {"X1 C S 9.00"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, NewsOfAnInstruction,
                         testing::Combine(testing::ValuesIn(kCases), testing::Values(kAlice, kBob)),
                         [](const testing::TestParamInfo<std::tuple<NewsCase, User>>& test) {
                           return std::string(std::get<0>(test.param).name) + "_" +
                                  std::get<1>(test.param).id;
                         });

}  // namespace
}  // namespace zentor

namespace zentor {
namespace {

// News that another data folder's instruction brings under the server id of one made here: the bank
// misnumbered the other folder's answer, and its synchronisation says the same. It is another instruction,
// listed beside ours, and the run says so; ours keeps its terms. News under another's server id proves
// nothing of the instruction that it tells of, so that one is listed as sent, naming the clash.
struct MisnumberedNews {
  const char* name;
  bool is_payment;
  const char* ours;    // The amount of ours, which the bank makes first.
  const char* others;  // The amount of the other folder's, which it answers under our server id.
  const char* told;    // What the run quotes of the bank's answer.
  // The bank misnumbers ours under the TRNUID of the other customer's payment, which goes first, in place of
  // our own one's.
  bool under_another_customers;
};

class NewsUnderTheServerIdOfOurs : public testing::TestWithParam<std::tuple<MisnumberedNews, User>> {
 protected:
  NewsUnderTheServerIdOfOurs() {
    for (ZentorClient* client : {&m_desktop, &m_laptop}) {
      client->Trust(m_bank);
      EXPECT_EQ(client->Run({"bank", "add", kBankName, "--url", m_bank.Url()}).exit_code, 0);
      EXPECT_EQ(client->Run({"account", "add", "--bank", kBankName, "--user", TheUser().id}, Pin()).exit_code,
                0);
      EXPECT_EQ(client->Run(PayeeAdd("Gas Co", "111")).exit_code, 0);
    }
  }

  static const MisnumberedNews& Case() { return std::get<0>(GetParam()); }
  static const User& TheUser() { return std::get<1>(GetParam()); }
  static std::string Pin() { return std::string(TheUser().pin) + "\n"; }

  // Each folder has the user's accounts alone, as the first three.
  static void Queue(const ZentorClient& client, const char* amount) {
    const ProcessResult queued =
        Case().is_payment
            ? client.Run({"payment", "add", "--from", "1", "--payee", "Gas Co", "--amount", amount})
            : client.Run({"transfer", "add", "--from", "1", "--to", "2", "--amount", amount});
    EXPECT_EQ(queued.exit_code, 0) << queued;
  }

  // "amount state", and a payment's server id, in the order of their ids.
  std::vector<std::string> Listed(const ZentorClient& client) const {
    std::vector<std::string> listed;
    const ProcessResult list = client.Run({Case().is_payment ? "payment" : "transfer", "list"});
    for (const auto& row : list.Rows()) {
      listed.push_back(Case().is_payment ? fmt::format("{} {} {}", row.at(3), row.at(5), row.at(6))
                                         : fmt::format("{} {}", row.at(3), row.at(5)));
    }
    return listed;
  }
  // "id amount" of each at the bank.
  std::vector<std::string> AtBank() const {
    return LedgerColumns(Case().is_payment ? m_bank.Payments() : m_bank.Transfers(), {0, 3});
  }

  TestBankProcess m_bank{{"--order", "user bob panda456", "--order", "profile recovery N"}};
  ZentorClient m_desktop;
  ZentorClient m_laptop;
};

TEST_P(NewsUnderTheServerIdOfOurs, IsListedBesideOursAsAClash) {
  const MisnumberedNews& test = Case();
  const char* const id = test.is_payment ? "P1" : "X1";
  Queue(m_desktop, test.ours);
  ASSERT_EQ(m_desktop.Run({"online"}, Pin()).exit_code, 0);
  Queue(m_laptop, test.others);
  m_bank.Order(fmt::format("alter {} SRVRTID {}", test.is_payment ? "PMTRS" : "INTRARS", id));
  (void)m_laptop.Run({"online"}, Pin());

  const ProcessResult run = m_desktop.Run({"online"}, Pin());
  EXPECT_EQ(run.exit_code, 1) << run;
  EXPECT_THAT(run.err, AllOf(HasSubstr(std::string("In the bank's answer: ") + test.told),
                             HasSubstr(fmt::format("That server id is {} 1 here, {}",
                                                   test.is_payment ? "payment" : "transfer", test.ours))));
  const std::vector<std::string> listed =
      test.is_payment ? std::vector<std::string>{fmt::format("{} accepted {}", test.ours, id),
                                                 fmt::format("{} sent ", test.others)}
                      : std::vector<std::string>{fmt::format("{} accepted", test.ours),
                                                 fmt::format("{} sent", test.others)};
  EXPECT_THAT(Listed(m_desktop), ElementsAreArray(listed));
  const ProcessResult list = m_desktop.Run({test.is_payment ? "payment" : "transfer", "list"});
  EXPECT_THAT(list.out + list.err,
              HasSubstr(fmt::format(
                  "{} 2 is known only from news of the bank's under {}, the server id of {} 1 "
                  "here, so it may have been made.",
                  test.is_payment ? "Payment" : "Transfer", id, test.is_payment ? "payment" : "transfer")));
  EXPECT_THAT(AtBank(), ElementsAreArray({fmt::format("{} {}", id, test.ours),
                                          fmt::format("{}2 {}", id[0], test.others)}));

  // The news is told once, and stays listed.
  const ProcessResult later = m_desktop.Run({"online"}, Pin());
  EXPECT_EQ(later.exit_code, 0) << later;
  EXPECT_THAT(Listed(m_desktop), ElementsAreArray(listed));
}

// The bank answers ours under the TRNUID of the one made before it, with another amount: the run lists what
// that answer says as another instruction, which such an answer cannot prove, and ours, as sent. Once the
// bank answers ours truly, the record that its misnumbered answer made gives way, and the run says so. The
// one before may be the other customer's, whose TRNUID this folder never sent: the synchronisation that
// carries ours brings the answer.
class MisnumberedAnswer : public NewsUnderTheServerIdOfOurs {};

TEST_P(MisnumberedAnswer, MakesARecordThatGivesWayToTheBanksTrueAnswer) {
  const bool is_payment = Case().is_payment;
  const bool under_anothers = Case().under_another_customers;
  // The bank numbers each customer's payments on its own.
  const char* const id = is_payment ? (under_anothers ? "P1" : "P2") : (under_anothers ? "X1" : "X2");
  const auto listed = [&](const char* amount, const char* state, const char* server_id) {
    return is_payment ? fmt::format("{} {} {}", amount, state, server_id)
                      : fmt::format("{} {}", amount, state);
  };
  ZentorClient others;
  if (under_anothers) {
    const User& other = TheUser().customer == kAlice.customer ? kBob : kAlice;
    others.Trust(m_bank);
    ASSERT_EQ(others.Run({"bank", "add", kBankName, "--url", m_bank.Url()}).exit_code, 0);
    const std::string pin = std::string(other.pin) + "\n";
    ASSERT_EQ(others.Run({"account", "add", "--bank", kBankName, "--user", other.id}, pin).exit_code, 0);
    ASSERT_EQ(others.Run(PayeeAdd("Gas Co", "111")).exit_code, 0);
    Queue(others, "11.00");
    ASSERT_EQ(others.Run({"online"}, pin).exit_code, 0);
  } else {
    Queue(m_desktop, "11.00");
    ASSERT_EQ(m_desktop.Run({"online"}, Pin()).exit_code, 0);
  }
  std::vector<std::string> ours;
  if (!under_anothers) ours.push_back(listed("11.00", "accepted", is_payment ? "P1" : ""));
  Queue(m_desktop, "14.00");
  m_bank.Order(is_payment ? "misnumber PMTRQ TRNAMT 99.00" : "misnumber INTRARQ TRNAMT 99.00");
  EXPECT_EQ(m_desktop.Run({"online"}, Pin()).exit_code, 1);
  std::vector<std::string> misnumbered = ours;
  misnumbered.push_back(listed("14.00", "sent", ""));
  misnumbered.push_back(listed("99.00", "sent", ""));
  EXPECT_THAT(Listed(m_desktop), ElementsAreArray(misnumbered));

  const ProcessResult run = m_desktop.Run({"online"}, Pin());
  EXPECT_EQ(run.exit_code, 0) << run;
  EXPECT_THAT(run.out, HasSubstr(fmt::format("listed a {} of 99.00{} as {}, which it never made",
                                             is_payment ? "payment" : "transfer",
                                             is_payment ? " to Gas Co" : "", id)));
  std::vector<std::string> settled = ours;
  settled.push_back(listed("14.00", "accepted", id));
  EXPECT_THAT(Listed(m_desktop), ElementsAreArray(settled));
  EXPECT_THAT(AtBank(), ElementsAreArray({fmt::format("{}1 11.00", id[0]), fmt::format("{} 14.00", id)}));
  EXPECT_EQ(m_desktop.Run({"online"}, Pin()).exit_code, 0);
  EXPECT_THAT(Listed(m_desktop), ElementsAreArray(settled));
}

// The bank answers ours under the TRNUID of the user's other folder's earlier one, with another amount and
// that one's server id, and names that id in every later answer to ours: a clash for good, which each run
// names. The record that the misnumbered answer made, beside the other folder's, is listed as sent, and gives
// way to the bank's answer to ours all the same, since it says what the bank made of ours: no amount is
// listed for good that the bank never made. The other folder hears of ours only under its own one's id.
class MisnumberedAnswerWithAnothersServerId : public NewsUnderTheServerIdOfOurs {};

TEST_P(MisnumberedAnswerWithAnothersServerId, MakesARecordThatGivesWayToTheBanksTrueAnswerThatClashes) {
  const bool is_payment = Case().is_payment;
  const char* const id = is_payment ? "P1" : "X1";
  const auto listed = [&](const char* amount, const char* state) {
    if (!is_payment) return fmt::format("{} {}", amount, state);
    return fmt::format("{} {} {}", amount, state, std::string_view(state) == "sent" ? "" : id);
  };
  Queue(m_desktop, "11.00");
  ASSERT_EQ(m_desktop.Run({"online"}, Pin()).exit_code, 0);
  Queue(m_laptop, "14.00");
  m_bank.Order(fmt::format("alter {} SRVRTID {}", is_payment ? "PMTRS" : "INTRARS", id));
  m_bank.Order(is_payment ? "misnumber PMTRQ TRNAMT 99.00" : "misnumber INTRARQ TRNAMT 99.00");
  EXPECT_EQ(m_laptop.Run({"online"}, Pin()).exit_code, 1);
  EXPECT_THAT(Listed(m_laptop),
              ElementsAre(listed("14.00", "sent"), listed("11.00", "accepted"), listed("99.00", "sent")));

  const std::vector<std::string> settled{listed("14.00", "sent"), listed("11.00", "accepted")};
  const ProcessResult run = m_laptop.Run({"online"}, Pin());
  EXPECT_EQ(run.exit_code, 1) << run;
  EXPECT_THAT(
      run.err,
      AllOf(HasSubstr(fmt::format("In the bank's answer: {}, 14.00", id)),
            HasSubstr(fmt::format("That server id is {} 2 here, 11.00", is_payment ? "payment" : "transfer")),
            HasSubstr(fmt::format("listed a {} of 99.00{} as {}, which it never made",
                                  is_payment ? "payment" : "transfer", is_payment ? " to Gas Co" : "", id))));
  EXPECT_THAT(Listed(m_laptop), ElementsAreArray(settled));
  EXPECT_THAT(AtBank(), ElementsAreArray({fmt::format("{} 11.00", id), fmt::format("{}2 14.00", id[0])}));
  EXPECT_EQ(m_laptop.Run({"online"}, Pin()).exit_code, 1);
  EXPECT_THAT(Listed(m_laptop), ElementsAreArray(settled));
  // The other folder learns of ours as the bank reports it, beside its own, and of no 99.00.
  (void)m_desktop.Run({"online"}, Pin());
  EXPECT_THAT(Listed(m_desktop), ElementsAre(listed("11.00", "accepted"), listed("14.00", "sent")));
}

// The bank answers our second payment under the TRNUID of our first, and under its server id. The record that
// this answer makes holds the first one's id, which proves nothing of it: it is listed as sent, naming the
// clash, and nothing is asked under that id, which would cancel the first, until the bank's true answer to
// ours settles it.
class AnswerUnderOurOthersServerId : public NewsUnderTheServerIdOfOurs {};

TEST_P(AnswerUnderOurOthersServerId, IsListedAsUnknownAndAsksNothingUnderThatId) {
  Queue(m_desktop, "11.00");
  ASSERT_EQ(m_desktop.Run({"online"}, Pin()).exit_code, 0);
  Queue(m_desktop, "14.00");
  m_bank.Order("alter PMTRS SRVRTID P1");
  m_bank.Order("misnumber PMTRQ");
  EXPECT_EQ(m_desktop.Run({"online"}, Pin()).exit_code, 1);
  EXPECT_THAT(Listed(m_desktop), ElementsAre("11.00 accepted P1", "14.00 sent ", "14.00 sent "));
  EXPECT_THAT(
      m_desktop.Run({"payment", "list"}).err,
      HasSubstr("Payment 3 is known only from news of the bank's under P1, the server id of payment 1 "
                "here, so it may have been made. Check with the bank."));
  for (const std::vector<std::string>& asked : {std::vector<std::string>{"payment", "cancel", "3"},
                                                {"payment", "change", "3", "--amount", "1.00"},
                                                {"payment", "inquire", "3"}}) {
    const ProcessResult refused = m_desktop.Run(asked);
    EXPECT_EQ(refused.exit_code, 1) << refused;
    EXPECT_THAT(refused.err, HasSubstr("Its server id may be another payment's"));
  }

  const ProcessResult run = m_desktop.Run({"online"}, Pin());
  EXPECT_EQ(run.exit_code, 1) << run;
  EXPECT_THAT(run.out + run.err, HasSubstr("That payment (payment 3 here) is no longer listed."));
  EXPECT_THAT(Listed(m_desktop), ElementsAre("11.00 accepted P1", "14.00 sent "));
  EXPECT_THAT(m_bank.Payments(),
              ElementsAre(AllOf(StartsWith("P1\t"), HasSubstr("11.00"), HasSubstr("scheduled")),
                          AllOf(StartsWith("P2\t"), HasSubstr("14.00"), HasSubstr("scheduled"))));
}

// The bank makes ours to Water Co, and leaves it out of its answer, and answers our next one, to Gas Co,
// under the first one's TRNUID with another amount. A bank may take a request with another amount, but
// never pays another payee for it: the answer is not the first one's, which stays sent with its own terms
// until the next run, where the bank answers both truly.
class MisnumberedAnswerToAnotherPayee : public NewsUnderTheServerIdOfOurs {};

TEST_P(MisnumberedAnswerToAnotherPayee, LeavesOursAsItWasForTheBanksTrueAnswer) {
  ASSERT_EQ(m_desktop.Run(PayeeAdd("Water Co", "222", "2 Main Street", "5035550101")).exit_code, 0);
  ASSERT_EQ(
      m_desktop.Run({"payment", "add", "--from", "1", "--payee", "Water Co", "--amount", "3.00"}).exit_code,
      0);
  Queue(m_desktop, "3.00");
  m_bank.Order("omit PMTRQ");
  m_bank.Order("misnumber PMTRQ TRNAMT 99.00");
  const ProcessResult run = m_desktop.Run({"online"}, Pin());
  EXPECT_EQ(run.exit_code, 1) << run;
  EXPECT_THAT(run.err, HasSubstr("In the bank's answer: P2, 99.00 to Gas Co"));
  const auto payees_listed = [&] {
    std::vector<std::string> listed;
    for (const auto& row : m_desktop.Run({"payment", "list"}).Rows()) {
      listed.push_back(fmt::format("{} {} {} {}", row.at(2), row.at(3), row.at(5), row.at(6)));
    }
    return listed;
  };
  EXPECT_THAT(payees_listed(), ElementsAre("Water Co 3.00 sent ", "Gas Co 3.00 sent "));

  EXPECT_EQ(m_desktop.Run({"online"}, Pin()).exit_code, 0);
  EXPECT_THAT(payees_listed(), ElementsAre("Water Co 3.00 accepted P1", "Gas Co 3.00 accepted P2"));
  EXPECT_THAT(AtBank(), ElementsAre("P1 3.00", "P2 3.00"));
  EXPECT_THAT(m_bank.Payments(), ElementsAre(HasSubstr("Water Co"), HasSubstr("Gas Co")));
}

// Two of ours go in one request; the bank leaves the first one's answer out, and answers the second under the
// first one's TRNUID, which nothing in the answer can tell where the two are of the same terms, and which
// may give the first other terms than it sent. When the bank then answers the second truly, under the server
// id that the first took, the second takes it, and the first is asked about again, under its own TRNUID and
// with the terms that it went out with: the bank answers each once, makes each once, and neither is listed
// for good under the other's id.
class MisnumberedAnswerBetweenTwins : public NewsUnderTheServerIdOfOurs {};

TEST_P(MisnumberedAnswerBetweenTwins, GivesTheIdToTheOneThatTheBankAnswersTruly) {
  const MisnumberedNews& test = Case();
  const bool is_payment = test.is_payment;
  const std::string_view answered = *test.told != '\0' ? test.told : test.ours;
  const auto listed = [&](std::string_view amount, const char* state, int server_id) {
    if (!is_payment) return fmt::format("{} {}", amount, state);
    return server_id == 0 ? fmt::format("{} {} ", amount, state)
                          : fmt::format("{} {} P{}", amount, state, server_id);
  };
  const std::vector<std::string> made{fmt::format("{}1 {}", is_payment ? 'P' : 'X', test.ours),
                                      fmt::format("{}2 {}", is_payment ? 'P' : 'X', test.others)};
  Queue(m_desktop, test.ours);
  Queue(m_desktop, test.others);
  m_bank.Order(is_payment ? "omit PMTRQ" : "omit INTRARQ");
  m_bank.Order(fmt::format("misnumber {}{}", is_payment ? "PMTRQ" : "INTRARQ",
                           *test.told != '\0' ? fmt::format(" TRNAMT {}", test.told) : ""));
  EXPECT_EQ(m_desktop.Run({"online"}, Pin()).exit_code, 1);
  EXPECT_THAT(Listed(m_desktop),
              ElementsAre(listed(answered, "accepted", 2), listed(test.others, "sent", 0)));
  EXPECT_THAT(AtBank(), ElementsAreArray(made));

  const ProcessResult run = m_desktop.Run({"online"}, Pin());
  EXPECT_EQ(run.exit_code, 1) << run;
  EXPECT_THAT(run.out, HasSubstr(fmt::format("earlier answer for a {} of {}{} named {}2",
                                             is_payment ? "payment" : "transfer", test.ours,
                                             is_payment ? " to Gas Co" : "", is_payment ? 'P' : 'X')));
  EXPECT_THAT(Listed(m_desktop),
              ElementsAre(listed(test.ours, "sent", 0), listed(test.others, "accepted", 2)));
  EXPECT_THAT(AtBank(), ElementsAreArray(made));
  if (is_payment) {
    // Nothing is asked under the id that it gave up, which names the other.
    const ProcessResult cancel = m_desktop.Run({"payment", "cancel", "1"});
    EXPECT_EQ(cancel.exit_code, 1) << cancel;
    EXPECT_THAT(cancel.err, HasSubstr("The bank has not yet answered about payment 1"));
  }

  const std::vector<std::string> settled{listed(test.ours, "accepted", 1),
                                         listed(test.others, "accepted", 2)};
  const ProcessResult later = m_desktop.Run({"online"}, Pin());
  EXPECT_EQ(later.exit_code, 0) << later;
  EXPECT_THAT(Listed(m_desktop), ElementsAreArray(settled));
  EXPECT_THAT(AtBank(), ElementsAreArray(made));
  EXPECT_EQ(m_desktop.Run({"online"}, Pin()).exit_code, 0);
  EXPECT_THAT(Listed(m_desktop), ElementsAreArray(settled));
  EXPECT_THAT(AtBank(), ElementsAreArray(made));
}

const MisnumberedNews kMisnumbered[] = {
    {"Payment", true, "9.00", "5.00", "P1, 5.00 to Gas Co", false},
    {"Transfer", false, "5.00", "6.00", "X1, 6.00", false},
};
const MisnumberedNews kMisnumberedUnderAnothers[] = {
    {"PaymentUnderAnotherCustomersTRNUID", true, "", "", "", true},
    {"TransferUnderAnotherCustomersTRNUID", false, "", "", "", true},
};
const MisnumberedNews kMisnumberedToAnotherPayee[] = {
    {"PaymentUnderTheTRNUIDOfOursThatAwaitsItsAnswer", true, "", "", "", false},
};
// The first of ours, and the second, and the amount that the misnumbered answer gives the first, if any.
const MisnumberedNews kMisnumberedBetweenOurs[] = {
    {"Payment", true, "3.00", "3.00", "", false},
    {"Transfer", false, "3.00", "3.00", "", false},
    {"PaymentGivenOtherTerms", true, "5.00", "4.00", "99.00", false},
};
const MisnumberedNews kMisnumberedUnderAnotherFolders[] = {
    {"PaymentUnderAnotherFoldersTRNUID", true, "", "", "", false},
    {"TransferUnderAnotherFoldersTRNUID", false, "", "", "", false},
};

// The name of a case of a table, for a user.
template <typename Case>
std::string CaseName(const testing::TestParamInfo<std::tuple<Case, User>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).id;
}

INSTANTIATE_TEST_SUITE_P(Cases, NewsUnderTheServerIdOfOurs,
                         testing::Combine(testing::ValuesIn(kMisnumbered), testing::Values(kAlice, kBob)),
                         CaseName<MisnumberedNews>);
// A transfer's answer misnumbered under our earlier one's TRNUID makes no record: the transfer that it names
// keeps its TRNUID.
INSTANTIATE_TEST_SUITE_P(Cases, MisnumberedAnswer,
                         testing::Combine(testing::Values(kMisnumbered[0], kMisnumberedUnderAnothers[0],
                                                          kMisnumberedUnderAnothers[1]),
                                          testing::Values(kAlice, kBob)),
                         CaseName<MisnumberedNews>);
INSTANTIATE_TEST_SUITE_P(Cases, MisnumberedAnswerToAnotherPayee,
                         testing::Combine(testing::ValuesIn(kMisnumberedToAnotherPayee),
                                          testing::Values(kAlice, kBob)),
                         CaseName<MisnumberedNews>);
INSTANTIATE_TEST_SUITE_P(Cases, AnswerUnderOurOthersServerId,
                         testing::Combine(testing::Values(kMisnumbered[0]), testing::Values(kAlice, kBob)),
                         CaseName<MisnumberedNews>);
INSTANTIATE_TEST_SUITE_P(Cases, MisnumberedAnswerBetweenTwins,
                         testing::Combine(testing::ValuesIn(kMisnumberedBetweenOurs),
                                          testing::Values(kAlice, kBob)),
                         CaseName<MisnumberedNews>);
INSTANTIATE_TEST_SUITE_P(Cases, MisnumberedAnswerWithAnothersServerId,
                         testing::Combine(testing::ValuesIn(kMisnumberedUnderAnotherFolders),
                                          testing::Values(kAlice, kBob)),
                         CaseName<MisnumberedNews>);

}  // namespace
}  // namespace zentor

namespace zentor {
namespace {

// The folder shared with the other customer knows one of the user's payments at 2.00 and asks something of
// it, while another data folder of the user's has the bank change or cancel it. The synchronisation that
// comes first brings that, and the shared folder's request, or what the news settles of it, is about the
// payment as the bank holds it: the lists and the summary show the bank's amount, as payments.tsv does.
struct AskedAfterAChange {
  const char* name;
  std::vector<std::string> here;   // What the shared folder queues of payment 1, the user's, its first.
  std::vector<std::string> there;  // What the other folder has the bank do with it.
  const char* amount;              // The payment's at the bank after both.
  const char* listed;              // Its state, as `payment list` shows it.
  const char* held;                // And as the bank holds it.
  const char* not_said;            // An amount that the shared folder's summary must not give it.

  friend std::ostream& operator<<(std::ostream& out, const AskedAfterAChange& test) {
    return out << test.name;
  }
};

// A folder shared with the other customer, and one of the user's own.
template <typename Case>
class TwoFoldersOfTheUser : public testing::TestWithParam<std::tuple<Case, User>> {
 protected:
  TwoFoldersOfTheUser() {
    for (ZentorClient* client : {&m_shared, &m_own}) {
      client->Trust(m_bank);
      Do(*client, {"bank", "add", kBankName, "--url", m_bank.Url()});
    }
    Do(m_shared, {"account", "add", "--bank", kBankName, "--user", kAlice.id}, "tiger123\n");
    Do(m_shared, {"account", "add", "--bank", kBankName, "--user", kBob.id}, "panda456\n");
    Do(m_own, {"account", "add", "--bank", kBankName, "--user", TheUser().id}, OwnPin());
    for (const ZentorClient* client : {&m_shared, &m_own}) {
      Do(*client, PayeeAdd("Gas Co", "111"));
    }
  }

  static const Case& TheCase() { return std::get<0>(TwoFoldersOfTheUser::GetParam()); }
  static const User& TheUser() { return std::get<1>(TwoFoldersOfTheUser::GetParam()); }
  static std::string OwnPin() { return std::string(TheUser().pin) + "\n"; }

  static ProcessResult Do(const ZentorClient& client, const std::vector<std::string>& arguments,
                          std::string_view input = {}) {
    ProcessResult result = client.Run(arguments, input);
    EXPECT_EQ(result.exit_code, 0) << "zentor " << arguments.front() << ": " << result;
    return result;
  }

  // "payee amount state server-id" of the user's payments in the shared folder, and in the user's own, which
  // has the user's accounts alone.
  std::vector<std::string> Shared() const { return Listed(m_shared, TheUser().checking); }
  std::vector<std::string> Own() const { return Listed(m_own, "1"); }
  static std::vector<std::string> Listed(const ZentorClient& client, std::string_view from) {
    std::vector<std::string> listed;
    for (const auto& row : Do(client, {"payment", "list"}).Rows()) {
      if (row.at(1) == from) listed.push_back(fmt::format("{} {} {} {}", row[2], row[3], row[5], row[6]));
    }
    return listed;
  }
  // "server-id amount state" of the user's payments at the bank.
  std::vector<std::string> AtBank() const {
    return LedgerColumns(m_bank.Payments(), {0, 3, 5}, TheUser().Number('C'));
  }

  TestBankProcess m_bank{{"--order", "user bob panda456", "--order", "profile recovery N"}};
  ZentorClient m_shared;
  ZentorClient m_own;
};

using AskedOfAPaymentThatAnotherFolderChanged = TwoFoldersOfTheUser<AskedAfterAChange>;

TEST_P(AskedOfAPaymentThatAnotherFolderChanged, IsAboutItInTheTermsThatTheBankHolds) {
  const AskedAfterAChange& test = TheCase();
  Do(m_own, {"payment", "add", "--from", "1", "--payee", "Gas Co", "--amount", "2.00"});
  Do(m_own, {"online"}, OwnPin());
  Do(m_shared, {"online"}, kPins);
  EXPECT_THAT(Shared(), ElementsAre("Gas Co 2.00 accepted P1"));
  std::vector<std::string> here = {"payment"};
  std::ranges::copy(test.here, std::back_inserter(here));
  Do(m_shared, here);
  std::vector<std::string> there = {"payment"};
  std::ranges::copy(test.there, std::back_inserter(there));
  Do(m_own, there);
  Do(m_own, {"online"}, OwnPin());

  const ProcessResult run = Do(m_shared, {"online"}, kPins);
  EXPECT_THAT(run.out, AllOf(HasSubstr(fmt::format("Amount: {}", test.amount)),
                             Not(HasSubstr(fmt::format("Amount: {}", test.not_said)))));
  const std::string listed = fmt::format("Gas Co {} {} P1", test.amount, test.listed);
  const std::string held = fmt::format("P1 {} {}", test.amount, test.held);
  EXPECT_THAT(Shared(), ElementsAre(listed));
  EXPECT_THAT(AtBank(), ElementsAre(held));

  // The other folder hears of it, and a later run here keeps it so.
  Do(m_own, {"online"}, OwnPin());
  EXPECT_THAT(Own(), ElementsAre(listed));
  Do(m_shared, {"online"}, kPins);
  EXPECT_THAT(Shared(), ElementsAre(listed));
  EXPECT_THAT(AtBank(), ElementsAre(held));
}

const AskedAfterAChange kAskedAfterAChange[] = {
    {"CancelledAfterAChange",
     {"cancel", "1"},
     {"change", "1", "--amount", "4.00"},
     "4.00",
     "cancelled",
     "cancelled",
     "2.00"},
    {"InquiredAfterAChange",
     {"inquire", "1"},
     {"change", "1", "--amount", "4.00"},
     "4.00",
     "accepted",
     "scheduled",
     "2.00"},
    {"ChangedAfterACancellation",
     {"change", "1", "--amount", "5.00"},
     {"cancel", "1"},
     "2.00",
     "cancelled",
     "cancelled",
     "5.00"},
};

INSTANTIATE_TEST_SUITE_P(Cases, AskedOfAPaymentThatAnotherFolderChanged,
                         testing::Combine(testing::ValuesIn(kAskedAfterAChange),
                                          testing::Values(kAlice, kBob)),
                         CaseName<AskedAfterAChange>);

// Asked for everything, after its synchronisation was lost, the bank tells the shared folder of the payments
// that it is still to make, and leaves out the user's that the other folder cancelled meanwhile, as a bank
// may: the folder asks the bank about each payment that it lists as made there and that the answer left out,
// in the same run, and lists it as the bank's answer says. The other customer's payment, which the answer
// names, is asked nothing. The other folder may be new, and hear of the payment first from a refresh of its
// own.
struct LeftOutOfARefresh {
  const char* name;
  const char* order;  // That makes the bank lose the user's synchronisation.
  bool paid_here;     // The shared folder made the payment, and the other folder's first run comes after.

  friend std::ostream& operator<<(std::ostream& out, const LeftOutOfARefresh& test) {
    return out << test.name;
  }
};

class CancelledElsewhereAndLeftOutOfARefresh : public TwoFoldersOfTheUser<LeftOutOfARefresh> {
 protected:
  std::vector<std::string> Inquiries() const {
    std::vector<std::string> requests = m_bank.Requests();
    std::erase_if(requests,
                  [](const std::string& text) { return text.find("<PMTINQRQ>") == std::string::npos; });
    return requests;
  }
};

TEST_P(CancelledElsewhereAndLeftOutOfARefresh, IsAskedAboutAndListedAsTheBankSays) {
  const User& other = TheUser().customer == kAlice.customer ? kBob : kAlice;
  const ZentorClient& payer = TheCase().paid_here ? m_shared : m_own;
  Do(payer, {"payment", "add", "--from", &payer == &m_own ? "1" : TheUser().checking, "--payee", "Gas Co",
             "--amount", "2.00"});
  Do(payer, {"online"}, &payer == &m_own ? OwnPin() : std::string(kPins));
  Do(m_shared, {"payment", "add", "--from", other.checking, "--payee", "Gas Co", "--amount", "3.00"});
  Do(m_shared, {"online"}, kPins);
  Do(m_own, {"online"}, OwnPin());
  EXPECT_THAT(Own(), ElementsAre("Gas Co 2.00 accepted P1"));
  Do(m_own, {"payment", "cancel", "1"});
  Do(m_own, {"online"}, OwnPin());
  ASSERT_THAT(AtBank(), ElementsAre("P1 2.00 cancelled"));

  m_bank.Order(fmt::format("as {} {}", TheUser().id, TheCase().order));
  const ProcessResult lost = m_shared.Run({"online"}, kPins);
  EXPECT_EQ(lost.exit_code, 1) << lost;
  Do(m_shared, {"online"}, kPins);
  EXPECT_THAT(Shared(), ElementsAre("Gas Co 2.00 cancelled P1"));
  EXPECT_THAT(Listed(m_shared, other.checking), ElementsAre("Gas Co 3.00 accepted P1"));
  EXPECT_THAT(Inquiries(), ElementsAre(AllOf(HasSubstr(fmt::format("<USERID>{}", TheUser().id)),
                                             HasSubstr("<SRVRTID>P1"))));
  EXPECT_THAT(AtBank(), ElementsAre("P1 2.00 cancelled"));

  // Settled, it is asked about no more.
  Do(m_shared, {"online"}, kPins);
  EXPECT_THAT(Shared(), ElementsAre("Gas Co 2.00 cancelled P1"));
  EXPECT_THAT(Inquiries(), testing::SizeIs(1));
}

const LeftOutOfARefresh kLeftOutOfARefresh[] = {
    {"SynchronisationLost", "lose-sync", false},
    {"EverySynchronisationLost", "lose-every-sync", false},
    {"CancelledByANewFolder", "lose-sync", true},
};

INSTANTIATE_TEST_SUITE_P(Cases, CancelledElsewhereAndLeftOutOfARefresh,
                         testing::Combine(testing::ValuesIn(kLeftOutOfARefresh),
                                          testing::Values(kAlice, kBob)),
                         CaseName<LeftOutOfARefresh>);

}  // namespace
}  // namespace zentor
