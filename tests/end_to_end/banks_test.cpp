// Adding and removing banks, the branding server, and a bank's change of provider.
#include <algorithm>
#include <array>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <fmt/core.h>
#include <fmt/ranges.h>
#include <gmock/gmock.h>

#include "app/host/host.h"
#include "app/host/interfaces/host_date.h"
#include "app/host/online/online_run.h"
#include "app/host/terminal.h"
#include "engine/directory/branding/ol_brand_list.h"
#include "engine/directory/profiles/ol_fi_info_list.h"
#include "engine/directory/provider_change/sp_change_info.h"
#include "engine/store/instructions/zeb_bill_pay.h"
#include "platform/ofx/values/oe_date_time.h"
#include "platform/os/text.h"
#include "tests/support/online_test.h"

namespace zentor {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::ContainsRegex;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;
using Row = std::vector<std::string>;

constexpr const char* kBrandedName = "Zentor Test Bank";

int Occurrences(std::string_view text, std::string_view part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Another data folder of a customer's at the branded bank, each of whose commands is to succeed.
class OtherFolder {
 public:
  OtherFolder(const TestBankProcess& bank, const char* user, char customer)
      : m_pin(customer == '1' ? "tiger123\n" : "panda456\n") {
    m_client.Trust(bank);
    m_client.Folder().Write("settings.ini", fmt::format("[servers]\nbranding = {}\n", bank.Server()));
    Do({"bank", "add", "--bid", "9500"});
    Do({"account", "add", "--bank", kBrandedName, "--user", user});
  }

  void Do(const std::vector<std::string>& arguments) const {
    const ProcessResult result = m_client.Run(arguments, m_pin);
    EXPECT_EQ(result.exit_code, 0) << "zentor " << arguments.front() << ": " << result;
  }

 private:
  ZentorClient m_client;
  std::string m_pin;
};

class Banks : public OnlineTest {
 protected:
  void NameBrandingServer() const {
    m_client.Folder().Write("settings.ini", fmt::format("[servers]\nbranding = {}\n", m_bank.Server()));
  }

  void SetUpBrandedAccounts() const {
    NameBrandingServer();
    Do({"bank", "add", "--bid", "9500"});
    Do({"account", "add", "--bank", kBrandedName, "--user", "alice"});
  }

  // Goes online with the first bank, in this process, whose clock can be set. Gives the run's status; what it
  // said goes into m_said. A failure must name a status, unless `unnamed_failure` allows one that does not.
  EBStatus OnlineInDays(int days, std::string_view pins = kPin, bool unnamed_failure = false) {
    std::istringstream in{std::string(pins)};
    std::ostringstream out;
    Terminal terminal(in, out, out);
    const std::unique_ptr<Host> host =
        std::move(*Host::Open({m_client.Folder().Path(), m_bank.CaFile()}, terminal));
    host->Clock().SetNow(Now().PlusDays(days).GetTimeT());
    const Outcome outcome = GoOnline(*host, ListBanks().front(), {});
    if (!outcome) terminal.Report(outcome.Error());
    m_said = out.str();
    EXPECT_TRUE(outcome || outcome.Error().status != EBStatus::kOk || unnamed_failure) << m_said;
    return outcome ? EBStatus::kOk : outcome.Error().status;
  }

  static OEDateTime Now() { return OEDateTime::FromLocalTimeT(std::time(nullptr)); }

  // Runs `work` in this process on the data folder, as a command would, with no one to answer.
  void InThisProcess(const std::function<void()>& work) const {
    std::istringstream in;
    std::ostringstream out;
    Terminal terminal(in, out, out);
    const std::unique_ptr<Host> host =
        std::move(*Host::Open({m_client.Folder().Path(), m_bank.CaFile()}, terminal));
    work();
  }

  // Records the first bank's change as the user's yes on a terminal would.
  void AcceptTheChange() const {
    InThisProcess([] {
      std::optional<SPChangeInfo> record = SPChangeInfo::FindSPChangeInfo(ListBanks().front().bid);
      ASSERT_TRUE(record);
      record->SetMigrationType(SPMigrationType::kToOFX);
      record->SetMigrationStatus(SPChangeStatus::kInProgress);
      ASSERT_TRUE(record->WriteToZEB());
    });
  }

  // Has the first bank's branding asked for at the next run, as when a day has passed.
  void MakeBrandingDue() const {
    InThisProcess([] {
      OlBrandInfo* brand = OlBrandList::TheOlBrandList().GetBrandInfo(ListBanks().front().bid);
      ASSERT_NE(brand, nullptr);
      brand->MarkNeedsUpdate(UpdateUrgency::kSoon);
      ASSERT_TRUE(OlBrandList::TheOlBrandList().SaveAllDirty());
    });
  }

  // Alice's accounts at the hub's bank, and then bob's where `with_bob`.
  void AddHubBank(bool with_bob = false) const {
    NameBrandingServer();
    Do({"bank", "add", "--bid", "7001"});
    if (with_bob) m_bank.Order(fmt::format("hub-user {} tiger123", kHubBob.user));
    for (const HubCustomer& customer : {kHubAlice, kHubBob}) {
      if (customer.name == std::string_view("bob") && !with_bob) break;
      for (const auto& [account, type] : {std::pair{"1", "checking"}, std::pair{"2", "savings"}}) {
        Do({"account", "add", "--bank", "Test RPX Bank", "--user", customer.user, "--routing", "011000015",
            "--number", fmt::format("{:.7}{}", customer.number, account), "--type", type, "--bill-pay"});
      }
    }
    AddPayee();
  }

  void PayGasCo(const char* amount, const char* from = kChecking) const {
    Do({"payment", "add", "--from", from, "--payee", "Gas Co", "--amount", amount});
  }

  std::vector<Row> List(const char* what) const { return Do({what, "list"}).Rows(); }

  // The records of `store dump` that hold the bank's branding, profile and change of provider.
  std::string DumpedSettings() const {
    const std::string dump = Do({"store", "dump"}).out;
    std::string settings;
    for (const std::string_view record : Split(dump, '-')) {
      for (const char* type : {"recType 991,", "recType 1008,", "recType 1014,"}) {
        if (record.starts_with(type)) settings += record;
      }
    }
    return settings;
  }

  std::string m_said;
};

TEST_F(Banks, OneAddedThroughTheBrandingServerDownloadsItsHistoryOnce) {
  SetUpBrandedAccounts();
  EXPECT_THAT(List("bank"), ElementsAre(Row{kBrandedName, "9500", "TESTBANK", "9500", m_bank.Url()}));
  EXPECT_THAT(RequestsWith("<VARN.BRANDRQ>"), ElementsAre(HasSubstr("<VARN.MKTTIERRQ>")));

  Do({"online"});
  Do({"online"});
  EXPECT_THAT(List("transaction"), SizeIs(11));
  EXPECT_THAT(
      RequestsWith("<STMTRQ>"),
      ElementsAre(AllOf(HasSubstr("<ORG>TESTBANK"), Not(HasSubstr("<DTSTART>"))), HasSubstr("<DTSTART>")));
}

TEST_F(Banks, OneWithANameLongerThanTheCacheKeepsPaysAndIsRecovered) {
  const std::string name = "Zentor Test Bank of the Long Name, Savings and Loans, of Salem and Portland, OR.";
  ASSERT_EQ(name.size(), 80U);
  m_bank.Order("brand name \"" + name + "\"");
  NameBrandingServer();
  Do({"bank", "add", "--bid", "9500"});
  Do({"account", "add", "--bank", name, "--user", "alice"});
  AddPayee();
  Do({"payment", "add", "--from", kChecking, "--payee", "Gas Co", "--amount", "1.00"});
  Do({"online"});
  EXPECT_THAT(List("transaction"), SizeIs(11));
  EXPECT_THAT(m_bank.Payments(), SizeIs(1));

  Do({"payment", "add", "--from", kChecking, "--payee", "Gas Co", "--amount", "2.00"});
  m_bank.Order("fault drop-after PMTRQ");
  Fail({"online"});
  EXPECT_THAT(Do({"online"}).err, HasSubstr("was interrupted"));
  EXPECT_THAT(m_bank.Payments(), SizeIs(2));
  EXPECT_THAT(List("payment"), AllOf(SizeIs(2), testing::Each(Contains("accepted"))));
}

TEST_F(Banks, AFailedAddLeavesNothingBehind) {
  for (const std::string& url : {std::string("http://127.0.0.1/ofx"), std::string("https:///ofx"),
                                 m_bank.Url() + " x", "https://alice:secret@" + m_bank.Server() + "/ofx"}) {
    EXPECT_EQ(m_client.Run({"bank", "add", "B", "--url", url}).exit_code, 2) << url;
  }
  EXPECT_EQ(m_client.Run({"bank", "add", "B", "--url", m_bank.Url(), "--org", "A\nB"}).exit_code, 2);
  EXPECT_EQ(m_client.Run({"bank", "add", "B"}).exit_code, 2);
  EXPECT_THAT(Fail({"bank", "add", "--bid", "9500"}), HasSubstr("No branding server"));
  EXPECT_THAT(m_bank.Requests(), IsEmpty());

  NameBrandingServer();
  EXPECT_THAT(Fail({"bank", "add", "--bid", "12"}), HasSubstr("knows no bank"));
  m_bank.Order("fault http-500 PROFRQ 2");
  Fail({"bank", "add", "--bid", "9500"});
  Fail({"bank", "add", "B", "--url", m_bank.Url()});
  m_bank.Order("profile url http://127.0.0.1/https");
  EXPECT_THAT(Fail({"bank", "add", "B", "--url", m_bank.Url()}), HasSubstr("233"));
  EXPECT_THAT(List("bank"), IsEmpty());
}

// The branding server's answer could have been changed on the way, to send the profile request, and with it
// every later sign-on, elsewhere.
TEST_F(Banks, NoProfileIsAskedForAtAnAddressThatIsNotHttpsOrHoldsAPassword) {
  NameBrandingServer();
  for (const std::string& url :
       {"http://" + m_bank.Server() + "/ofx", "https://alice:secret@" + m_bank.Server() + "/ofx"}) {
    m_bank.Order("brand url " + url);
    EXPECT_THAT(Fail({"bank", "add", "--bid", "9500"}), HasSubstr("233")) << url;
  }
  m_bank.Order("brand url " + m_bank.Url());
  m_bank.Order("profile url https://alice:secret@" + m_bank.Server() + "/ofx");
  EXPECT_THAT(Fail({"bank", "add", "B", "--url", m_bank.Url()}), HasSubstr("233"));

  EXPECT_THAT(RequestsWith("<PROFRQ>"), SizeIs(1));
  EXPECT_THAT(List("bank"), IsEmpty());
  // The profile itself, in the transmission log, holds the address; no line about an exchange does.
  for (const char* log : {"ofx", "connection"}) {
    EXPECT_THAT(m_client.Run({"log", log}).out, Not(ContainsRegex("(to|from|server:) [^ \n]*secret"))) << log;
  }
}

TEST_F(Banks, OneIsRemovedOnlyWithoutAccountsAndItsBIDIsNotUsedAgain) {
  SetUpAccounts();
  EXPECT_THAT(Fail({"bank", "add", "test bank", "--url", m_bank.Url()}), HasSubstr("already"));
  EXPECT_THAT(Fail({"bank", "remove", kBankName, "--yes"}), HasSubstr("still has accounts"));
  const ProcessResult asked = m_client.RunOnTerminal({"bank", "remove", kBankName}, "y\n");
  EXPECT_EQ(asked.exit_code, 1) << asked;
  EXPECT_THAT(asked.err, AllOf(HasSubstr("still has accounts"), Not(HasSubstr("[y/N]"))));
  Do({"bank", "add", "Second", "--url", m_bank.Url()});
  EXPECT_THAT(
      Fail({"online", "Second"}),
      HasSubstr(
          "Second has no account that goes online. Set one up with `zentor account add --bank Second`."));
  // Declining leaves the bank, and is no failure.
  const ProcessResult declined = m_client.RunOnTerminal({"bank", "remove", "second"}, "n\n");
  EXPECT_EQ(declined.exit_code, 0) << declined;
  EXPECT_THAT(declined.err, HasSubstr("remove Second and its online settings? [y/N]"));
  EXPECT_THAT(declined.out, HasSubstr("Second was not removed."));
  Do({"bank", "remove", "second", "--yes"});
  Do({"bank", "add", "Third", "--url", m_bank.Url()});
  EXPECT_THAT(List("bank"), ElementsAre(Contains("40000"), AllOf(Contains("Third"), Contains("40002"))));
}

TEST_F(Banks, TheBrandingServerNeverHearsOfALocalOne) {
  NameBrandingServer();
  SetUpAccounts();
  EXPECT_EQ(OnlineInDays(40), EBStatus::kOk) << m_said;
  EXPECT_THAT(List("transaction"), SizeIs(11));
  EXPECT_THAT(RequestsWith("<VARN.BRANDRQ>"), IsEmpty());
}

TEST_F(Banks, ABrandedOneStillWorksAfterFourHundredDaysAndFollowsItsNewName) {
  SetUpBrandedAccounts();
  EXPECT_EQ(OnlineInDays(400), EBStatus::kOk) << m_said;
  EXPECT_THAT(List("transaction"), SizeIs(11));

  m_bank.Order("brand name \"Renamed Bank\"");
  EXPECT_EQ(OnlineInDays(402), EBStatus::kBankRenamed) << m_said;
  EXPECT_EQ(OnlineInDays(402), EBStatus::kOk) << m_said;
  EXPECT_THAT(List("account"), AllOf(SizeIs(3), testing::Each(Contains("Renamed Bank"))));
  EXPECT_THAT(List("transaction"), SizeIs(11));
}

TEST_F(Banks, ABrandedOneKeepsItsNameWhenTheBrandingGivesNone) {
  SetUpBrandedAccounts();
  m_bank.Order("brand name \"\"");
  EXPECT_EQ(OnlineInDays(2), EBStatus::kOk) << m_said;
  EXPECT_THAT(m_said, HasSubstr(fmt::format("gave {} no name", kBrandedName)));
  EXPECT_THAT(List("bank"), ElementsAre(Contains(kBrandedName)));
  Do({"online", kBrandedName});
  EXPECT_THAT(List("account"), AllOf(SizeIs(3), testing::Each(Contains(kBrandedName))));
}

TEST_F(Banks, OneWhoseFirstBrandingGivesNoNameIsNotAdded) {
  NameBrandingServer();
  m_bank.Order("brand name \"\"");
  EXPECT_THAT(Fail({"bank", "add", "--bid", "9500"}), HasSubstr("gives the bank with BID 9500 no name"));
  EXPECT_THAT(List("bank"), IsEmpty());
  m_bank.Order("brand name \"Zentor Test Bank\"");
  SetUpBrandedAccounts();
  EXPECT_THAT(List("account"), AllOf(SizeIs(3), testing::Each(Contains(kBrandedName))));
}

// Taken as it stands, protocol 7 would send the bank's requests to it as a hub's, and a move to an address
// that is not https would delete the payees and leave nothing that the engine may reach. While the news stays
// so, each run works from what is stored and says once that the news was not used.
TEST_F(Banks, ABrandedOneKeepsWhatIsStoredWhileTheBrandingIsDamaged) {
  const struct {
    std::vector<const char*> orders;
    const char* damage;
  } kCases[] = {{{"brand protocol 7"}, "(VARN.RPXFLAG 7)"},
                {{"brand url http://127.0.0.1:1/ofx", "brand move \"Moving.\""},
                 "(VARN.PROFILEURL, not a secure address)"},
                {{"brand move-url http://127.0.0.1:1/ofx", "brand move \"Moving.\""},
                 "(VARN.SPPROFILEURL, not a secure address)"}};
  NameBrandingServer();
  m_bank.Order("brand protocol 7");
  EXPECT_THAT(Fail({"bank", "add", "--bid", "9500"}), HasSubstr("(VARN.RPXFLAG 7)"));
  EXPECT_THAT(List("bank"), IsEmpty());
  m_bank.Order("brand protocol 0");
  SetUpBrandedAccounts();
  AddPayee();
  const std::vector<Row> banks = List("bank");
  const std::vector<Row> payees = List("payee");

  int day = 0;
  for (const auto& [orders, damage] : kCases) {
    SCOPED_TRACE(damage);
    for (const char* order : orders) m_bank.Order(order);
    for (int run = 0; run < 3; ++run) {
      day += 2;
      Do({"payment", "add", "--from", kChecking, "--payee", "Gas Co", "--amount", "3.00"});
      EXPECT_EQ(OnlineInDays(day), EBStatus::kOk) << m_said;
      EXPECT_EQ(Occurrences(m_said, damage), 1) << m_said;
      EXPECT_EQ(List("bank"), banks);
      EXPECT_EQ(List("payee"), payees);
    }
    m_bank.Order("brand protocol 0");
    m_bank.Order("brand url " + m_bank.Url());
    m_bank.Order("brand move-url \"\"");
    m_bank.Order("brand move \"\"");
  }
  EXPECT_THAT(m_bank.Payments(), SizeIs(9));
  EXPECT_THAT(List("payment"), testing::Each(Contains("accepted")));
  EXPECT_THAT(List("transaction"), SizeIs(11));
  EXPECT_EQ(OnlineInDays(day + 2), EBStatus::kOk) << m_said;
  EXPECT_EQ(List("payee"), payees);
  EXPECT_THAT(DumpedSettings(), Not(HasSubstr("changed")));
}

// Branding that sends the bank to the hub has the hub's records go to the OFX server, which turns them away.
TEST_F(Banks, ARequestTurnedAwayAsAnotherProtocolDoesNotLockTheBank) {
  SetUpBrandedAccounts();
  AddPayee();
  Do({"online"});
  m_bank.Order("brand protocol 1");
  Do({"payment", "add", "--from", kChecking, "--payee", "Gas Co", "--amount", "2.00"});
  EXPECT_NE(OnlineInDays(2), EBStatus::kOk) << m_said;
  Do({"payment", "add", "--from", kChecking, "--payee", "Gas Co", "--amount", "3.00"});
  EXPECT_NE(OnlineInDays(3), EBStatus::kOk) << m_said;

  // The PIN is asked for again, since the bank never saw it.
  m_bank.Order("brand protocol 0");
  EXPECT_EQ(OnlineInDays(5, "tiger123\ntiger123\n"), EBStatus::kOk) << m_said;
  EXPECT_THAT(m_said, HasSubstr("no longer speaks the protocol"));
  EXPECT_EQ(OnlineInDays(6), EBStatus::kOk) << m_said;
  EXPECT_THAT(m_bank.Payments(), ElementsAre(HasSubstr("2.00"), HasSubstr("3.00")));
  EXPECT_THAT(List("payment"), ElementsAre(Contains("accepted"), Contains("accepted")));
  EXPECT_THAT(List("transaction"), SizeIs(11));
}

TEST_F(Banks, ABrandedOneThatTakesALocalOnesNameIsKeptApartFromIt) {
  SetUpBrandedAccounts();
  m_bank.Order("user bob tiger123");
  Do({"bank", "add", "Other", "--url", m_bank.Url()});
  Do({"account", "add", "--bank", "Other", "--user", "bob"});

  m_bank.Order("brand name Other");
  EXPECT_EQ(OnlineInDays(2), EBStatus::kBankRenamed) << m_said;
  ASSERT_THAT(List("bank"), ElementsAre(Contains("Other"), Contains("Other (2)")));
  Do({"online", "Other (2)"});
  EXPECT_THAT(RequestsWith("<STMTRQ>"),
              ElementsAre(AllOf(HasSubstr("<USERID>bob"), Not(HasSubstr("<ORG>TESTBANK")))));
  EXPECT_THAT(List("transaction"), SizeIs(11));
}

TEST_F(Banks, OneKnownFromAnImportKeepsItsAccountsAndItsProfileStaysFresh) {
  Do({"import", SourcePath("examples/statement.ofx")});
  Do({"bank", "add", kBankName, "--url", m_bank.Url(), "--org", "Banque du Phare", "--fid", "7310"});
  Do({"account", "add", "--bank", kBankName, "--user", "alice"});
  EXPECT_THAT(List("bank"), SizeIs(1));
  EXPECT_THAT(List("account"), AllOf(SizeIs(6), testing::Each(Contains(kBankName))));

  EXPECT_EQ(OnlineInDays(100), EBStatus::kOk) << m_said;
  EXPECT_THAT(RequestsWith("<PROFRQ>"), SizeIs(2));
  EXPECT_THAT(RequestsWith("<STMTRQ>"), ElementsAre(Not(HasSubstr("00012345601"))))
      << "imported accounts stay so";
  EXPECT_THAT(List("transaction"), SizeIs(10 + 11));
}

TEST_F(Banks, WithoutConsentAProfileNamingAnotherProviderIsNotUsed) {
  SetUpAccounts();
  m_bank.Order("profile provider \"New Services\"");
  m_bank.Order("profile url https://127.0.0.1:1/ofx");
  Do({"online"});  // Its sign-on brings word of a newer profile.
  EXPECT_THAT(Do({"online"}).err, HasSubstr("The old provider is still being used"));
  EXPECT_THAT(RequestsWith("<STMTRQ>"), SizeIs(2));
}

class MovingBank : public Banks {
 protected:
  enum Column { kID, kAmount = 3, kServerID = 6 };

  MovingBank() {
    SetUpBrandedAccounts();
    AddPayee();
  }

  void Pay(const char* account, const char* amount, int days) const {
    const OEDateTime due = Now().PlusDays(days);
    Do({"payment", "add", "--from", account, "--payee", "Gas Co", "--amount", amount, "--due",
        fmt::format("{}-{:02}-{:02}", due.Year(), due.Month(), due.Day())});
  }

  Row Payment(std::string_view amount) const {
    for (const Row& row : List("payment")) {
      if (row.at(kAmount) == amount) return row;
    }
    return {};
  }

  void AnnounceMove() const {
    m_bank.Order("profile provider \"New Services\"");
    m_bank.Order("brand move \"We are moving house.\"");
  }

  // The bank has a payment that the move leaves alone, and has announced the move; `backup` holds that.
  void AnnounceMoveAndBackUp(const TemporaryFolder& backup) {
    Pay(kChecking, "1.00", 3);
    Do({"online"});
    AnnounceMove();
    ASSERT_EQ(OnlineInDays(m_move), EBStatus::kSPChangeDetected) << m_said;
    BackUp(backup);
  }

  // A Friday, so that ten and eleven days later are business days, by when the branding is due again.
  static int DaysToMove() {
    constexpr int64_t kSecondsPerDay = 86400;
    const OEDateTime now = Now();
    const int64_t days_since_a_thursday =
        OEDateTime(now.Year(), now.Month(), now.Day()).GetTimeT() / kSecondsPerDay;
    return static_cast<int>(15 - days_since_a_thursday % 7);
  }

  const int m_move = DaysToMove();
};

TEST_F(MovingBank, WaitsForPaymentsDueAfterTenDaysAndLeavesOtherBanksAlone) {
  m_bank.Order("user bob tiger123");
  Do({"bank", "add", "Other", "--url", m_bank.Url()});
  Do({"account", "add", "--bank", "Other", "--user", "bob"});
  Pay(kChecking, "10.00", m_move + 10);
  Pay(kChecking, "11.00", m_move + 11);
  Pay(/*bob's checking account*/ "4", "99.00", m_move + 11);
  Do({"online", kBrandedName});
  Do({"online", "Other"});
  const Row others = Payment("99.00");
  const Row late = Payment("11.00");
  ASSERT_THAT(late, Contains("accepted"));

  AnnounceMove();
  EXPECT_EQ(OnlineInDays(m_move), EBStatus::kSPChangeDetected);
  EXPECT_THAT(m_said, AllOf(HasSubstr("We are moving house."), HasSubstr("payees")));
  EXPECT_EQ(OnlineInDays(m_move), EBStatus::kPaymentsBlockSPChange);
  EXPECT_THAT(m_said, HasSubstr(fmt::format("server ids: {}.", late[kServerID])));
  EXPECT_EQ(Payment("11.00"), late) << "a refused change alters nothing";

  Do({"payment", "cancel", late[kID]});
  EXPECT_EQ(OnlineInDays(m_move), EBStatus::kOk) << m_said;
  EXPECT_THAT(RequestsWith("<PMTCANCRQ>"),
              ElementsAre(AllOf(HasSubstr("<SRVRTID>" + late[kServerID]), Not(HasSubstr("<STMTRQ>")),
                                Not(HasSubstr("<PMTRQ>")))));
  EXPECT_EQ(Payment("99.00"), others);
  EXPECT_THAT(List("payee"), SizeIs(1)) << "the other bank still knows it";

  EXPECT_EQ(OnlineInDays(m_move), EBStatus::kOk) << m_said;
  EXPECT_THAT(m_said, Not(HasSubstr("provider")));
  EXPECT_THAT(RequestsWith("<PMTRQ>"), SizeIs(2)) << "nothing is paid again";
  EXPECT_THAT(List("transaction"), SizeIs(2 * 11));
  EXPECT_THAT(DumpedSettings(), Not(HasSubstr("changed")));
}

// The payees that the bank lists under its new provider are not those that the first move took away.
TEST_F(MovingBank, PayeesMadeAfterAMoveOfBillPaySurviveALaterMoveOfBankingAlone) {
  const auto pay = [this](const char* payee) {
    Do({"payment", "add", "--from", kChecking, "--payee", payee, "--amount", "1.00"});
  };
  pay("Gas Co");
  Do({"online"});
  m_bank.Order("profile bill-pay-provider \"New Pay\"");
  m_bank.Order("brand move \"Bills move.\"");
  EXPECT_EQ(OnlineInDays(2), EBStatus::kSPChangeDetected) << m_said;
  EXPECT_EQ(OnlineInDays(2), EBStatus::kOk) << m_said;
  EXPECT_THAT(List("payee"), IsEmpty());

  AddPayee("Water Co", "222");
  pay("Water Co");
  EXPECT_EQ(OnlineInDays(3), EBStatus::kOk) << m_said;
  m_bank.Order("profile provider \"New Banking\"");
  EXPECT_EQ(OnlineInDays(4), EBStatus::kOk) << m_said;
  EXPECT_THAT(m_said, HasSubstr("The old provider is still being used"));
  AcceptTheChange();
  EXPECT_EQ(OnlineInDays(5), EBStatus::kOk) << m_said;
  EXPECT_EQ(OnlineInDays(6), EBStatus::kOk) << m_said;
  EXPECT_THAT(m_said, Not(HasSubstr("provider")));
  EXPECT_THAT(List("payee"), ElementsAre(Contains("Water Co")));
  EXPECT_THAT(DumpedSettings(), Not(HasSubstr("changed")));
}

TEST_F(MovingBank, OneUsersLatePaymentHoldsUpTheMoveOfEveryUser) {
  constexpr std::string_view kPins = "tiger123\npanda456\n";
  m_bank.Order("user bob panda456");
  Do({"account", "add", "--bank", kBrandedName, "--user", "bob"}, "panda456\n");
  Pay(kChecking, "5.00", 3);
  Pay(/*bob's checking account*/ "4", "99.00", m_move + 11);
  Do({"online"}, kPins);
  // What the store holds of each payee's entry with each user's server.
  const auto entries = [this] {
    const std::string dump = Do({"store", "dump"}).out;
    std::vector<std::string> lines;
    for (const std::string_view line : Split(dump, '\n')) {
      if (line.find("UserID: ") != std::string_view::npos) lines.emplace_back(line);
    }
    return lines;
  };
  const std::vector<Row> payments = List("payment");
  const std::vector<std::string> held = entries();
  ASSERT_THAT(held, AllOf(Contains(HasSubstr("UserID: alice")), Contains(HasSubstr("UserID: bob"))));

  AnnounceMove();
  EXPECT_EQ(OnlineInDays(m_move, kPins), EBStatus::kSPChangeDetected) << m_said;
  EXPECT_EQ(OnlineInDays(m_move, kPins), EBStatus::kPaymentsBlockSPChange) << m_said;
  EXPECT_EQ(List("payment"), payments);
  EXPECT_EQ(entries(), held);
}

TEST_F(MovingBank, AFinishedChangeLeavesNoServiceMarkedAsChanged) {
  Do({"online"});
  AnnounceMove();
  EXPECT_EQ(OnlineInDays(2), EBStatus::kSPChangeDetected) << m_said;
  EXPECT_EQ(OnlineInDays(2), EBStatus::kOk) << m_said;
  EXPECT_EQ(OnlineInDays(4), EBStatus::kOk) << m_said;
  const std::string settings = DumpedSettings();
  EXPECT_THAT(settings, AllOf(HasSubstr("BOL SP: New Services"), HasSubstr("Migration status: finished"),
                              Not(HasSubstr("changed"))));
}

TEST_F(MovingBank, NothingIsMovedWhenTheBankWithdrawsTheChange) {
  Pay(kChecking, "1.00", 30);
  Do({"online"});
  const std::vector<Row> accounts = List("account");
  const std::vector<Row> payees = List("payee");
  const std::vector<Row> payments = List("payment");
  const std::string settings = DumpedSettings();

  AnnounceMove();
  EXPECT_EQ(OnlineInDays(2), EBStatus::kSPChangeDetected) << m_said;
  m_bank.Order("brand move \"\"");
  m_bank.Order("profile provider \"Test Bank Services\"");
  EXPECT_EQ(OnlineInDays(4), EBStatus::kOk) << m_said;
  EXPECT_THAT(m_said, HasSubstr("no longer announces its change"));
  EXPECT_EQ(OnlineInDays(5), EBStatus::kOk) << m_said;
  EXPECT_THAT(m_said, Not(HasSubstr("provider")));

  EXPECT_EQ(List("account"), accounts);
  EXPECT_EQ(List("payee"), payees);
  EXPECT_EQ(List("payment"), payments);
  EXPECT_EQ(DumpedSettings(), settings);
  Do({"payment", "change", payments.at(0).at(kID), "--amount", "2.00"});
  EXPECT_EQ(OnlineInDays(5), EBStatus::kOk) << m_said;
  EXPECT_THAT(m_said, HasSubstr("Your bank accepted the change to this payment"));
  EXPECT_THAT(List("payment"), ElementsAre(AllOf(Contains("2.00"), Contains("accepted"))));
}

// Killed at any step of the run that makes the change, the next run makes it once, as if nothing had
// happened.
TEST_F(MovingBank, AKillAnywhereInTheChangeLosesNoAccountAndPaysNothingTwice) {
  const TemporaryFolder backup;
  AnnounceMoveAndBackUp(backup);
  const std::vector<Row> accounts = List("account");

  // Each run begins from the change announced, as the backup holds it.
  KillAtEveryStep([&] { Restore(backup); },
                  [&](size_t) {
                    EXPECT_EQ(List("account"), accounts);
                    EXPECT_THAT(List("payee"), IsEmpty());
                    EXPECT_THAT(m_bank.Payments(), SizeIs(1));
                    EXPECT_THAT(DumpedSettings(),
                                AllOf(HasSubstr("BOL SP: New Services"),
                                      HasSubstr("Migration status: finished"), Not(HasSubstr("changed"))));
                  });
}

// The run that would make the change asks the branding server and the bank first. Either suffices, since both
// still tell of it; when the line fails for both, nothing is moved until a run hears one.
TEST_F(MovingBank, ALineFaultBeforeTheChangeMovesNothingUntilTheBankIsHeard) {
  const TemporaryFolder backup;
  AnnounceMoveAndBackUp(backup);
  const std::vector<Row> payees = List("payee");
  const std::vector<Row> payments = List("payment");
  const struct {
    const char* fault;
    bool heard;
  } kCases[] = {{"fault http-500 * 2", false},
                {"fault drop-before =VARN.BRANDRQ", true},
                {"fault http-500 PROFRQ", true}};
  for (const auto& [fault, heard] : kCases) {
    SCOPED_TRACE(fault);
    Restore(backup);
    m_bank.Order(fault);
    if (!heard) {
      EXPECT_NE(OnlineInDays(m_move), EBStatus::kOk) << m_said;
      EXPECT_THAT(m_said, HasSubstr("so nothing was moved"));
      EXPECT_EQ(List("payee"), payees);
      EXPECT_EQ(List("payment"), payments);
    }
    EXPECT_EQ(OnlineInDays(m_move), EBStatus::kOk) << m_said;
    EXPECT_THAT(List("payee"), IsEmpty());
    EXPECT_THAT(m_bank.Payments(), SizeIs(1));
  }
}

TEST_F(MovingBank, WaitsForPaymentsEvenWhenTheNewProvidersProfileDidNotCome) {
  Pay(kChecking, "11.00", m_move + 11);
  Do({"online"});
  const Row late = Payment("11.00");

  AnnounceMove();
  m_bank.Order("fault http-500 PROFRQ");
  EXPECT_EQ(OnlineInDays(m_move), EBStatus::kSPChangeDetected) << m_said;
  EXPECT_EQ(OnlineInDays(m_move), EBStatus::kPaymentsBlockSPChange) << m_said;
  EXPECT_EQ(Payment("11.00"), late);
}

// The new server's profile is older than the old one's, so it is asked for afresh. Until the new server has
// answered, nothing moves; once it has, every request goes there.
TEST_F(MovingBank, ToAnotherServerIsMadeOnceItAnswersAndSendsEverythingThere) {
  Pay(kChecking, "1.00", 3);
  Do({"online"});
  const std::vector<Row> payees = List("payee");
  const std::string other = m_bank.Url() + "2";
  m_bank.Order("brand move \"We are moving house.\"");
  m_bank.Order("brand url https://127.0.0.1:1/ofx");
  EXPECT_EQ(OnlineInDays(m_move), EBStatus::kSPChangeDetected) << m_said;
  for (int run = 0; run < 2; ++run) {
    EXPECT_NE(OnlineInDays(m_move), EBStatus::kOk) << m_said;
    EXPECT_THAT(m_said, HasSubstr("new server did not answer, so nothing was moved"));
    EXPECT_EQ(List("payee"), payees);
    EXPECT_THAT(DumpedSettings(), HasSubstr("Migration status: in progress"));
  }

  m_bank.Order("brand url " + other);
  // The new server has none of the old one's synchronisations, and says so, naming no status.
  std::ignore = OnlineInDays(m_move, kPin, /*unnamed_failure=*/true);
  EXPECT_THAT(DumpedSettings(), HasSubstr("Migration status: finished"));
  EXPECT_EQ(OnlineInDays(m_move), EBStatus::kOk) << m_said;
  AddPayee("Water Co", "222");
  Do({"payment", "add", "--from", kChecking, "--payee", "Water Co", "--amount", "14.00"});
  EXPECT_EQ(OnlineInDays(m_move), EBStatus::kOk) << m_said;
  // Each server numbers its payments from P1.
  EXPECT_THAT(m_bank.Payments(), ElementsAre(AllOf(HasSubstr("P1\t"), HasSubstr("\t1.00\t")),
                                             AllOf(HasSubstr("P1\t"), HasSubstr("\t14.00\t"))));
  EXPECT_THAT(List("payment"), ElementsAre(Contains("1.00"), AllOf(Contains("14.00"), Contains("accepted"))));
  EXPECT_THAT(List("bank"), ElementsAre(Contains(other)));
}

// The branding names the new address from the run that finds the move on. Until the move is made the bank is
// used where it was, and listed there: while the new server does not answer, while a queued payment holds the
// move up, and while the branding that follows is damaged.
TEST_F(MovingBank, IsListedWhereItIsUsedUntilTheMoveIsMade) {
  Do({"online"});
  const std::string old_url = m_bank.Url();
  const std::string new_url = m_bank.Url() + "2";
  Pay(kChecking, "5.00", m_move + 10);
  const struct {
    std::vector<std::string> orders;
    std::optional<EBStatus> status;  // Nothing for a failure of any status.
    bool damaged = false;
  } kRuns[] = {
      {{"brand move \"We are moving house.\"", "brand url https://127.0.0.1:1/ofx"},
       EBStatus::kSPChangeDetected},
      {{}, std::nullopt},
      {{"brand url " + new_url}, EBStatus::kPaymentsBlockSPChange},
      {{"brand url http://127.0.0.1:1/ofx"}, EBStatus::kPaymentsBlockSPChange, /*damaged=*/true},
      {{"brand url " + new_url}, EBStatus::kPaymentsBlockSPChange},
  };
  for (const auto& [orders, status, damaged] : kRuns) {
    SCOPED_TRACE(orders.empty() ? "again" : orders.back());
    for (const std::string& order : orders) m_bank.Order(order);
    const EBStatus ran = OnlineInDays(m_move);
    if (status) {
      EXPECT_EQ(ran, *status) << m_said;
    } else {
      EXPECT_NE(ran, EBStatus::kOk) << m_said;
    }
    EXPECT_EQ(Occurrences(m_said, "(VARN.PROFILEURL, not a secure address)"), damaged ? 1 : 0) << m_said;
    EXPECT_THAT(List("bank"), ElementsAre(Contains(old_url)));
    EXPECT_THAT(DumpedSettings(), HasSubstr("Migration status: in progress"));
  }

  Do({"payment", "cancel", Payment("5.00")[kID]});
  // The new server has none of the old one's synchronisations, and says so, naming no status.
  std::ignore = OnlineInDays(m_move, kPin, /*unnamed_failure=*/true);
  EXPECT_THAT(DumpedSettings(), HasSubstr("Migration status: finished"));
  EXPECT_THAT(List("bank"), ElementsAre(Contains(new_url)));
  EXPECT_EQ(OnlineInDays(m_move), EBStatus::kOk) << m_said;
  EXPECT_THAT(List("bank"), ElementsAre(Contains(new_url)));
}

// The same where the move is announced first and the branding names the new address only later, while a
// payment holds the move up.
TEST_F(MovingBank, IsListedWhereItIsUsedWhenTheNewAddressComesAfterTheAnnouncement) {
  Do({"online"});
  const std::string old_url = m_bank.Url();
  Pay(kChecking, "5.00", m_move + 10);
  m_bank.Order("brand move \"We are moving house.\"");
  MakeBrandingDue();
  EXPECT_EQ(OnlineInDays(m_move), EBStatus::kSPChangeDetected) << m_said;
  m_bank.Order("brand url " + old_url + "2");
  MakeBrandingDue();
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(OnlineInDays(m_move), EBStatus::kPaymentsBlockSPChange) << m_said;
    EXPECT_THAT(List("bank"), ElementsAre(Contains(old_url)));
  }
  Do({"payment", "cancel", Payment("5.00")[kID]});
  std::ignore = OnlineInDays(m_move, kPin, /*unnamed_failure=*/true);
  EXPECT_THAT(DumpedSettings(), HasSubstr("Migration status: finished"));
  EXPECT_THAT(List("bank"), ElementsAre(Contains(old_url + "2")));
}

TEST_F(MovingBank, DropsNoQueuedPayment) {
  Do({"online"});
  Pay(kChecking, "5.00", m_move + 10);
  AnnounceMove();
  EXPECT_EQ(OnlineInDays(m_move), EBStatus::kSPChangeDetected);
  EXPECT_EQ(OnlineInDays(m_move), EBStatus::kPaymentsBlockSPChange);
  ASSERT_THAT(Payment("5.00"), Contains("queued"));

  Do({"payment", "cancel", Payment("5.00")[kID]});
  EXPECT_EQ(OnlineInDays(m_move), EBStatus::kOk) << m_said;
  EXPECT_THAT(m_bank.Payments(), IsEmpty());
  EXPECT_THAT(List("payee"), IsEmpty()) << "no other bank knew it";
  EXPECT_THAT(DumpedSettings(), Not(HasSubstr("changed")));
}

// The new server numbers its transfers from X1 again, so the old server's X1 names nothing there. A transfer
// that went out before the move stays with the old server; one that was queued goes to the new one.
TEST_F(MovingBank, ToAnotherServerTakesItsAnswersForWhatWasSentThereAlone) {
  enum TransferColumn { kState = 5, kReason = 6 };
  Do({"transfer", "add", "--from", kChecking, "--to", kSavings, "--amount", "10.00"});
  Do({"online"});
  m_bank.Order("brand move \"We are moving house.\"");
  m_bank.Order("brand url " + m_bank.Url() + "2");
  Do({"transfer", "add", "--from", kChecking, "--to", kSavings, "--amount", "11.00"});
  EXPECT_EQ(OnlineInDays(m_move), EBStatus::kSPChangeDetected) << m_said;
  EXPECT_THAT(List("transfer"), ElementsAre(Contains("accepted"), Contains("queued")));
  // The new server has none of the old one's synchronisations, and says so, naming no status.
  std::ignore = OnlineInDays(m_move, kPin, /*unnamed_failure=*/true);
  EXPECT_THAT(m_said, Not(HasSubstr("another instruction")));
  EXPECT_THAT(m_bank.Transfers(), ElementsAre(AllOf(HasSubstr("X1\t"), HasSubstr("\t10.00\t")),
                                              AllOf(HasSubstr("X1\t"), HasSubstr("\t11.00\t"))));
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(OnlineInDays(m_move), EBStatus::kOk) << m_said;
    const std::vector<Row> transfers = List("transfer");
    ASSERT_THAT(transfers, SizeIs(2));
    for (const Row& transfer : transfers) EXPECT_EQ(transfer.at(kState), "accepted");
    EXPECT_THAT(transfers.at(0).at(kAmount), "10.00");
    EXPECT_THAT(transfers.at(1).at(kAmount), "11.00");
  }
  EXPECT_THAT(RequestsWith("<INTRARQ>"), ElementsAre(HasSubstr("<TRNAMT>10.00"), HasSubstr("<TRNAMT>11.00")));
  EXPECT_THAT(m_bank.Transfers(), SizeIs(2));
  EXPECT_THAT(List("bank"), ElementsAre(Contains(m_bank.Url() + "2")));
}

// The new server numbers its transactions afresh, so its transfer comes under a FITID that the old server
// gave the one before: by its day and amount it is another, and it is stored.
TEST_F(MovingBank, ToAnotherServerStoresItsTransactionsUnderFitidsThatTheOldOneUsed) {
  Do({"transfer", "add", "--from", kChecking, "--to", kSavings, "--amount", "10.00"});
  Do({"online"});
  m_bank.Order("brand move \"We are moving house.\"");
  m_bank.Order("brand url " + m_bank.Url() + "2");
  Do({"transfer", "add", "--from", kChecking, "--to", kSavings, "--amount", "11.00"});
  ASSERT_EQ(OnlineInDays(m_move), EBStatus::kSPChangeDetected) << m_said;
  // The new server has none of the old one's synchronisations, and says so, naming no status.
  std::ignore = OnlineInDays(m_move, kPin, /*unnamed_failure=*/true);
  std::string said = m_said;
  EXPECT_EQ(OnlineInDays(m_move), EBStatus::kOk) << m_said;
  said += m_said;
  EXPECT_THAT(said, Not(HasSubstr("left out")));
  const std::vector<Row> listed = List("transaction");
  const auto amounts = [&](const char* account) {
    std::vector<std::string> found;
    for (const Row& row : listed) {
      const std::string& amount = row.at(2);
      if (row.at(0) == account && (amount.ends_with("10.00") || amount.ends_with("11.00"))) {
        found.push_back(amount);
      }
    }
    return found;
  };
  EXPECT_THAT(amounts(kChecking), testing::UnorderedElementsAre("-10.00", "-11.00")) << said;
  EXPECT_THAT(amounts(kSavings), testing::UnorderedElementsAre("10.00", "11.00")) << said;
}

// One server under a new name: the branding gives the new address, and the profile there still names the old.
TEST_F(MovingBank, ToTheSameServerUnderANewAddressIsMadeOnceThatAddressAnswers) {
  Pay(kChecking, "1.00", 3);
  Do({"online"});
  std::string renamed = m_bank.Url();
  renamed.replace(renamed.find("127.0.0.1"), std::string_view("127.0.0.1").size(), "localhost");
  m_bank.Order("brand move \"Same house, new name.\"");
  m_bank.Order("brand url " + renamed);
  EXPECT_EQ(OnlineInDays(2), EBStatus::kSPChangeDetected) << m_said;
  EXPECT_EQ(OnlineInDays(3), EBStatus::kOk) << m_said;
  EXPECT_THAT(DumpedSettings(), HasSubstr("Migration status: finished"));
  for (int day = 4; day < 6; ++day) {
    EXPECT_EQ(OnlineInDays(day), EBStatus::kOk) << m_said;
    EXPECT_THAT(m_said, Not(HasSubstr("provider")));
  }
  EXPECT_THAT(m_bank.Payments(), ElementsAre(HasSubstr("\t1.00\t")));
  EXPECT_THAT(RequestsWith("<PMTRQ>"), SizeIs(1));
  EXPECT_THAT(List("bank"), ElementsAre(Contains(renamed)));
}

// A bank of the hub that has moved to OFX moves back. The payments queued on the OFX road each take an id of
// the folder's counter before the hub first sees them, so that the hub makes each once and answers each.
class MovingBackToTheHub : public Banks {
 protected:
  // The hub has made 13.00; 18.00 and 21.00 were queued while the bank was on OFX, and are not sent yet.
  void QueueOnOfxAndMoveBackToTheHub() const {
    AddHubBank(m_with_bob);
    PayGasCo("13.00", m_customer.checking);
    Do({"online"}, m_pins);
    m_bank.Order("brand protocol 0 7001");
    Fail({"online"}, m_pins);  // Finds the move.
    Do({"online"}, m_pins);
    PayGasCo("18.00", m_customer.checking);
    PayGasCo("21.00", m_customer.checking);
    m_bank.Order("brand protocol 1 7001");
    m_bank.Order("brand move \"Back to the hub.\" 7001");
  }

  // Each of the three payments made once by the hub, under an id of its own, and told.
  void ExpectEachMadeOnceAndAccepted() const {
    const std::vector<std::string> made = m_bank.Payments();
    ASSERT_THAT(made, ElementsAre(HasSubstr("\t13.00\t"), HasSubstr("\t18.00\t"), HasSubstr("\t21.00\t")));
    EXPECT_THAT(made, testing::Each(HasSubstr(fmt::format("\t{}\t", m_customer.number))));
    EXPECT_NE(made[1].substr(0, 5), made[2].substr(0, 5));
    EXPECT_THAT(made, testing::Each(Not(testing::StartsWith("00000"))));
    EXPECT_THAT(Column({"payment", "list"}, 5), ElementsAre("accepted", "accepted", "accepted"));
    EXPECT_THAT(RequestsWith("CR"), Not(Contains(HasSubstr("CR00000"))));
  }

  // The hub takes a transmission under a time that it has seen for that one again, so only a resend may
  // share one.
  void ExpectNoTwoTransmissionsShareATime() const {
    constexpr size_t kTimeOffset = 61;  // In the sign-on record, the time that tells transmissions apart.
    constexpr size_t kTimeSize = 12;
    std::map<std::string, std::string> by_time;
    for (const std::string& request : RequestsWith("\r\nSO")) {
      const size_t signon = request.find("\r\nSO") + 2;
      const auto [first, is_new] =
          by_time.try_emplace(request.substr(signon + kTimeOffset, kTimeSize), request);
      EXPECT_TRUE(is_new || first->second == request) << first->second << "\nand\n" << request;
    }
  }

  // Whose payments they are, whether bob is in the folder as well, and the PINs of a run.
  HubCustomer m_customer = kHubAlice;
  bool m_with_bob = false;
  std::string_view m_pins = kPin;
};

// The same with both of the hub bank's customers in the folder, for the payments of either.
class MovingBackToTheHubWithTwoCustomers : public MovingBackToTheHub,
                                           public testing::WithParamInterface<HubCustomer> {
 protected:
  MovingBackToTheHubWithTwoCustomers() {
    m_customer = GetParam();
    m_with_bob = true;
    m_pins = kHubPins;
  }
};

TEST_P(MovingBackToTheHubWithTwoCustomers, GivesEachPaymentQueuedOnOfxAHubIdOfItsOwn) {
  QueueOnOfxAndMoveBackToTheHub();
  for (int day = 2; day < 5; ++day) {
    EXPECT_EQ(OnlineInDays(day, m_pins), EBStatus::kOk) << m_said;
    EXPECT_THAT(m_said, Not(HasSubstr("another instruction")));
  }
  ExpectEachMadeOnceAndAccepted();
}

// Killed at any step of the run that first reaches the hub again, the next run settles it, and the one after
// sends nothing again. Wherever the kill comes, each hub id that a payment queued on OFX holds by then has
// been taken from the folder's counter with it, so that the counter never offers it again.
TEST_F(MovingBackToTheHub, AKillAnywhereInTheMovePaysEachOnce) {
  QueueOnOfxAndMoveBackToTheHub();
  MakeBrandingDue();
  const TemporaryFolder backup;
  BackUp(backup);
  const auto expect_each_id_taken = [this] {
    InThisProcess([] {
      ZEBBillPay store;
      const int32_t highest_held = store.FindHighestIds();
      EXPECT_GT(store.GetNextRPXId(0, 0).first, highest_held);
    });
  };
  KillAtEveryStep([&] { Restore(backup); },
                  [&](size_t) {
                    ExpectEachMadeOnceAndAccepted();
                    const size_t sent = RequestsWith("CR").size();
                    Do({"online"});
                    EXPECT_EQ(RequestsWith("CR").size(), sent);
                    ExpectEachMadeOnceAndAccepted();
                    ExpectNoTwoTransmissionsShareATime();
                  },
                  [&] {
                    expect_each_id_taken();
                    Do({"online"});
                  });
}

// After the hub, OFX and the hub again, a payment whose answer the hub lost before the bank left it once more
// may have been made there: it stays with the hub, listed as maybe made, and never goes to the OFX server.
TEST_P(MovingBackToTheHubWithTwoCustomers, LeavesWithTheHubOnceMoreWhatItMayHaveMade) {
  AddHubBank(m_with_bob);
  const auto move = [this](const char* order) {
    m_bank.Order(order);
    MakeBrandingDue();
    for (int run = 0; run < 3; ++run) std::ignore = m_client.Run({"online"}, m_pins);
  };
  const char* from = m_customer.checking;
  PayGasCo("13.00", from);
  Do({"online"}, m_pins);
  move("brand protocol 0 7001");
  PayGasCo("14.00", from);
  Do({"online"}, m_pins);
  move("brand protocol 1 7001");
  PayGasCo("15.00", from);
  m_bank.Order("fault cut =PH7");
  Fail({"online"}, m_pins);
  ASSERT_THAT(m_bank.Payments(), Contains(HasSubstr("\t15.00\t")));

  m_bank.Order("brand protocol 0 7001");
  MakeBrandingDue();
  for (int run = 0; run < 2; ++run) {
    EXPECT_THAT(Fail({"online"}, m_pins), HasSubstr("may have been acted on"));
  }
  // Given up on a terminal, once the user has checked with the bank.
  std::ignore = m_client.RunOnTerminal({"online"}, "tiger123\ny\ntiger123\ntiger123\ntiger123\n");
  PayGasCo("16.00", from);
  for (int run = 0; run < 2; ++run) Do({"online"}, m_pins);
  const std::string account = fmt::format("\t{}\t", m_customer.number);
  EXPECT_THAT(m_bank.Payments(),
              ElementsAre(HasSubstr("\t13.00\t"), HasSubstr("\t14.00\t"), HasSubstr("\t15.00\t"),
                          AllOf(testing::StartsWith("P"), HasSubstr("\t16.00\t"))));
  EXPECT_THAT(m_bank.Payments(), testing::Each(HasSubstr(account)));
  EXPECT_THAT(Column({"payment", "list"}, 5), ElementsAre("accepted", "accepted", "sent", "accepted"));
  EXPECT_THAT(Do({"payment", "list"}).err,
              HasSubstr("Payment 3 went to the bank's earlier provider, which never answered for it"));
}

INSTANTIATE_TEST_SUITE_P(Customers, MovingBackToTheHubWithTwoCustomers, testing::Values(kHubAlice, kHubBob));

// What went to the OFX server and was never answered stays with it when the bank moves back to the hub: the
// server may have made it, so the hub is never sent it, and its list says so. What was never sent goes to the
// hub.
struct UnansweredOnOfx {
  const char* kind;
  const char* request;  // The OFX request whose answer is lost.
  const char* record;   // What carries one to the hub.
  bool announced;       // The move comes with an announcement, not by the protocol alone.
};

class MovingBackToTheHubUnanswered
    : public MovingBackToTheHub,
      public testing::WithParamInterface<std::tuple<UnansweredOnOfx, HubCustomer>> {
 protected:
  // Both of the hub bank's customers are in the folder.
  MovingBackToTheHubUnanswered() {
    m_customer = std::get<1>(GetParam());
    m_with_bob = true;
    m_pins = kHubPins;
  }

  const UnansweredOnOfx& Kind() const { return std::get<0>(GetParam()); }

  void Add(const char* amount) const {
    if (Kind().kind == std::string_view("payment")) {
      PayGasCo(amount, m_customer.checking);
    } else {
      Do({"transfer", "add", "--from", m_customer.checking, "--to", m_customer.savings, "--amount", amount});
    }
  }

  std::vector<std::string> Made() const {
    return Kind().kind == std::string_view("payment") ? m_bank.Payments() : m_bank.Transfers();
  }

  // Of the OFX server's requests and the hub's, those that carry an instruction of the kind.
  std::pair<size_t, size_t> Carrying() const {
    return {RequestsWith(std::string("<") + Kind().request + ">").size(), RequestsWith(Kind().record).size()};
  }
};

TEST_P(MovingBackToTheHubUnanswered, LeavesWhatTheOfxServerMayHaveMadeWithIt) {
  const UnansweredOnOfx& test = Kind();
  AddHubBank(m_with_bob);
  m_bank.Order("brand protocol 0 7001");
  Fail({"online"}, m_pins);  // Finds the move.
  Do({"online"}, m_pins);
  Add("18.00");
  m_bank.Order(std::string("fault drop-after ") + test.request);
  Fail({"online"}, m_pins);
  ASSERT_THAT(Made(), ElementsAre(HasSubstr("\t18.00\t")));
  Add("21.00");
  m_bank.Order("brand protocol 1 7001");
  if (test.announced) m_bank.Order("brand move \"Back to the hub.\" 7001");
  MakeBrandingDue();
  const size_t sent_to_ofx = Carrying().first;
  const std::vector<std::string> list{test.kind, "list"};
  const auto expect_each_once = [&] {
    EXPECT_THAT(Made(), ElementsAre(HasSubstr("\t18.00\t"), HasSubstr("\t21.00\t")));
    EXPECT_THAT(Made(), testing::Each(HasSubstr(fmt::format("\t{}\t", m_customer.number))));
    EXPECT_THAT(Column(list, 3), ElementsAre("18.00", "21.00"));
    EXPECT_THAT(Column(list, 5), ElementsAre("sent", "accepted"));
    const ProcessResult shown = Do(list);
    EXPECT_THAT(shown.out + shown.err,
                HasSubstr("never answered for it, so it may have been made. Check with the bank"));
  };

  // The old server turns the request away when it is sent again; the user gives it up, and the run goes on
  // to find the move.
  m_bank.Order(std::string("fault http-500 ") + test.request);
  const ProcessResult moved = m_client.RunOnTerminal({"online"}, "tiger123\ny\ntiger123\ntiger123\n");
  EXPECT_EQ(moved.exit_code, 0) << moved.err;
  expect_each_once();
  const std::pair<size_t, size_t> carrying = Carrying();
  EXPECT_EQ(carrying, std::pair(sent_to_ofx + 1, size_t{1}));
  for (int run = 0; run < 2; ++run) {
    Do({"online"}, m_pins);
    expect_each_once();
  }
  EXPECT_EQ(Carrying(), carrying);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MovingBackToTheHubUnanswered,
    testing::Combine(testing::Values(UnansweredOnOfx{"payment", "PMTRQ", "\nCR", true},
                                     UnansweredOnOfx{"payment", "PMTRQ", "\nCR", false},
                                     UnansweredOnOfx{"transfer", "INTRARQ", "\nFT", true},
                                     UnansweredOnOfx{"transfer", "INTRARQ", "\nFT", false}),
                     testing::Values(kHubAlice, kHubBob)));

// A bank of the hub moves to OFX and back, by its protocol alone, and each provider makes a payment on the
// way. A change, cancellation or inquiry of each payment, asked before the run that finds the last move or
// after it, goes to the provider that holds the payment while that one still serves the bank, or is refused
// on the spot, or is given up with a word: it is never left queued, nor sent to a provider that does not hold
// the payment, and the move goes ahead.
struct AskedAcrossMoves {
  int moves;               // 2 end at the hub, 3 at OFX again.
  bool asked_first;        // Asked before the run that finds the last move, else after it.
  const char* command;     // "change", "cancel" or "inquire".
  bool announced = false;  // The last move comes with a move message as well.
};

// The payments are of one of the two customers of the hub's bank in the folder.
class AskedOfEachProviderAcrossMoves
    : public MovingBackToTheHub,
      public testing::WithParamInterface<std::tuple<AskedAcrossMoves, HubCustomer>> {
 protected:
  const AskedAcrossMoves& Asked() const { return std::get<0>(GetParam()); }
  const char* Checking() const { return std::get<1>(GetParam()).checking; }

  static constexpr std::array<const char*, 4> kAmounts = {"13.00", "14.00", "15.00", "16.00"};
  static constexpr std::array<const char*, 3> kChangedAmounts = {"23.00", "24.00", "25.00"};

  // The bank's n-th move goes from the hub when n is odd, and back to it when n is even.
  void OrderMove(int move, bool announced = false) const {
    m_bank.Order(move % 2 == 1 ? "brand protocol 0 7001" : "brand protocol 1 7001");
    if (announced) m_bank.Order("brand move \"We are moving.\" 7001");
    MakeBrandingDue();
  }

  // Goes online, and holds the lists against the ledger after the run.
  ProcessResult Online() {
    ProcessResult run = m_client.Run({"online"}, kHubPins);
    m_said += run.out + run.err;
    ExpectListedAsTheBankHoldsIt();
    return run;
  }

  // Goes online until two runs in a row succeed.
  void Settle() {
    for (int run = 0, succeeded = 0; succeeded < 2; ++run) {
      ASSERT_LT(run, 6) << m_said;
      succeeded = Online().exit_code == 0 ? succeeded + 1 : 0;
    }
  }

  // Each payment's amount, and whether it is cancelled, as the ledger holds it and as the folder lists it.
  // Each is the customer's.
  void ExpectListedAsTheBankHoldsIt() const {
    std::vector<std::string> held;
    for (const std::string& line : m_bank.Payments()) {
      const std::vector<std::string_view> fields = Split(line, '\t');
      EXPECT_EQ(fields.at(1), std::get<1>(GetParam()).number) << line;
      held.push_back(
          fmt::format("{} {}", fields.at(3), fields.at(5) == "cancelled" ? "cancelled" : "stands"));
    }
    std::vector<std::string> listed;
    for (const Row& row : List("payment")) {
      if (row.at(5) == "queued") continue;
      EXPECT_NE(row.at(5), "failed") << fmt::format("{}", fmt::join(row, " "));
      listed.push_back(fmt::format("{} {}", row.at(3), row.at(5) == "cancelled" ? "cancelled" : "stands"));
    }
    std::ranges::sort(held);
    std::ranges::sort(listed);
    EXPECT_EQ(listed, held) << m_said;
  }

  // Asks the test's command of each payment; gives how many were queued. One that is not queued is refused
  // with a word.
  int AskOfEach(size_t payments) const {
    int queued = 0;
    for (size_t payment = 0; payment < payments; ++payment) {
      std::vector<std::string> command{"payment", Asked().command, std::to_string(payment + 1)};
      if (Asked().command == std::string_view("change")) {
        command.insert(command.end(), {"--amount", kChangedAmounts.at(payment)});
      }
      const ProcessResult asked = m_client.Run(command);
      if (asked.exit_code == 0) {
        ++queued;
      } else {
        EXPECT_THAT(asked.err, HasSubstr("earlier provider")) << command[2] << ": " << asked;
      }
    }
    return queued;
  }

  // The payments' ids that the requests name in the test's command, each with the provider that it went to.
  std::vector<std::string> IdsAsked() const {
    static const std::map<std::string_view, std::pair<const char*, const char*>> kPatterns = {
        {"change", {"<PMTMODRQ>\\s*<SRVRTID>([^<\\s]*)", "\r\nCR([0-9]{5}).{4}[^AD]"}},
        {"cancel", {"<PMTCANCRQ>\\s*<SRVRTID>([^<\\s]*)", "\r\nCR([0-9]{5}).{4}D"}},
        {"inquire", {"<PMTINQRQ>\\s*<SRVRTID>([^<\\s]*)", "\r\nPI.{14}([0-9]{5})"}}};
    const auto& [ofx, hub] = kPatterns.at(Asked().command);
    std::vector<std::string> ids;
    for (const std::string& request : m_bank.Requests()) {
      for (const auto& [provider, pattern] : {std::pair{"OFX", ofx}, std::pair{"hub", hub}}) {
        const std::regex expression(pattern);
        for (auto match = std::sregex_iterator(request.begin(), request.end(), expression);
             match != std::sregex_iterator(); ++match) {
          ids.push_back(fmt::format("{} {}", provider, (*match)[1].str()));
        }
      }
    }
    return ids;
  }
};

TEST_P(AskedOfEachProviderAcrossMoves, GoesToTheProviderThatHoldsItOrIsToldAndTheMoveGoesAhead) {
  const AskedAcrossMoves& test = Asked();
  AddHubBank(/*with_bob=*/true);
  const auto made = [this] {
    std::vector<std::string> ids;
    for (const std::string& line : m_bank.Payments()) ids.push_back(line.substr(0, line.find('\t')));
    return ids;
  };
  for (int move = 0; move < test.moves; ++move) {
    if (move > 0) {
      OrderMove(move);
      Settle();
    }
    PayGasCo(kAmounts.at(move), Checking());
    Settle();
  }
  const std::vector<std::string> made_before = made();
  ASSERT_THAT(made_before, SizeIs(test.moves));
  ASSERT_THAT(Column({"payment", "list"}, 5), testing::Each("accepted"));

  int queued = 0;
  if (test.asked_first) queued = AskOfEach(made_before.size());
  OrderMove(test.moves, test.announced);
  if (!test.asked_first) {
    std::ignore = Online();  // Finds the move.
    queued = AskOfEach(made_before.size());
  }
  Settle();

  // What was queued went where its payment is, or was given up with a word.
  const std::vector<std::string> asked = IdsAsked();
  std::vector<std::string> held;
  for (const std::string& id : made_before)
    held.push_back(fmt::format("{} {}", id[0] == 'P' ? "OFX" : "hub", id));
  for (const std::string& id : asked) EXPECT_THAT(held, Contains(id));
  EXPECT_EQ(static_cast<int>(asked.size() + Count(m_said, "(error 377)")), queued) << m_said;
  for (const std::string& state : Column({"payment", "list"}, 5)) {
    EXPECT_THAT(state, testing::AnyOf("accepted", "processed", "cancelled")) << m_said;
  }

  // The new provider makes what is asked of it now.
  PayGasCo(kAmounts.at(test.moves), Checking());
  Settle();
  const std::vector<std::string> all = made();
  ASSERT_THAT(all, SizeIs(test.moves + 1));
  EXPECT_THAT(all.back(), ContainsRegex(test.moves % 2 == 1 ? "^P[0-9]+$" : "^[0-9]{5}$"));
  EXPECT_EQ(IdsAsked(), asked);
}

INSTANTIATE_TEST_SUITE_P(
    WaysAndCommands, AskedOfEachProviderAcrossMoves,
    testing::Combine(
        testing::Values(AskedAcrossMoves{2, true, "change"}, AskedAcrossMoves{2, true, "cancel"},
                        AskedAcrossMoves{2, true, "inquire"}, AskedAcrossMoves{2, false, "change"},
                        AskedAcrossMoves{2, false, "cancel"}, AskedAcrossMoves{2, false, "inquire"},
                        AskedAcrossMoves{3, true, "change"}, AskedAcrossMoves{3, true, "cancel"},
                        AskedAcrossMoves{3, true, "inquire"}, AskedAcrossMoves{3, false, "change"},
                        AskedAcrossMoves{3, false, "cancel"}, AskedAcrossMoves{3, false, "inquire"},
                        AskedAcrossMoves{2, true, "cancel", true}, AskedAcrossMoves{3, true, "change", true},
                        AskedAcrossMoves{3, true, "cancel", true},
                        AskedAcrossMoves{3, true, "inquire", true}),
        testing::Values(kHubAlice, kHubBob)));

// Killed at any step of the run that moves to another server, the next runs settle it: each transfer is made
// once, by the server that it went to, and is listed as accepted.
TEST_F(MovingBank, AKillAnywhereInAMoveToAnotherServerMakesEachTransferOnce) {
  Do({"transfer", "add", "--from", kChecking, "--to", kSavings, "--amount", "10.00"});
  Do({"online"});
  m_bank.Order("brand move \"We are moving house.\"");
  m_bank.Order("brand url " + m_bank.Url() + "2");
  ASSERT_EQ(OnlineInDays(m_move), EBStatus::kSPChangeDetected) << m_said;
  Do({"transfer", "add", "--from", kChecking, "--to", kSavings, "--amount", "11.00"});
  const TemporaryFolder backup;
  BackUp(backup);
  const auto expect_each_once = [this] {
    EXPECT_THAT(m_bank.Transfers(), ElementsAre(AllOf(HasSubstr("X1\t"), HasSubstr("\t10.00\t")),
                                                AllOf(HasSubstr("X1\t"), HasSubstr("\t11.00\t"))));
    EXPECT_THAT(OnlineTest::Column({"transfer", "list"}, 5), ElementsAre("accepted", "accepted"));
  };
  KillAtEveryStep([&] { Restore(backup); },
                  [&](size_t) {
                    expect_each_once();
                    EXPECT_THAT(DumpedSettings(), HasSubstr("Migration status: finished"));
                    const size_t sent = RequestsWith("<INTRARQ>").size();
                    Do({"online"});
                    EXPECT_EQ(RequestsWith("<INTRARQ>").size(), sent);
                    expect_each_once();
                  },
                  // The new server has none of the old one's synchronisations, and the first run that it
                  // answers says so.
                  [&] {
                    std::ignore = m_client.Run({"online"}, kPin);
                    Do({"online"});
                  });
}

// The same with a message beside each transfer, for either of the folder's users: each message is taken once,
// by the server that it went to, and is listed as sent.
class MovingBankWithMail : public MovingBank, public testing::WithParamInterface<std::string> {};

TEST_P(MovingBankWithMail, AKillAnywhereInAMoveToAnotherServerHasEachMessageTakenOnce) {
  constexpr std::string_view kPins = "tiger123\ntiger123\n";
  m_bank.Order("user bob tiger123");
  Do({"account", "add", "--bank", kBrandedName, "--user", "bob"});
  const bool is_bob = GetParam() == "bob";
  const char* checking = is_bob ? /*bob's checking account*/ "4" : kChecking;
  const auto send = [&](const char* amount) {
    Do({"transfer", "add", "--from", checking, "--to", is_bob ? "5" : kSavings, "--amount", amount});
    Do({"mail", "send", "--account", checking, "--subject", "Fees", "--body", "Why?"});
  };
  send("10.00");
  Do({"online"}, kPins);
  m_bank.Order("brand move \"We are moving house.\"");
  m_bank.Order("brand url " + m_bank.Url() + "2");
  ASSERT_EQ(OnlineInDays(m_move, kPins), EBStatus::kSPChangeDetected) << m_said;
  send("11.00");
  const TemporaryFolder backup;
  BackUp(backup);
  const auto expect_each_once = [&] {
    EXPECT_THAT(m_bank.Transfers(), ElementsAre(HasSubstr("\t10.00\t"), HasSubstr("\t11.00\t")));
    EXPECT_THAT(m_bank.Mail(), ElementsAre(HasSubstr("\t" + GetParam() + "\tFees"),
                                           HasSubstr("\t" + GetParam() + "\tFees")));
    EXPECT_THAT(OnlineTest::Column({"transfer", "list"}, 5), ElementsAre("accepted", "accepted"));
    EXPECT_THAT(OnlineTest::Column({"mail", "list"}, 2), ElementsAre("sent", "sent"));
  };
  KillAtEveryStep([&] { Restore(backup); },
                  [&](size_t) {
                    expect_each_once();
                    EXPECT_THAT(DumpedSettings(), HasSubstr("Migration status: finished"));
                    const size_t sent = RequestsWith("<BANKMAILRQ>").size();
                    Do({"online"}, kPins);
                    EXPECT_EQ(RequestsWith("<BANKMAILRQ>").size(), sent);
                    expect_each_once();
                  },
                  // The new server has none of the old one's synchronisations, and the first run that it
                  // answers says so.
                  [&] {
                    std::ignore = m_client.Run({"online"}, kPins);
                    Do({"online"}, kPins);
                  },
                  kPins);
}

INSTANTIATE_TEST_SUITE_P(Users, MovingBankWithMail, testing::Values("alice", "bob"));

// A profile that names an address that is not https is damaged news, whether or not it names a new provider:
// it moves nothing, each run says once that it was not used and asks for it again, and a mended one is taken.
TEST_F(MovingBank, AProfileNamingAnAddressThatIsNotHttpsMovesNothingUntilItIsMended) {
  const std::string insecure = "http://" + m_bank.Url().substr(std::string_view("https://").size());
  constexpr std::string_view kNotice = "names an address that is not https, so it was not used";
  Do({"online"});
  const std::vector<Row> payees = List("payee");
  const std::vector<Row> banks = List("bank");
  const std::vector<std::vector<std::string>> kCases = {{}, {"profile provider \"New Services\""}};
  size_t paid = 0;
  for (const std::vector<std::string>& orders : kCases) {
    SCOPED_TRACE(orders.empty() ? "same provider" : "new provider");
    m_bank.Order("profile url " + insecure);
    for (const std::string& order : orders) m_bank.Order(order);
    for (int run = 0; run < 3; ++run) {
      Pay(kChecking, "3.00", 3);
      const ProcessResult result = m_client.RunOnTerminal({"online"}, "tiger123\ny\ny\n");
      EXPECT_EQ(result.exit_code, 0) << result;
      EXPECT_EQ(Occurrences(result.err, kNotice), run == 0 ? 0 : 1) << result;
      EXPECT_THAT(result.err, Not(HasSubstr("Make the change")));
      EXPECT_THAT(m_bank.Payments(), SizeIs(++paid));
      EXPECT_EQ(List("payee"), payees);
      EXPECT_EQ(List("bank"), banks);
      EXPECT_THAT(DumpedSettings(), AllOf(Not(HasSubstr("New Services")), Not(HasSubstr("in progress")),
                                          Not(HasSubstr("changed"))));
    }
    m_bank.Order("profile url " + m_bank.Url());
    m_bank.Order("profile provider \"Test Bank Services\"");
    for (int run = 0; run < 2; ++run) {
      const ProcessResult result = m_client.RunOnTerminal({"online"}, "tiger123\n");
      EXPECT_EQ(result.exit_code, 0) << result;
      EXPECT_THAT(result.err, Not(HasSubstr(kNotice)));
    }
    EXPECT_THAT(List("payment"), testing::Each(Contains("accepted")));
  }
}

// A way in which a bank comes to use another of its servers: its branding names that server's address,
// without a word of a move or with a move message, or the profile that the branding's address gives names it,
// under the provider that the bank had or under a provider of the server's own.
struct WayOfMoving {
  const char* name;
  bool by_profile;
  const char* message;  // The branding's move message, if any.
  bool provider;        // The profile names the server's own provider, which the user accepts.
};

// The customer whose instructions a test makes, of the two that the folder holds, alice's accounts first.
struct Mover {
  const char* id;
  const char* checking;  // The folder's references.
  const char* savings;
  char customer;  // The bank numbers the customer's accounts after it.
};

void PrintTo(const WayOfMoving& way, std::ostream* out) {
  *out << way.name;
}
void PrintTo(const Mover& mover, std::ostream* out) {
  *out << mover.id;
}

// Each server numbers its instructions on its own, whichever way the bank moves between them: the ids that a
// server gave are that server's in every direction, for either customer of a folder.
class MovingBetweenServers : public MovingBank,
                             public testing::WithParamInterface<std::tuple<WayOfMoving, Mover>> {
 protected:
  using Listed = std::vector<std::pair<std::string, std::string>>;
  using Lines = std::vector<std::string>;
  static constexpr std::string_view kPins = "tiger123\npanda456\n";

  MovingBetweenServers() {
    m_bank.Order("user bob panda456");
    Do({"account", "add", "--bank", kBrandedName, "--user", "bob"}, "panda456\n");
  }

  const WayOfMoving& Way() const { return std::get<0>(GetParam()); }
  const Mover& Who() const { return std::get<1>(GetParam()); }

  // Goes online, and checks what each server holds and, unless a move is under way, what the folder lists,
  // against what the test expects.
  EBStatus Online(bool may_fail = false, bool moving = false) {
    const EBStatus status = OnlineInDays(m_move, std::exchange(m_pins, std::string(kPins)), may_fail);
    m_runs_said += m_said;
    ExpectHeld();
    if (!moving) ExpectListed();
    return status;
  }

  // What each server's ledgers hold of the mover's instructions, as "id amount state", by "ofx/payments.tsv"
  // and the like; and what the folder lists, as amount and state.
  struct Expected {
    std::map<std::string, Lines> held;
    Listed payments;
    Listed transfers;
  };

  void ExpectHeld() const {
    const std::string account = fmt::format("{}000001", Who().customer);
    for (const char* server : {"ofx", "ofx2"}) {
      for (const bool payments : {true, false}) {
        Lines held;
        for (const std::string& line : payments ? m_bank.Payments(server) : m_bank.Transfers(server)) {
          const std::vector<std::string_view> fields = Split(line, '\t');
          if (fields.at(1) != account) continue;
          held.push_back(fmt::format("{} {} {}", fields.at(0), fields.at(3), fields.at(payments ? 5 : 4)));
        }
        const std::string file = fmt::format("{}/{}.tsv", server, payments ? "payments" : "transfers");
        const auto expected = m_expected.held.find(file);
        EXPECT_EQ(held, expected != m_expected.held.end() ? expected->second : Lines{}) << file << "\n"
                                                                                        << m_said;
      }
    }
  }

  void ExpectListed() const {
    EXPECT_EQ(Transfers(), m_expected.transfers) << m_said;
    EXPECT_EQ(Payments(), m_expected.payments) << m_said;
  }

  // Has the way of the test name `url` as the bank's new address, to be found at the next run. Where the
  // profile names another provider, that run finds the change and goes on at the old server, and the user
  // accepts the change.
  void AnnounceMoveTo(const std::string& url) {
    const WayOfMoving& way = Way();
    m_profiles = RequestsWith("<PROFRQ>").size();
    if (!way.by_profile) {
      if (*way.message != '\0') m_bank.Order(fmt::format("brand move \"{}\"", way.message));
      m_bank.Order("brand url " + url);
      MakeBrandingDue();
      return;
    }
    if (way.provider) {
      m_bank.Order(
          fmt::format("profile provider \"{}\"", url == m_first ? "Test Bank Services" : "New Services"));
    }
    m_bank.Order("profile url " + url);
    MakeProfileDue();
    if (!way.provider) return;
    std::ignore = Online(/*may_fail=*/true, /*moving=*/true);
    EXPECT_THAT(m_said, HasSubstr("The old provider is still being used"));
    AcceptTheChange();
  }

  // Goes online until the bank is used at `url`. The new server has none of the old one's synchronisations,
  // and says so, naming no status. A new provider knows none of the payees but those that the mover paid
  // there before, which its synchronisation tells of; the user sets the others up again, as the run said.
  void CompleteMoveTo(const std::string& url) {
    const auto moved = [&] {
      if (!Way().by_profile) return List("bank").at(0).back() == url;
      return RequestsWith("<PROFRQ>").size() > m_profiles &&
             DumpedSettings().find("in progress") == std::string::npos;
    };
    for (int run = 0; run < 3 && !moved(); ++run) std::ignore = Online(/*may_fail=*/true, /*moving=*/true);
    ASSERT_TRUE(moved()) << url << "\n" << m_said;
    m_at = url;
    ExpectListed();
    if (!Way().provider) return;
    std::set<std::string> listed;
    for (const Row& row : List("payee")) listed.insert(row.at(0));
    std::set<std::string> paid_there;
    for (const std::string& line : m_bank.Payments(url == m_first ? "ofx" : "ofx2")) {
      const std::vector<std::string_view> fields = Split(line, '\t');
      if (fields.at(1) == fmt::format("{}000001", Who().customer)) paid_there.emplace(fields.at(2));
    }
    EXPECT_EQ(listed, paid_there) << m_said;
    for (const auto& [name, number] : m_payees) {
      if (!listed.contains(name)) AddPayee(name, number);
    }
  }

  void MoveTo(const std::string& url) {
    AnnounceMoveTo(url);
    CompleteMoveTo(url);
  }

  // Has the first bank's profile asked for at the next run, as when the sign-on of the server in use dates a
  // newer one.
  void MakeProfileDue() const {
    InThisProcess([] {
      OlFIInfoList& profiles = OlFIInfoList::TheOlFIInfoList();
      OlFIInfo* profile = profiles.GetFIInfo(ListBanks().front().bid);
      ASSERT_NE(profile, nullptr);
      profile->MarkNeedsUpdate(UpdateUrgency::kSoon);
      ASSERT_TRUE(profiles.SaveAllDirty());
    });
  }

  void Payee(const std::string& name, const std::string& number) {
    AddPayee(name, number);
    m_payees.emplace_back(name, number);
  }

  void Transfer(const char* amount) const {
    Do({"transfer", "add", "--from", Who().checking, "--to", Who().savings, "--amount", amount});
  }

  // Queues a payment of the mover's, which the server in use is to make next, and to list as accepted.
  void Queue(const char* payee, const char* amount) {
    Do({"payment", "add", "--from", Who().checking, "--payee", payee, "--amount", amount});
    Lines& held = m_expected.held[m_at == m_first ? "ofx/payments.tsv" : "ofx2/payments.tsv"];
    held.push_back(fmt::format("P{} {} scheduled", held.size() + 1, amount));
    m_expected.payments.emplace_back(amount, "accepted");
  }

  // The mover pays 1.00, and the first server takes a message about the account and one about the payment,
  // whose answer is lost.
  void LoseTheAnswersToMessages() {
    Do({"payment", "add", "--from", Who().checking, "--payee", "Gas Co", "--amount", "1.00"});
    m_expected = {{{"ofx/payments.tsv", {"P1 1.00 scheduled"}}}, {{"1.00", "accepted"}}, {}};
    EXPECT_EQ(Online(), EBStatus::kOk) << m_said;
    Do({"mail", "send", "--account", Who().checking, "--subject", "Fees", "--body", "Why?"});
    Do({"mail", "send", "--payment", "1", "--subject", "Late", "--body", "Why?"});
    m_bank.Order("fault drop-after BANKMAILRQ");
    EXPECT_NE(Online(/*may_fail=*/true), EBStatus::kOk) << m_said;
  }

  // The subjects of the mover's messages that the server took, each as often as it took it.
  Lines MailTaken(const char* server) const {
    Lines subjects;
    for (const std::string& line : m_bank.Mail(server)) {
      const std::vector<std::string_view> fields = Split(line, '\t');
      if (fields.at(2) == Who().id) subjects.emplace_back(fields.at(3));
    }
    return subjects;
  }

  // The mover's transfers' and payments' amounts and states, as listed.
  Listed Transfers() const {
    Listed listed;
    for (const Row& row : List("transfer")) {
      if (row.at(1) == Who().checking) listed.emplace_back(row.at(kAmount), row.at(5));
    }
    return listed;
  }
  Listed Payments() const {
    Listed listed;
    for (const Row& row : List("payment")) {
      if (row.at(1) == Who().checking) listed.emplace_back(row.at(kAmount), row.at(5));
    }
    return listed;
  }

  const std::string m_first = m_bank.Url();
  const std::string m_second = m_bank.Url() + "2";
  std::string m_at = m_first;  // Where the bank is used.
  size_t m_profiles = 0;       // Profile requests before the move.
  std::string m_pins{kPins};   // For the next run, in the order in which it asks for them.
  std::string m_runs_said;     // What every run said, in order.
  std::vector<std::pair<std::string, std::string>> m_payees{{"Gas Co", "111"}};  // Name and account.
  Expected m_expected;
};

TEST_P(MovingBetweenServers, TakesEachServersAnswersForWhatWentThereAloneBackAndForth) {
  Transfer("10.00");
  m_expected = {{{"ofx/transfers.tsv", {"X1 10.00 posted"}}}, {}, {{"10.00", "accepted"}}};
  EXPECT_EQ(Online(), EBStatus::kOk) << m_said;
  MoveTo(m_second);
  Transfer("11.00");
  Transfer("12.00");
  m_expected.held["ofx2/transfers.tsv"] = {"X1 11.00 posted", "X2 12.00 posted"};
  m_expected.transfers = {{"10.00", "accepted"}, {"11.00", "accepted"}, {"12.00", "accepted"}};
  EXPECT_EQ(Online(), EBStatus::kOk) << m_said;
  // Back at the first server, whose X1 is the 10.00 and which numbers the 13.00 X2: the second server's X1
  // and X2 are the 11.00 and the 12.00 still.
  MoveTo(m_first);
  Transfer("13.00");
  m_expected.held["ofx/transfers.tsv"].push_back("X2 13.00 posted");
  m_expected.transfers.emplace_back("13.00", "accepted");
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(Online(), EBStatus::kOk) << m_said;
    EXPECT_THAT(m_said, Not(HasSubstr("another instruction")));
  }
  MoveTo(m_second);
  EXPECT_EQ(Online(), EBStatus::kOk) << m_said;
  EXPECT_THAT(RequestsWith("<INTRARQ>"), SizeIs(3));
}

// The new server numbers its transactions afresh: its transfer comes under a FITID that the old one gave
// the transfer before, and is stored, whether or not the first statement there holds it.
TEST_P(MovingBetweenServers, StoresWhatTheNewServerPostsUnderFitidsThatTheOldOneGaveOthers) {
  Transfer("10.00");
  m_expected = {{{"ofx/transfers.tsv", {"X1 10.00 posted"}}}, {}, {{"10.00", "accepted"}}};
  EXPECT_EQ(Online(), EBStatus::kOk) << m_said;
  MoveTo(m_second);
  Transfer("11.00");
  m_expected.held["ofx2/transfers.tsv"] = {"X1 11.00 posted"};
  m_expected.transfers = {{"10.00", "accepted"}, {"11.00", "accepted"}};
  std::string said;
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(Online(), EBStatus::kOk) << m_said;
    said += m_said;
  }
  EXPECT_THAT(said, Not(HasSubstr("left out")));
  const std::vector<Row> listed = List("transaction");
  const auto amounts = [&](const char* account) {
    std::vector<std::string> found;
    for (const Row& row : listed) {
      if (row.at(0) == account && (row.at(2).ends_with("10.00") || row.at(2).ends_with("11.00"))) {
        found.push_back(row.at(2));
      }
    }
    return found;
  };
  EXPECT_THAT(amounts(Who().checking), testing::UnorderedElementsAre("-10.00", "-11.00")) << said;
  EXPECT_THAT(amounts(Who().savings), testing::UnorderedElementsAre("10.00", "11.00")) << said;
}

// A transfer whose answer was lost at one server may have been made there: it is never sent to another.
TEST_P(MovingBetweenServers, SendsNoOtherServerWhatOneMayHaveMade) {
  m_bank.Order("profile recovery N");  // Else the request whose answer was lost goes to its server again.
  Transfer("10.00");
  m_bank.Order("fault drop-after INTRARQ");
  m_expected = {{{"ofx/transfers.tsv", {"X1 10.00 posted"}}}, {}, {{"10.00", "sent"}}};
  EXPECT_NE(Online(/*may_fail=*/true), EBStatus::kOk) << m_said;
  // The run that finds a change of provider goes on at the old server, whose answer is lost as well.
  if (Way().provider) m_bank.Order("fault drop-after INTRASYNCRQ 2");
  MoveTo(m_second);
  for (int run = 0; run < 2; ++run) std::ignore = Online(/*may_fail=*/true);
  EXPECT_THAT(RequestsWith("<INTRARQ>"), SizeIs(1));
  EXPECT_EQ(Online(), EBStatus::kOk) << m_said;
}

// A message whose answer was lost at one server may have been taken there, the payment's mail as well as
// the account's: it is never sent to another, the run says so once, and the list says to check.
TEST_P(MovingBetweenServers, SendsNoOtherServerAMessageThatOneMayHaveTaken) {
  m_bank.Order("profile recovery N");  // Else the request whose answer was lost goes to its server again.
  LoseTheAnswersToMessages();
  MoveTo(m_second);
  for (int run = 0; run < 2; ++run) std::ignore = Online(/*may_fail=*/true);
  EXPECT_EQ(Online(), EBStatus::kOk) << m_said;
  EXPECT_THAT(MailTaken("ofx"), testing::UnorderedElementsAre("Fees", "Late")) << m_said;
  EXPECT_THAT(MailTaken("ofx2"), IsEmpty()) << m_said;
  // The run that finds a change of provider goes on at the old server, whose synchronisation settles them.
  const ProcessResult listed = m_client.Run({"mail", "list"});
  const size_t held = Count(m_runs_said, "(error 384)");
  if (Way().provider) {
    EXPECT_EQ(held, 0) << m_runs_said;
    EXPECT_THAT(OnlineTest::Column({"mail", "list"}, 2), ElementsAre("sent", "sent")) << m_runs_said;
    return;
  }
  EXPECT_EQ(held, 2) << m_runs_said;
  EXPECT_THAT(OnlineTest::Column({"mail", "list"}, 2), ElementsAre("unanswered", "unanswered"))
      << m_runs_said;
  EXPECT_THAT(listed.err, HasSubstr("may have it")) << listed;
}

// Where the bank offers file-based recovery, the request whose answer was lost goes to its own server again
// before anything else, and that server's answer settles the messages.
TEST_P(MovingBetweenServers, HasTheServerThatTookAMessageAnswerForItAgain) {
  LoseTheAnswersToMessages();
  // The user whose request was interrupted is asked first.
  if (Who().customer == '2') m_pins = "panda456\ntiger123\n";
  MoveTo(m_second);
  EXPECT_EQ(Online(), EBStatus::kOk) << m_said;
  EXPECT_THAT(MailTaken("ofx"), testing::UnorderedElementsAre("Fees", "Late")) << m_said;
  EXPECT_THAT(MailTaken("ofx2"), IsEmpty()) << m_said;
  EXPECT_THAT(OnlineTest::Column({"mail", "list"}, 2), ElementsAre("sent", "sent")) << m_runs_said;
}

// A change or cancellation that is queued when the bank moves would name the old server's id to the new one,
// which gave that id to another payment or to none: it is given up, and the run says so. But a change of
// provider waits for the cancellations and questions of what the old provider holds, which go there before
// the move is made.
TEST_P(MovingBetweenServers, GivesUpAChangeOfWhatAnotherServerHolds) {
  size_t cancelled = 0;
  size_t asked = 0;
  for (const std::vector<std::string>& request :
       {std::vector<std::string>{"change", "--amount", "2.00"}, {"cancel"}, {"inquire"}}) {
    SCOPED_TRACE(request.front());
    const size_t made = RequestsWith("<PMTRQ>").size();
    const std::string amount = fmt::format("{}.00", 11 + made);
    Pay(Who().checking, amount.c_str(), m_move + 7);
    Lines& held = m_expected.held[m_at == m_first ? "ofx/payments.tsv" : "ofx2/payments.tsv"];
    held.push_back(fmt::format("P{} {} scheduled", made / 2 + 1, amount));
    m_expected.payments.emplace_back(amount, "accepted");
    EXPECT_EQ(Online(), EBStatus::kOk) << m_said;
    const std::string id = Payment(amount)[kID];
    std::vector<std::string> command{"payment", request.front(), id};
    command.insert(command.end(), request.begin() + 1, request.end());
    AnnounceMoveTo(made % 2 == 0 ? m_second : m_first);
    if (Way().provider && request.front() == "cancel") {
      held.back() = fmt::format("P{} {} cancelled", made / 2 + 1, amount);
      m_expected.payments.back().second = "cancelled";
      ++cancelled;
    }
    if (Way().provider && request.front() == "inquire") ++asked;
    // The change sends the mover's request first, in a session of the mover's alone, but nothing was
    // interrupted: the PINs are asked for in the order of user IDs, as in any run.
    Do(command);
    CompleteMoveTo(made % 2 == 0 ? m_second : m_first);
    EXPECT_THAT(RequestsWith("<PMTMODRQ>"), IsEmpty());
    EXPECT_THAT(RequestsWith("<PMTCANCRQ>"), SizeIs(cancelled));
    EXPECT_THAT(RequestsWith("<PMTINQRQ>"), SizeIs(asked));
    EXPECT_EQ(Online(), EBStatus::kOk) << m_said;
  }
}

// A payee's list id is the server's that gave it: at another server it names another payee or none. Each
// payee is set up afresh where the bank's payments go, and is paid there by its own name and address.
TEST_P(MovingBetweenServers, SetsEachPayeeUpAgainAtTheServerThatPaymentsGoTo) {
  const auto pay = [&](const char* payee, const char* amount) {
    Queue(payee, amount);
    EXPECT_EQ(Online(), EBStatus::kOk) << m_said;
  };
  pay("Gas Co", "1.00");
  MoveTo(m_second);
  Payee("Water Co", "222");
  pay("Water Co", "2.00");
  pay("Gas Co", "3.00");
  MoveTo(m_first);
  pay("Water Co", "4.00");
  pay("Gas Co", "5.00");
  MoveTo(m_second);
  pay("Water Co", "6.00");
  EXPECT_THAT(m_bank.Payments(),
              ElementsAre(AllOf(HasSubstr("\tGas Co\t1.00\t")), AllOf(HasSubstr("\tWater Co\t2.00\t")),
                          AllOf(HasSubstr("\tGas Co\t3.00\t")), AllOf(HasSubstr("\tWater Co\t4.00\t")),
                          AllOf(HasSubstr("\tGas Co\t5.00\t")), AllOf(HasSubstr("\tWater Co\t6.00\t"))));
  EXPECT_THAT(OnlineTest::Column({"payee", "list"}, 0), ElementsAre("Gas Co", "Water Co"));
  // Removed, a payee is removed where payments go now, and nothing is refused.
  Do({"payee", "remove", "Water Co"});
  EXPECT_EQ(Online(), EBStatus::kOk) << m_said;
  EXPECT_EQ(Online(), EBStatus::kOk) << m_said;
  EXPECT_THAT(OnlineTest::Column({"payee", "list"}, 0), ElementsAre("Gas Co"));
}

// A synchronisation's token names a place in the history of the server that gave it. A folder put back from
// a backup made before the move comes to the new server with the old one's tokens, after the payments that
// it made there since: it is told of each, as that server holds it.
TEST_P(MovingBetweenServers, TellsAFolderThatComesWithTheOldServersTokensOfAllThatTheNewOneHolds) {
  Queue("Gas Co", "1.00");
  EXPECT_EQ(Online(), EBStatus::kOk) << m_said;
  AnnounceMoveTo(m_second);
  const TemporaryFolder backup;
  BackUp(backup);
  CompleteMoveTo(m_second);
  for (const char* amount : {"2.00", "3.00", "4.00"}) Queue("Gas Co", amount);
  EXPECT_EQ(Online(), EBStatus::kOk) << m_said;

  // The folder makes the move again, as it did before the backup was put back.
  Restore(backup);
  for (int run = 0; run < 3; ++run) {
    if (Online(/*may_fail=*/true, /*moving=*/true) == EBStatus::kOk) break;
  }
  EXPECT_EQ(Online(), EBStatus::kOk) << m_said;
}

// A folder that comes back to a server goes on from the token that the server gave it before: asked for
// everything, the server leaves out what is no longer to be made, and the folder would go on listing as
// accepted a payment that another folder of the mover's cancelled there while it was away.
TEST_P(MovingBetweenServers, TellsAFolderThatComesBackOfWhatAnotherFolderCancelledThereMeanwhile) {
  const OtherFolder other(m_bank, Who().id, Who().customer);
  Queue("Gas Co", "2.00");
  EXPECT_EQ(Online(), EBStatus::kOk) << m_said;
  other.Do({"online"});
  MoveTo(m_second);
  // The other folder has not heard of the move, and cancels the payment where it was made.
  other.Do({"payment", "cancel", "1"});
  other.Do({"online"});
  m_expected.held["ofx/payments.tsv"] = {"P1 2.00 cancelled"};
  m_expected.payments = {{"2.00", "cancelled"}};
  MoveTo(m_first);
  EXPECT_EQ(Online(), EBStatus::kOk) << m_said;
}

// A cancellation whose answer was lost goes to the server that holds its payment again, first thing in the
// run that finds the move, and that run, stopped by the move or not, tells of it as sent: told that nothing
// was sent, the user would take the payment to stand, and cancel it again.
TEST_P(MovingBetweenServers, SaysThatTheCancellationSentAgainBeforeTheMoveWasSent) {
  Queue("Gas Co", "11.00");
  EXPECT_EQ(Online(), EBStatus::kOk) << m_said;
  Do({"payment", "cancel", Payment("11.00")[kID]});
  m_bank.Order("fault drop-after PMTCANCRQ");
  m_expected.held["ofx/payments.tsv"] = {"P1 11.00 cancelled"};
  std::ignore = Online(/*may_fail=*/true, /*moving=*/true);
  // The user whose request was interrupted is asked first.
  if (Who().customer == '2') m_pins = "panda456\ntiger123\n";
  AnnounceMoveTo(m_second);  // Where the profile names a provider, the run that finds it sends it again.
  std::string said = m_said;
  if (!Way().provider) {
    const ProcessResult run = m_client.Run({"online"}, std::exchange(m_pins, std::string(kPins)));
    said = run.out + run.err;
    ExpectHeld();
  }
  EXPECT_THAT(RequestsWith("<PMTCANCRQ>"), SizeIs(2));
  EXPECT_THAT(said, HasSubstr("Your bank cancelled this payment")) << said;
  EXPECT_THAT(said, Not(HasSubstr("Nothing was sent."))) << said;
  m_expected.payments = {{"11.00", "cancelled"}};
  CompleteMoveTo(m_second);
  EXPECT_EQ(Online(), EBStatus::kOk) << m_said;
  EXPECT_THAT(RequestsWith("<PMTCANCRQ>"), SizeIs(2));
}

// The payments that the old server would make after the move are cancelled there, where they were made: the
// new server has no record of them.
TEST_F(MovingBank, ToAnotherServerCancelsAtTheOldServerWhatTheMoveAsksToCancel) {
  Pay(kChecking, "11.00", m_move + 11);
  EXPECT_EQ(OnlineInDays(m_move), EBStatus::kOk) << m_said;
  const Row late = Payment("11.00");
  m_bank.Order("brand move \"We are moving house.\"");
  m_bank.Order("brand url " + m_bank.Url() + "2");
  MakeBrandingDue();
  EXPECT_EQ(OnlineInDays(m_move), EBStatus::kSPChangeDetected) << m_said;
  EXPECT_EQ(OnlineInDays(m_move), EBStatus::kPaymentsBlockSPChange) << m_said;
  Do({"payment", "cancel", late[kID]});
  std::ignore = OnlineInDays(m_move, kPin, /*unnamed_failure=*/true);
  EXPECT_THAT(m_bank.Payments(),
              ElementsAre(AllOf(HasSubstr("P1\t"), HasSubstr("\t11.00\t"), HasSubstr("cancelled"))));
  EXPECT_THAT(Payment("11.00"), Contains("cancelled"));
  EXPECT_THAT(DumpedSettings(), HasSubstr("Migration status: finished"));
  EXPECT_EQ(OnlineInDays(m_move), EBStatus::kOk) << m_said;
  EXPECT_THAT(List("bank"), ElementsAre(Contains(m_bank.Url() + "2")));
}

// A change of provider deletes the payees that only the bank knows, and a payment outlasts its payee. News
// that names no payee, as another folder's cancellation of the payment does, tells of the payment under the
// name that it was made to; and the list tells it apart from a payee of that name that the user has set up
// since at another account.
class MovingBankWithTwoUsers : public MovingBank, public testing::WithParamInterface<Mover> {
 protected:
  static constexpr std::string_view kPins = "tiger123\npanda456\n";

  MovingBankWithTwoUsers() {
    m_bank.Order("user bob panda456");
    Do({"account", "add", "--bank", kBrandedName, "--user", "bob"}, "panda456\n");
  }

  // On a terminal, where the user accepts a change of provider.
  ProcessResult Online() {
    ProcessResult run = m_client.RunOnTerminal({"online"}, fmt::format("{}y\n", kPins));
    m_said += run.out + run.err;
    return run;
  }
};

TEST_P(MovingBankWithTwoUsers, ListsAPaymentWhosePayeeTheChangeDeletedUnderItsName) {
  const OtherFolder other(m_bank, GetParam().id, GetParam().customer);
  Pay(GetParam().checking, "11.00", 3);
  ASSERT_EQ(Online().exit_code, 0) << m_said;
  other.Do({"online"});

  AnnounceMove();
  MakeBrandingDue();
  for (int run = 0; run < 3 && !List("payee").empty(); ++run) std::ignore = Online();
  ASSERT_THAT(List("payee"), IsEmpty()) << m_said;
  AddPayee("Gas Co", "999");
  // The other folder has not heard of the move yet, and cancels the payment at the bank.
  other.Do({"payment", "cancel", "1"});
  other.Do({"online"});
  ASSERT_THAT(m_bank.Payments(), ElementsAre(AllOf(HasSubstr("\tGas Co\t11.00\t"), HasSubstr("cancelled"))));

  m_said.clear();
  EXPECT_EQ(Online().exit_code, 0) << m_said;
  EXPECT_THAT(m_said, HasSubstr("Payee: Gas Co{111}\n")) << m_said;
  const Row listed = Payment("11.00");
  ASSERT_THAT(listed, Not(IsEmpty()));
  EXPECT_EQ(listed.at(2), "Gas Co{111}");
  EXPECT_EQ(listed.at(5), "cancelled");
}

INSTANTIATE_TEST_SUITE_P(Users, MovingBankWithTwoUsers,
                         testing::Values(Mover{"alice", "1", "2", '1'}, Mover{"bob", "4", "5", '2'}),
                         [](const testing::TestParamInfo<Mover>& info) { return info.param.id; });

constexpr WayOfMoving kWaysOfMoving[] = {
    {"BrandingAlone", false, "", false},
    {"BrandingWithAMoveMessage", false, "We are moving house.", false},
    {"ProfileAlone", true, "", false},
    {"ProfileWithItsProvider", true, "", true},
};

INSTANTIATE_TEST_SUITE_P(Ways, MovingBetweenServers,
                         testing::Combine(testing::ValuesIn(kWaysOfMoving),
                                          testing::Values(Mover{"alice", "1", "2", '1'},
                                                          Mover{"bob", "4", "5", '2'})),
                         [](const testing::TestParamInfo<std::tuple<WayOfMoving, Mover>>& info) {
                           return fmt::format("{}_{}", std::get<0>(info.param).name,
                                              std::get<1>(info.param).id);
                         });
}  // namespace
}  // namespace zentor
