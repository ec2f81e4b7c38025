// The real `zentor` with the RPX bank and the card service behind the test bank's hub.
#include <algorithm>
#include <ctime>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gmock/gmock.h>

#include "engine/protocol/rpx/rpx_support.h"
#include "platform/ofx/values/oe_date_time.h"
#include "tests/support/card_statement.h"
#include "tests/support/hub_ledgers.h"
#include "tests/support/online_test.h"
#include "tests/support/statement_file.h"

namespace zentor {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::ContainsRegex;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;
using testing::UnorderedElementsAre;

class HubTest : public OnlineTest {
 protected:
  void AddBank(const std::string& bid) const {
    std::ofstream(m_client.Folder().PathOf("settings.ini"))
        << "[servers]\nbranding = " << m_bank.Server() << '\n';
    Do({"bank", "add", "--bid", bid});
  }

  std::vector<std::string> Balances() const { return Column({"account", "list"}, 4); }
};

class RpxBank : public HubTest {
 protected:
  void SetUp() override {
    AddBank("7001");
    AddAccount("70010001", "checking");
    AddAccount("70010002", "savings");
  }

  void AddAccount(const std::string& number, const std::string& type) const {
    Do({"account", "add", "--bank", "Test RPX Bank", "--user", "alice", "--routing", "011000015", "--number",
        number, "--type", type, "--bill-pay"});
  }

  void Pay(const std::string& account, const std::string& amount, const std::string& payee = "Gas Co") const {
    Do({"payment", "add", "--from", account, "--payee", payee, "--amount", amount});
  }

  std::vector<std::string> PaymentStates() const { return Column({"payment", "list"}, 5); }

  // What the folder lists of payments, transfers and transactions is what the hub holds, as far as its runs
  // can know.
  void ExpectAsTheHubHoldsIt(hub::Settled settled) const {
    EXPECT_THAT(
        hub::Disagreements(m_bank, m_client, {{kChecking, "70010001"}, {kSavings, "70010002"}}, settled),
        IsEmpty());
  }

  // Has the hub make payments 1 and 2, of 1.00 and 2.00, and gives their ids there.
  std::vector<std::string> MakeTwoPayments() const {
    AddPayee();
    Pay(kChecking, "1.00");
    Pay(kChecking, "2.00");
    Do({"online"});
    std::vector<std::string> ids;
    for (const std::string& made : m_bank.Payments()) ids.push_back(made.substr(0, 5));
    EXPECT_THAT(ids, SizeIs(2));
    return ids;
  }
};

TEST_F(RpxBank, StatementIsFetchedOnceAndShowsATransfer) {
  Do({"online"});
  EXPECT_THAT(Amounts(kChecking), ElementsAre("2500.00", "-12.34"));

  Do({"transfer", "add", "--from", kChecking, "--to", kSavings, "--amount", "100.00"});
  Do({"online"});
  Do({"online"});
  EXPECT_THAT(Do({"transfer", "list"}).out, HasSubstr("accepted"));
  EXPECT_THAT(Amounts(kChecking), ElementsAre("2500.00", "-12.34", "-100.00"));
  EXPECT_THAT(Balances(), ElementsAre("2387.66", "5100.00"));
}

// The hub's statement and the bank's web file of the same account meet, in either order.
TEST_F(RpxBank, AWebFileOfTheAccountListsEachOfTheHubsTransactionsOnce) {
  StatementFile file{.org = "", .fid = ""};
  file.statements.push_back({.bank_id = "011000015",
                             .number = "70010001",
                             .transactions = Posting("W1", "20250303", "2500.00", "Payroll") +
                                             Posting("W2", "20250304", "-12.34", "Quay Street Cafe"),
                             .currency = "USD"});
  const std::string path = m_client.Folder().Write("web.ofx", file.Text());
  Do({"import", path});
  Do({"online"});
  EXPECT_THAT(Amounts(kChecking), ElementsAre("2500.00", "-12.34"));
  EXPECT_THAT(Do({"import", path}).out, HasSubstr("0 new, 2 duplicates"));
  EXPECT_THAT(Amounts(kChecking), ElementsAre("2500.00", "-12.34"));
}

TEST_F(RpxBank, StatementThatJumpsASequenceNumberIsAskedForAgainFromTheGapAndStoredOnce) {
  AddPayee();
  Do({"online"});
  Pay(kChecking, "1.00");
  Pay(kChecking, "2.00");
  Do({"online"});  // The bank pays after it has written the statement.
  m_bank.Order("rpx-fault drop-sd");
  Do({"online"});
  EXPECT_THAT(Amounts(kChecking), ElementsAre("2500.00", "-12.34", "-2.00"));
  Do({"transaction", "accept", kChecking});  // What comes again is known in either state.
  Do({"online"});
  EXPECT_THAT(RequestsWith("\r\nDR"), ElementsAre(HasSubstr("70010001              00000\r\n"),
                                                  HasSubstr("70010001              00002\r\n"),
                                                  HasSubstr("70010001              00002\r\n"),
                                                  HasSubstr("70010001              00002\r\n")));
  EXPECT_THAT(Amounts(kChecking), UnorderedElementsAre("2500.00", "-12.34", "-1.00", "-2.00"));
  Do({"online"});
  EXPECT_THAT(RequestsWith("\r\nDR").back(), HasSubstr("70010001              00004\r\n"));
  EXPECT_THAT(Amounts(kChecking), SizeIs(4));
}

// The hub answers a request that it has seen before with its first answer, which holds nothing newer.
TEST_F(RpxBank, RequestsOfTwoRunsNeverCoincide) {
  for (int run = 0; run < 3; ++run) Do({"online"});
  const std::vector<std::string> requests = RequestsWith("\r\nDR");
  ASSERT_THAT(requests, SizeIs(3));
  EXPECT_NE(requests[1], requests[2]);
}

TEST_F(RpxBank, FirstStatementThatDoesNotStartAtOneIsNotAskedForAgain) {
  m_bank.Order("rpx-fault late-history");
  Do({"online"});
  Do({"online"});
  EXPECT_THAT(
      RequestsWith("\r\nDR"),
      ElementsAre(
          AllOf(HasSubstr("70010001              00000\r\n"), HasSubstr("70010002              00000\r\n")),
          AllOf(HasSubstr("70010001              00006\r\n"), HasSubstr("70010002              00005\r\n"))));
  EXPECT_THAT(Amounts(kChecking), ElementsAre("2500.00", "-12.34"));
  EXPECT_THAT(Amounts(kSavings), ElementsAre("5000.00"));
}

TEST_F(RpxBank, StatementThatTheHubLeavesOutCostsOnlyItsOwnAccount) {
  m_bank.Order("rpx-fault drop-statement");
  EXPECT_THAT(Fail({"online"}), HasSubstr("no statement for Checking at Test RPX Bank"));
  EXPECT_THAT(Amounts(kChecking), IsEmpty());
  EXPECT_THAT(Amounts(kSavings), ElementsAre("5000.00"));
  EXPECT_THAT(Balances(), ElementsAre("", "5000.00"));
  Do({"online"});
  EXPECT_THAT(Amounts(kChecking), ElementsAre("2500.00", "-12.34"));
  EXPECT_THAT(Amounts(kSavings), ElementsAre("5000.00"));
}

// The hub's statement of the checking account with one field of a detail or of the trailer damaged on its
// way: a sign or a letter in an amount, a debit that is marked neither way, a day that February lacks.
class DamagedRpxStatementField : public RpxBank, public testing::WithParamInterface<const char*> {};

TEST_P(DamagedRpxStatementField, RefusesTheStatementWholeAndAsksForItAgain) {
  m_bank.Order(GetParam());
  EXPECT_THAT(Fail({"online"}), AllOf(HasSubstr("error 52"), HasSubstr("Checking")));
  EXPECT_THAT(Amounts(kChecking), IsEmpty());
  EXPECT_THAT(Amounts(kSavings), ElementsAre("5000.00"));
  EXPECT_THAT(Balances(), ElementsAre("", "5000.00"));

  Do({"online"});
  Do({"online"});
  EXPECT_THAT(Amounts(kChecking), ElementsAre("2500.00", "-12.34"));
  EXPECT_THAT(Balances(), ElementsAre("2487.66", "5000.00"));
  EXPECT_THAT(RequestsWith("\r\nDR"), ElementsAre(HasSubstr("70010001              00000\r\n"),
                                                  HasSubstr("70010001              00000\r\n"),
                                                  HasSubstr("70010001              00002\r\n")));
}

TEST_F(RpxBank, BalanceThatCannotBeReadKeepsTheStoredOne) {
  Do({"online"});
  Do({"transfer", "add", "--from", kChecking, "--to", kSavings, "--amount", "100.00"});
  m_bank.Order("rpx-reply ST 24 +0002387x6");
  EXPECT_THAT(Fail({"online"}), HasSubstr("error 52"));
  EXPECT_THAT(Balances(), ElementsAre("2487.66", "5100.00"));
  EXPECT_THAT(Amounts(kChecking), ElementsAre("2500.00", "-12.34"));
  Do({"online"});
  EXPECT_THAT(Balances(), ElementsAre("2387.66", "5100.00"));
  EXPECT_THAT(Amounts(kChecking), ElementsAre("2500.00", "-12.34", "-100.00"));
}

INSTANTIATE_TEST_SUITE_P(Fields, DamagedRpxStatementField,
                         testing::Values("rpx-reply SD 29 +0250000", "rpx-reply SD 29 -0001234",
                                         "rpx-reply SD 29 a01234", "rpx-reply SD 29 \"0025 000\"",
                                         "rpx-reply SD 20 X", "rpx-reply SD 8 250230",
                                         "rpx-reply ST 24 +0002487x6", "rpx-reply ST 24 x000248766",
                                         "rpx-reply SD 29 \"        \"", "rpx-reply SD 2 \"     \"",
                                         "rpx-reply ST 24 \"          \"", "rpx-reply ST 34 \"          \""));

// The hub's answer with its records out of the order that the layout gives: a statement's detail before its
// header, a record of no known type inside a statement, a trailer or a transfer's reply after the record that
// should follow it.
class RpxAnswerOutOfOrder : public RpxBank, public testing::WithParamInterface<const char*> {};

TEST_P(RpxAnswerOutOfOrder, IsRefusedWholeAndAskedForAgainFromWhereItStood) {
  Do({"transfer", "add", "--from", kChecking, "--to", kSavings, "--amount", "100.00"});
  m_bank.Order(GetParam());
  EXPECT_THAT(Fail({"online"}),
              HasSubstr("could not be completed. Try again; if the error comes back, contact "
                        "your bank. (status 52)"));
  EXPECT_THAT(Amounts(kChecking), IsEmpty());
  EXPECT_THAT(Amounts(kSavings), IsEmpty());
  EXPECT_THAT(Balances(), ElementsAre("", ""));
  EXPECT_THAT(Column({"transfer", "list"}, 5), ElementsAre("sent"));

  Do({"online"});
  Do({"online"});
  EXPECT_THAT(Amounts(kChecking), ElementsAre("2500.00", "-12.34", "-100.00"));
  EXPECT_THAT(Amounts(kSavings), ElementsAre("5000.00", "100.00"));
  EXPECT_THAT(Balances(), ElementsAre("2387.66", "5100.00"));
  EXPECT_THAT(Column({"transfer", "list"}, 5), ElementsAre("accepted"));
  EXPECT_THAT(m_bank.Transfers(), SizeIs(1));
  EXPECT_THAT(RequestsWith("\r\nDR").at(1), HasSubstr("70010001              00000\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Orders, RpxAnswerOutOfOrder,
                         testing::Values("rpx-swap SH", "rpx-insert SD ZZ0001", "rpx-insert ST ZZ0001",
                                         "rpx-swap ST", "rpx-swap FR"));

TEST_F(RpxBank, PaymentsTravelInOneRequestWithABlockForEachAccount) {
  AddPayee();
  Pay(kChecking, "1.00");
  Pay(kChecking, "2.00");
  Pay(kSavings, "3.00");
  Do({"online"});
  Do({"online"});

  // The blocks follow the accounts' references, whatever order the data folder's key gives their records.
  const std::string checking = "PH70010001 +\r\nCR[^\n]*\nCR[^\n]*\nPS70010001 +002\r\n";
  const std::string savings = "PH70010002 +\r\nCR[^\n]*\nPS70010002 +001\r\n";
  EXPECT_THAT(RequestsWith("\r\nPH"), ElementsAre(ContainsRegex("\r\n" + checking + savings + "$")));
  EXPECT_THAT(m_bank.Payments(), SizeIs(3));
  EXPECT_THAT(PaymentStates(), ElementsAre("accepted", "accepted", "accepted"));
}

TEST_F(RpxBank, PaymentThatDoesNotFitOrIsRejectedCostsNoOther) {
  AddPayee();
  Pay(kChecking, "9000.00");  // More than the account holds.
  Pay(kChecking, "2.00");
  EXPECT_EQ(
      m_client.Run({"payment", "add", "--from", kChecking, "--payee", "Gas Co", "--amount", "1000000.00"})
          .exit_code,
      2);
  AddAccount("123456789012345", "checking");  // Too long for a block's header.
  Pay("3", "3.00");
  Fail({"online"});
  EXPECT_THAT(PaymentStates(), ElementsAre("failed", "accepted", "queued"));
  EXPECT_THAT(m_bank.Payments(), SizeIs(1));
}

// The customer's desktop and laptop each have a data folder of their own, started apart, and each makes a
// payment and a transfer of the same terms. Had both counted their ids from 1, the hub would take the
// laptop's for the desktop's, answer them with their replies, and make each only once.
TEST_F(RpxBank, TwoFoldersOfOneCustomerGetAPaymentAndATransferMadeEach) {
  ZentorClient laptop;
  laptop.Trust(m_bank);
  std::ofstream(laptop.Folder().PathOf("settings.ini"))
      << "[servers]\nbranding = " << m_bank.Server() << '\n';
  const auto run = [&](const ZentorClient& zentor, const std::vector<std::string>& command) {
    const ProcessResult result = zentor.Run(command, kPin);
    EXPECT_EQ(result.exit_code, 0) << result;
  };
  run(laptop, {"bank", "add", "--bid", "7001"});
  for (const char* number : {"70010001", "70010002"}) {
    run(laptop,
        {"account", "add", "--bank", "Test RPX Bank", "--user", "alice", "--routing", "011000015", "--number",
         number, "--type", number == std::string("70010001") ? "checking" : "savings", "--bill-pay"});
  }
  for (const ZentorClient* zentor : {&m_client, &laptop}) {
    run(*zentor, PayeeAdd("Gas Co", "111"));
    run(*zentor, {"payment", "add", "--from", kChecking, "--payee", "Gas Co", "--amount", "12.00"});
    run(*zentor, {"transfer", "add", "--from", kChecking, "--to", kSavings, "--amount", "5.00"});
    run(*zentor, {"online"});
  }
  EXPECT_THAT(m_bank.Payments(), SizeIs(2));
  EXPECT_THAT(m_bank.Transfers(), SizeIs(2));
  for (const ZentorClient* zentor : {&m_client, &laptop}) {
    EXPECT_THAT(zentor->Run({"payment", "list"}).Rows(), ElementsAre(Contains("accepted")));
    EXPECT_THAT(zentor->Run({"transfer", "list"}).Rows(), ElementsAre(Contains("accepted")));
  }
}

TEST_F(RpxBank, PaymentCanBeChangedAskedAboutAndCancelled) {
  AddPayee();
  Pay(kChecking, "1.00");
  Do({"online"});
  const std::string id = Column({"payment", "list"}, 0).at(0);
  Do({"payment", "change", id, "--amount", "2.00"});
  Do({"online"});
  EXPECT_THAT(m_bank.Requests(), Contains(ContainsRegex("\r\nCR[0-9]{5}5001C")).Times(1));
  Do({"payment", "cancel", id});
  Do({"online"});
  EXPECT_THAT(PaymentStates(), ElementsAre("cancelled"));

  Pay(kChecking, "3.00");
  Do({"online"});
  Do({"payment", "inquire", Column({"payment", "list"}, 0).at(1)});
  Do({"online"});
  EXPECT_THAT(PaymentStates(), ElementsAre("cancelled", "processed"));
}

// The hub carries out another action than the one asked, and its reply says which.
struct OtherRpxAction {
  std::vector<std::string> asked;
  const char* order;
  std::string told;
  std::string state;    // What `payment list` shows then.
  std::string amount;   // And the amount that it holds.
  std::string at_bank;  // The state that the hub's list gives it, with that amount.
};

class OtherActionInRpxReply : public RpxBank, public testing::WithParamInterface<OtherRpxAction> {};

TEST_P(OtherActionInRpxReply, IsReportedAndTheListHoldsWhatTheHubDid) {
  const OtherRpxAction& test = GetParam();
  AddPayee();
  Pay(kChecking, "1.00");
  Do({"online"});
  Do(test.asked);
  m_bank.Order(test.order);
  EXPECT_THAT(Fail({"online"}), AllOf(HasSubstr("error 365"), HasSubstr(test.told),
                                      Not(HasSubstr("Your bank cancelled this payment")),
                                      Not(HasSubstr("Your bank accepted the change"))));
  EXPECT_THAT(PaymentStates(), ElementsAre(test.state));
  EXPECT_THAT(Column({"payment", "list"}, 3), ElementsAre(test.amount));
  EXPECT_THAT(m_bank.Payments(),
              ElementsAre(AllOf(HasSubstr("\t" + test.amount + "\t"), EndsWith(test.at_bank))));
  Do({"online"});
  EXPECT_THAT(PaymentStates(), ElementsAre(test.state));
}

INSTANTIATE_TEST_SUITE_P(
    Actions, OtherActionInRpxReply,
    testing::Values(OtherRpxAction{{"payment", "cancel", "1"},
                                   "rpx-alter CR 11 C",
                                   "Action asked for: cancel; in the bank's answer: change",
                                   "accepted",
                                   "1.00",
                                   "paid"},
                    OtherRpxAction{{"payment", "change", "1", "--amount", "2.00"},
                                   "rpx-alter CR 11 D",
                                   "Action asked for: change; in the bank's answer: cancel",
                                   "cancelled",
                                   "2.00",
                                   "cancelled"}));

// The hub's reply to a new payment, or to a change, says that it cancelled the payment, while it paid it:
// the run says what the hub said, and that the payment may have been made.
class CancellingRpxReply : public RpxBank, public testing::WithParamInterface<bool> {};

TEST_P(CancellingRpxReply, ToAPaymentOrAChangeSaysThatThePaymentMayHaveBeenMade) {
  AddPayee();
  Pay(kChecking, "1.00");
  if (GetParam()) {
    Do({"online"});
    Do({"payment", "change", "1", "--amount", "2.00"});
  }
  m_bank.Order("rpx-reply TR 11 D");
  EXPECT_THAT(
      Fail({"online"}),
      AllOf(HasSubstr("error 365"), HasSubstr("by cancelling the payment"), HasSubstr("may have been made"),
            HasSubstr("in the bank's answer: cancel"), Not(HasSubstr("change or cancel it"))));
  EXPECT_THAT(m_bank.Payments(), ElementsAre(EndsWith("paid")));
}

INSTANTIATE_TEST_SUITE_P(NewOrChanged, CancellingRpxReply, testing::Bool());

// The hub carries out a change or cancellation of payment 1 on payment 2, and replies under payment 2's id.
struct RpxReplyForAnotherPayment {
  std::vector<std::string> asked;
  std::string told;
  std::vector<std::string> states;  // Of payments 1 and 2 after the run.
  std::vector<std::string>
      amounts;  // A cancellation's reply names the amount of the request that it answers.
};

class RpxReplyUnderAnotherPaymentsId : public RpxBank,
                                       public testing::WithParamInterface<RpxReplyForAnotherPayment> {};

TEST_P(RpxReplyUnderAnotherPaymentsId, IsTakenForThatPaymentAndTheAskedOneIsSentAgain) {
  const RpxReplyForAnotherPayment& test = GetParam();
  const std::vector<std::string> ids = MakeTwoPayments();
  const std::string& first_id = ids.at(0);
  Do(test.asked);
  m_bank.Order("rpx-alter CR 2 " + ids.at(1));
  EXPECT_THAT(Fail({"online"}), AllOf(HasSubstr(test.told), HasSubstr("has not answered for every payment")));
  EXPECT_THAT(PaymentStates(), ElementsAre("sent", test.states.at(1)));
  EXPECT_THAT(Column({"payment", "list"}, 3), ElementsAre("1.00", test.amounts.at(1)));

  Do({"online"});
  EXPECT_THAT(PaymentStates(), ElementsAre(test.states.at(0), test.states.at(1)));
  EXPECT_THAT(Column({"payment", "list"}, 3), ElementsAre(test.amounts.at(0), test.amounts.at(1)));
  EXPECT_THAT(RequestsWith("\r\nCR" + first_id), SizeIs(3));
  EXPECT_THAT(m_bank.Payments(), SizeIs(2));
}

INSTANTIATE_TEST_SUITE_P(Actions, RpxReplyUnderAnotherPaymentsId,
                         testing::Values(RpxReplyForAnotherPayment{{"payment", "cancel", "1"},
                                                                   "in the bank's answer: cancel",
                                                                   {"cancelled", "cancelled"},
                                                                   {"1.00", "1.00"}},
                                         RpxReplyForAnotherPayment{
                                             {"payment", "change", "1", "--amount", "5.00"},
                                             "Amount asked for: 2.00; in the bank's answer: 5.00",
                                             {"accepted", "accepted"},
                                             {"5.00", "5.00"}}));

// A reply of the hub's to each action with its status letter or a value that it needs damaged on the way:
// a letter that the hub does not write, a blank, a byte of Windows-1252, an amount of blanks.
struct UnreadableRpxReply {
  const char* action;  // payment, change, cancel, transfer or inquiry.
  const char* order;
};

std::ostream& operator<<(std::ostream& out, const UnreadableRpxReply& reply) {
  return out << reply.action << " with " << reply.order;
}

class UnreadableRpxReplyTest : public RpxBank, public testing::WithParamInterface<UnreadableRpxReply> {};

TEST_P(UnreadableRpxReplyTest, LeavesTheInstructionSentAndTheNextRunSettlesIt) {
  const std::string action = GetParam().action;
  AddPayee();
  if (action != "payment" && action != "transfer") {
    Pay(kChecking, "1.00");
    Do({"online"});
  }
  if (action == "payment") Pay(kChecking, "1.00");
  if (action == "change") Do({"payment", "change", "1", "--amount", "2.00"});
  if (action == "cancel") Do({"payment", "cancel", "1"});
  if (action == "inquiry") Do({"payment", "inquire", "1"});
  if (action == "transfer")
    Do({"transfer", "add", "--from", kChecking, "--to", kSavings, "--amount", "100.00"});
  m_bank.Order(GetParam().order);

  EXPECT_THAT(Fail({"online"}),
              AllOf(HasSubstr("error 52"), Not(HasSubstr("Your bank cancelled")),
                    Not(HasSubstr("Your bank accepted")), Not(HasSubstr("Your bank processed"))));
  // What the hub did is not known here until it says so readably.
  const std::string before =
      action == "transfer" ? Column({"transfer", "list"}, 5).at(0) : PaymentStates().at(0);
  EXPECT_EQ(before, action == "inquiry" ? "accepted" : "sent");

  Do({"online"});
  if (action == "transfer") {
    EXPECT_THAT(Column({"transfer", "list"}, 5), ElementsAre("accepted"));
    EXPECT_THAT(m_bank.Transfers(), SizeIs(1));
    EXPECT_THAT(Amounts(kSavings), ElementsAre("5000.00", "100.00"));
    return;
  }
  const std::map<std::string, std::pair<std::string, std::string>> settled = {
      {"payment", {"accepted", "paid"}},
      {"change", {"accepted", "paid"}},
      {"cancel", {"cancelled", "cancelled"}},
      {"inquiry", {"processed", "paid"}},
  };
  EXPECT_THAT(PaymentStates(), ElementsAre(settled.at(action).first));
  const std::string amount = action == "change" ? "2.00" : "1.00";
  EXPECT_THAT(Column({"payment", "list"}, 3), ElementsAre(amount));
  EXPECT_THAT(m_bank.Payments(),
              ElementsAre(AllOf(HasSubstr("\t" + amount + "\t"), EndsWith(settled.at(action).second))));
  EXPECT_THAT(Amounts(kChecking), Contains("-1.00").Times(1));
}

std::vector<UnreadableRpxReply> UnreadableRpxReplies() {
  std::vector<UnreadableRpxReply> replies;
  for (const char* action : {"payment", "change", "cancel"}) {
    for (const char* order : {"rpx-reply TR 11 X", "rpx-reply TR 11 \" \"", "rpx-reply TR 11 \xE9",
                              "rpx-reply TR 18 \"        \""}) {
      replies.push_back({action, order});
    }
  }
  for (const char* order : {"rpx-reply IR 37 X", "rpx-reply IR 37 \" \"", "rpx-reply IR 37 \xE9",
                            "rpx-reply IR 37 U", "rpx-reply IR 50 \"        \""}) {
    replies.push_back({"inquiry", order});
  }
  for (const char* order :
       {"rpx-reply FR 109 X", "rpx-reply FR 109 \" \"", "rpx-reply FR 109 \xE9",
        "rpx-reply FR 99 \"          \"", "rpx-reply FR 99 -", "rpx-reply FR 40 \"          \""}) {
    replies.push_back({"transfer", order});
  }
  return replies;
}

INSTANTIATE_TEST_SUITE_P(Replies, UnreadableRpxReplyTest, testing::ValuesIn(UnreadableRpxReplies()));

// The hub changes payment 1, and its reply comes under payment 2's id with payment 1's check number: it is no
// reply to payment 2, which keeps what it has, and payment 1 waits for its own.
TEST_F(RpxBank, ReplyUnderAnotherPaymentsIdWithAnotherCheckNumberIsNotTakenForIt) {
  const std::vector<std::string> ids = MakeTwoPayments();
  Do({"payment", "change", "1", "--amount", "5.00"});
  m_bank.Order("rpx-reply TR 2 " + ids.at(1));
  EXPECT_THAT(Fail({"online"}), HasSubstr("error 366"));
  EXPECT_THAT(PaymentStates(), ElementsAre("sent", "accepted"));
  EXPECT_EQ(Column({"payment", "list"}, 3).at(1), "2.00");

  Do({"online"});
  EXPECT_THAT(PaymentStates(), ElementsAre("accepted", "accepted"));
  EXPECT_THAT(Column({"payment", "list"}, 3), ElementsAre("5.00", "2.00"));
  EXPECT_THAT(m_bank.Payments(), ElementsAre(HasSubstr("\t5.00\t"), HasSubstr("\t2.00\t")));
}

// The answer to payment 1's change is lost, and when the next run recovers it, it comes under payment 2's id
// and check number, while a change of payment 2 waits to be sent: it is no reply to that change.
TEST_F(RpxBank, RecoveredReplyUnderTheIdOfAPaymentWhoseChangeWaitsIsNotTakenForIt) {
  const std::vector<std::string> ids = MakeTwoPayments();
  Do({"payment", "change", "1", "--amount", "5.00"});
  m_bank.Order("fault drop-after =CR" + ids.at(0));
  Fail({"online"});
  Do({"payment", "change", "2", "--amount", "7.00"});
  m_bank.Order("rpx-reply TR 2 " + ids.at(1) + "5002");
  EXPECT_THAT(Fail({"online"}), HasSubstr("error 366"));

  Do({"online"});
  EXPECT_THAT(PaymentStates(), ElementsAre("accepted", "accepted"));
  EXPECT_THAT(Column({"payment", "list"}, 3), ElementsAre("5.00", "7.00"));
  EXPECT_THAT(m_bank.Payments(), ElementsAre(HasSubstr("\t5.00\t"), HasSubstr("\t7.00\t")));
}

// The hub moves the payment to another day, and says so.
TEST_F(RpxBank, PaymentThatTheHubMovesToAnotherDayListsThatDay) {
  const auto day = [](int days) { return OEDateTime::FromTimeT(std::time(nullptr)).PlusDays(days); };
  const auto shown = [](const OEDateTime& date) {
    return fmt::format("{}-{:02}-{:02}", date.Year(), date.Month(), date.Day());
  };
  AddPayee();
  Do({"payment", "add", "--from", kChecking, "--payee", "Gas Co", "--amount", "1.00", "--due",
      shown(day(10))});
  const OEDateTime moved = day(20);
  m_bank.Order(
      fmt::format("rpx-alter CR 12 {:02}{:02}{:02}", moved.Year() % 100, moved.Month(), moved.Day()));
  EXPECT_THAT(Fail({"online"}),
              AllOf(HasSubstr("error 365"), HasSubstr("Date asked for:"), HasSubstr("has been kept")));
  EXPECT_THAT(Column({"payment", "list"}, 4), ElementsAre(shown(moved)));
  EXPECT_THAT(
      m_bank.Payments(),
      ElementsAre(HasSubstr(fmt::format("\t{}{:02}{:02}", moved.Year(), moved.Month(), moved.Day()))));
}

// The hub's limits count characters, which in accented names take more bytes than there are.
TEST_F(RpxBank, PayeeOfTheLongestNameAndAddressWithAccentsIsPaidUnderThemWhole) {
  const std::string name = "Soci\u00e9t\u00e9 G\u00e9n\u00e9rale des Eaux M\u00e9nag\u00e8";
  const std::string address = "Rue de l'\u00c9glise Saint-\u00c9tienne 12";
  Do(PayeeAdd(name, "111", address));
  Pay(kChecking, "1.00", name);
  Do({"online"});
  EXPECT_THAT(m_bank.Payments(), ElementsAre(HasSubstr("\t" + name + "\t")));
  // One byte a character, as the fields' widths count them.
  EXPECT_THAT(RequestsWith("\r\nCR"),
              ElementsAre(AllOf(HasSubstr("Soci\xE9t\xE9 G\xE9n\xE9rale des Eaux M\xE9nag\xE8"),
                                HasSubstr("Rue de l'\xC9glise Saint-\xC9tienne 12"))));
}

// Mail goes as a payee's name does, a byte to a character where Windows-1252 has them all.
TEST_F(RpxBank, MailOfAccentedLettersReachesTheHubAByteToACharacter) {
  Do({"mail", "send", "--account", kChecking, "--subject", "Fr\u00e9quence", "--body",
      "D\u00e9j\u00e0 pay\u00e9?"});
  Do({"online"});
  EXPECT_THAT(RequestsWith("\r\nEMHB"), ElementsAre(HasSubstr("Fr\xE9quence\rD\xE9j\xE0 pay\xE9?\r\n")));
}

TEST_F(RpxBank, StandardMerchantIsPaidByNumberOnceTheBankHasToldOfIt) {
  AddPayee("City Power");
  Pay(kChecking, "1.00", "City Power");
  Do({"online"});
  EXPECT_THAT(Do({"payee", "list"}).out, HasSubstr("PO Box 42"));

  Pay(kChecking, "2.00", "City Power");
  Do({"online"});
  EXPECT_THAT(RequestsWith("\r\nPR"), ElementsAre(HasSubstr("00000200MER00000042111")));
}

TEST_F(RpxBank, MailIsSentOnceAndItsAnswerIsStored) {
  AddPayee();
  Pay(kChecking, "1.00");
  Do({"online"});
  Do({"mail", "send", "--payment", "1", "--subject", "Late", "--body", "Paid?"});
  Do({"mail", "send", "--account", kChecking, "--subject", "Fees", "--body", "Why?"});
  Do({"online"});
  Do({"online"});
  EXPECT_THAT(RequestsWith("\r\nEMHB"), ElementsAre(HasSubstr("Fees\rWhy?\r\n")));
  EXPECT_THAT(RequestsWith("\r\nEMPI"),
              ElementsAre(ContainsRegex("[0-9]{5}500170010001 +[0-9]{6}00000100 +111 +Gas Co")));
  EXPECT_THAT(Do({"mail", "list"}).out, AllOf(HasSubstr("Re: Fees"), HasSubstr("Re: Late")));
}

TEST_F(RpxBank, InterruptedMailIsRecoveredAndNotSentAgain) {
  Do({"mail", "send", "--account", kChecking, "--subject", "Fees", "--body", "Why?"});
  m_bank.Order("fault drop-after =EMHB");
  Fail({"online"});
  Do({"mail", "send", "--account", kChecking, "--subject", "Hours", "--body", "When?"});
  Do({"online"});
  Do({"online"});
  EXPECT_THAT(RequestsWith("Fees\r"), SizeIs(2));  // The request and its repetition.
  EXPECT_THAT(RequestsWith("Hours\r"), ElementsAre(Not(HasSubstr("Fees\r"))));
  EXPECT_THAT(Do({"mail", "list"}).out, AllOf(HasSubstr("Re: Fees"), HasSubstr("Re: Hours")));
}

// Each way in which a request with a payment can fail, before or after the bank has acted.
class InterruptedRpxPayment : public RpxBank, public testing::WithParamInterface<const char*> {};

TEST_P(InterruptedRpxPayment, IsPaidOnce) {
  AddPayee();
  Pay(kChecking, "12.00");
  m_bank.Order(GetParam());
  Fail({"online"});
  Fail({"online"}, "wrong\n");
  Do({"online"});
  EXPECT_THAT(m_bank.Payments(), SizeIs(1));
  EXPECT_THAT(PaymentStates(), ElementsAre("accepted"));
}

INSTANTIATE_TEST_SUITE_P(Faults, InterruptedRpxPayment,
                         testing::Values("fault drop-before =PH7", "fault drop-after =PH7", "fault cut =PH7",
                                         "hub-error 100008:0:RPX: =PH7", "hub-error 100008:5:RPX: =PH7"));

// The bank pays, and its reply to the payment is lost on the way or names another payment.
class LostRpxPaymentReply : public RpxBank, public testing::WithParamInterface<const char*> {};

TEST_P(LostRpxPaymentReply, IsPaidOnceWhenTheNextRequestCarriesItAgain) {
  AddPayee();
  Pay(kChecking, "12.00");
  Do({"transfer", "add", "--from", kChecking, "--to", kSavings, "--amount", "100.00"});
  m_bank.Order(GetParam());
  EXPECT_THAT(Fail({"online"}), HasSubstr("has not answered for every payment"));
  EXPECT_THAT(PaymentStates(), ElementsAre("sent"));
  Pay(kChecking, "13.00");
  Do({"online"});
  Do({"online"});

  const std::vector<std::string> first = RequestsWith("\r\nCR");
  ASSERT_THAT(first, SizeIs(2));
  const std::string id = first.at(0).substr(first.at(0).find("\r\nCR") + 4, 5);
  EXPECT_THAT(first.at(1), HasSubstr("\r\nCR" + id)) << "the same identifier again";
  EXPECT_THAT(m_bank.Payments(), SizeIs(2));
  EXPECT_THAT(PaymentStates(), ElementsAre("accepted", "accepted"));
  EXPECT_THAT(Column({"transfer", "list"}, 5), ElementsAre("accepted"));
  EXPECT_THAT(Amounts(kChecking), UnorderedElementsAre("2500.00", "-12.34", "-12.00", "-100.00", "-13.00"));
  EXPECT_THAT(Amounts(kSavings), ElementsAre("5000.00", "100.00"));
}

TEST_F(RpxBank, TransferWhoseReplyIsLostIsMadeOnce) {
  Do({"transfer", "add", "--from", kChecking, "--to", kSavings, "--amount", "100.00"});
  m_bank.Order("rpx-fault drop-fr");
  EXPECT_THAT(Fail({"online"}), HasSubstr("has not answered for every payment and transfer"));
  Do({"online"});
  Do({"online"});
  EXPECT_THAT(RequestsWith("\r\nFT"), SizeIs(2));
  EXPECT_THAT(Column({"transfer", "list"}, 5), ElementsAre("accepted"));
  EXPECT_THAT(Amounts(kSavings), ElementsAre("5000.00", "100.00"));
}

// The next transfer goes out under the id of one that the hub has made, and the hub repeats that one's reply.
TEST_F(RpxBank, TransferReplyUnderAnIdHeldAlreadyMakesNoNewTransfer) {
  Do({"transfer", "add", "--from", kChecking, "--to", kSavings, "--amount", "100.00"});
  Do({"online"});
  ASSERT_THAT(m_bank.Transfers(), SizeIs(1));
  const std::string first_id = m_bank.Transfers().at(0).substr(0, 5);
  Do({"transfer", "add", "--from", kChecking, "--to", kSavings, "--amount", "100.00"});
  m_bank.Order("rpx-alter FT 2 " + first_id);
  EXPECT_THAT(Fail({"online"}), HasSubstr("has not answered for every payment and transfer"));
  EXPECT_THAT(Column({"transfer", "list"}, 5), ElementsAre("accepted", "sent"));
  EXPECT_THAT(m_bank.Transfers(), SizeIs(1));

  Do({"online"});
  EXPECT_THAT(Column({"transfer", "list"}, 5), ElementsAre("accepted", "accepted"));
  EXPECT_THAT(m_bank.Transfers(), SizeIs(2));
  EXPECT_THAT(Balances(), ElementsAre("2287.66", "5200.00"));
}

// The hub makes a second transfer of other terms, and its reply comes under the first's id: it is not folded
// into the first, and the second waits for its own.
TEST_F(RpxBank, TransferReplyUnderAnIdHeldAlreadyWithOtherTermsIsReported) {
  Do({"transfer", "add", "--from", kChecking, "--to", kSavings, "--amount", "100.00"});
  Do({"online"});
  ASSERT_THAT(m_bank.Transfers(), SizeIs(1));
  const std::string first_id = m_bank.Transfers().at(0).substr(0, 5);
  Do({"transfer", "add", "--from", kChecking, "--to", kSavings, "--amount", "200.00"});
  m_bank.Order("rpx-reply FR 2 " + first_id);
  // The reply is quoted as the hub wrote it, without its line end.
  EXPECT_THAT(Fail({"online"}),
              AllOf(HasSubstr("error 366"), HasSubstr("FR" + first_id), Not(HasSubstr("\r")),
                    ContainsRegex("In the bank's answer: FR[^\n]*I\\. Nothing")));
  EXPECT_THAT(Column({"transfer", "list"}, 5), ElementsAre("accepted", "sent"));
  EXPECT_THAT(Column({"transfer", "list"}, 3), ElementsAre("100.00", "200.00"));

  Do({"online"});
  EXPECT_THAT(Column({"transfer", "list"}, 5), ElementsAre("accepted", "accepted"));
  EXPECT_THAT(m_bank.Transfers(), SizeIs(2));
}

// The hub makes the transfer to the card, which is not set up here, and says so.
TEST_F(RpxBank, TransferThatTheHubMakesToAnAccountNotSetUpHereIsNotToldAsKept) {
  Do({"transfer", "add", "--from", kChecking, "--to", kSavings, "--amount", "100.00"});
  m_bank.Order("rpx-alter FT 51 70010003");
  EXPECT_THAT(Fail({"online"}), AllOf(HasSubstr("error 365"),
                                      HasSubstr("in the bank's answer: an account that is not set up here"),
                                      HasSubstr("listed as it was asked"), Not(HasSubstr("has been kept")),
                                      Not(HasSubstr("accepted the transfer"))));
  EXPECT_THAT(m_bank.Transfers(), ElementsAre(HasSubstr("70010003")));
}

INSTANTIATE_TEST_SUITE_P(Faults, LostRpxPaymentReply,
                         testing::Values("rpx-fault drop-tr", "rpx-fault renumber-tr"));

// The hub refuses the first of two equal transfers, and that reply is lost: the second's reply is not the
// first's.
TEST_F(RpxBank, TransferIsAnsweredOnlyByTheReplyUnderItsOwnIdentifier) {
  for (int i = 0; i < 2; ++i)
    Do({"transfer", "add", "--from", kChecking, "--to", kSavings, "--amount", "100.00"});
  m_bank.Order("rpx-alter FT 73 0099999999");
  m_bank.Order("rpx-fault drop-fr");
  EXPECT_THAT(Fail({"online"}), HasSubstr("has not answered for every payment and transfer"));
  EXPECT_THAT(Column({"transfer", "list"}, 5), UnorderedElementsAre("accepted", Not("accepted")));

  Do({"online"});
  Do({"online"});
  EXPECT_THAT(Column({"transfer", "list"}, 5), ElementsAre("accepted", "accepted"));
  EXPECT_THAT(Amounts(kSavings), ElementsAre("5000.00", "100.00", "100.00"));
}

// The backup holds a payment that was cancelled before the run, so the restored queue is not the one that
// was sent, and a payment made after the restore comes too.
TEST_F(RpxBank, RestoredBackupPaysAndTransfersNothingTwice) {
  AddPayee();
  Pay(kChecking, "11.00");
  Pay(kChecking, "12.00");
  Do({"transfer", "add", "--from", kChecking, "--to", kSavings, "--amount", "100.00"});
  const TemporaryFolder backup;
  BackUp(backup);
  Do({"payment", "cancel", "1"});
  Do({"online"});
  Restore(backup);
  Pay(kSavings, "13.00");
  Do({"online"});
  Do({"online"});
  EXPECT_THAT(m_bank.Payments(), SizeIs(3));
  EXPECT_THAT(PaymentStates(), ElementsAre("accepted", "accepted", "accepted"));
  EXPECT_THAT(Column({"transfer", "list"}, 5), ElementsAre("accepted"));
  EXPECT_THAT(Amounts(kChecking), UnorderedElementsAre("2500.00", "-12.34", "-11.00", "-12.00", "-100.00"));
  EXPECT_THAT(Amounts(kSavings), UnorderedElementsAre("5000.00", "100.00", "-13.00"));
}

TEST_F(RpxBank, PaymentAndTransferAreMadeOnceWhereverTheRunIsKilled) {
  AddPayee();
  const auto queue = [this] {
    Pay(kChecking, "1.00");
    Do({"transfer", "add", "--from", kChecking, "--to", kSavings, "--amount", "1.00"});
  };
  size_t total = 0;
  KillAtEveryStep(queue, [&](size_t queued) {
    EXPECT_THAT(m_bank.Payments(), SizeIs(queued));
    total = queued;
  });
  Do({"online"});
  EXPECT_THAT(PaymentStates(), AllOf(SizeIs(total), testing::Each("accepted")));
  EXPECT_THAT(Amounts(kSavings), SizeIs(1 + total));
}

TEST_F(RpxBank, MistypedPinLosesNeitherPaymentNorTransfer) {
  AddPayee();
  Pay(kChecking, "12.00");
  Do({"transfer", "add", "--from", kChecking, "--to", kSavings, "--amount", "100.00"});
  Fail({"online"}, "wrong\n");
  Do({"online"});
  EXPECT_THAT(m_bank.Payments(), SizeIs(1));
  EXPECT_THAT(PaymentStates(), ElementsAre("accepted"));
  EXPECT_THAT(Amounts(kSavings), ElementsAre("5000.00", "100.00"));
}

std::string Base64(const RpxPinBlock& block) {
  constexpr std::string_view kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string encoded;
  for (size_t at = 0; at < block.size(); at += 3) {
    const size_t left = std::min<size_t>(3, block.size() - at);
    uint32_t bits = 0;
    for (size_t i = 0; i < 3; ++i) bits = bits << 8 | (i < left ? block[at + i] : 0);
    for (size_t i = 0; i < 4; ++i) encoded += i <= left ? kDigits[(bits >> (18 - 6 * i)) & 0x3F] : '=';
  }
  return encoded;
}

// What a log gained since `before`; all of it where the run began a new one.
std::string Added(const std::string& before, const std::string& after) {
  return after.starts_with(before) ? after.substr(before.size()) : after;
}

// A hub may quote the whole request, with the sign-on's PIN blocks, in its refusal, or the PIN or the new PIN
// in its error's text.
TEST_F(RpxBank, KeepsThePinAndItsBlocksOutOfEveryLogWhateverTheHubQuotes) {
  constexpr std::string_view kChange = "tiger123\nlion456\nlion456\n";
  const std::pair<const char*, std::string_view> cases[] = {
      // A PIN change that the hub refuses is sent again by each next run, with the same two PINs.
      {"hub-error \"100000:0:New PIN lion456 is too easy:\"", kChange},
      {"hub-echo", kChange},
      {"hub-echo = body", kChange},
      {"hub-error \"100000:0:PIN tiger123 is wrong:\"", kChange},
  };
  std::vector<std::string> forms;
  for (const char* pin : {"tiger123", "lion456"}) {
    const std::optional<RpxPinBlock> block = RpxEncrypt("alice", pin);
    ASSERT_TRUE(block);
    forms.insert(forms.end(),
                 {pin, std::string(AsText(*block)), fmt::format("{:02X}", fmt::join(*block, ""))});
  }
  for (const auto& [order, input] : cases) {
    SCOPED_TRACE(order);
    const std::string rpx_before = Do({"log", "rpx"}).out;
    const std::string connection_before = Do({"log", "connection"}).out;
    m_bank.Order(order);
    std::vector<std::string> command{"online"};
    if (input == kChange) command.emplace_back("--change-pin");
    const std::string told = Fail(command, input);
    // Each run is checked for what it alone wrote, so that no earlier run's lines stand in for its own.
    const std::string rpx = Added(rpx_before, Do({"log", "rpx"}).out);
    const std::string connection = Added(connection_before, Do({"log", "connection"}).out);
    for (const std::string& form : forms) {
      EXPECT_THAT(told + rpx + connection, Not(HasSubstr(form))) << form;
    }
    EXPECT_THAT(rpx, HasSubstr("100000:0:")) << told;
    EXPECT_THAT(connection, HasSubstr("100000:0:XXXX"));
  }
  for (const std::string& form : forms) ExpectInNoFile(form);
}

// A hub's error may give the PIN block back in any writing of its bytes, which is the PIN's equal.
TEST_F(RpxBank, KeepsThePinBlockOutOfEveryLogInEachWritingOfItsBytes) {
  const std::optional<RpxPinBlock> block = RpxEncrypt("alice", "tiger123");
  ASSERT_TRUE(block);
  const std::vector<std::string> forms = {
      fmt::format("{:02X}", fmt::join(*block, "")),
      fmt::format("{:02x}", fmt::join(*block, " ")),
      fmt::format("{:02X}", fmt::join(*block, ":")),
      "0x" + fmt::format("{:02X}", fmt::join(*block, " 0x")),
      Base64(*block),
  };
  for (const std::string& written : forms) {
    SCOPED_TRACE(written);
    const std::string rpx_before = Do({"log", "rpx"}).out;
    const std::string connection_before = Do({"log", "connection"}).out;
    m_bank.Order("hub-error \"100000:0:PIN block " + written + " is not valid:\"");
    Fail({"online"});
    const std::string rpx = Added(rpx_before, Do({"log", "rpx"}).out);
    const std::string connection = Added(connection_before, Do({"log", "connection"}).out);
    for (const std::string& form : forms) {
      EXPECT_THAT(rpx, Not(HasSubstr(form)));
      EXPECT_THAT(connection, Not(HasSubstr(form)));
    }
    EXPECT_THAT(rpx, HasSubstr("100000:0:XXXX"));
    EXPECT_THAT(connection, HasSubstr("100000:0:XXXX"));
  }
}

// The hub's codes end with a colon, and do not make a PIN of digits, right after them, part of a number.
TEST(HubWords, APinOfDigitsThatTheWordsBeginWithIsMaskedAndTheCodesAreKept) {
  TestBankProcess bank({"--pin", "5001"});
  ZentorClient client;
  client.Trust(bank);
  std::ofstream(client.Folder().PathOf("settings.ini")) << "[servers]\nbranding = " << bank.Server() << '\n';
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"bank", "add", "--bid", "7001"},
        std::vector<std::string>{"account", "add", "--bank", "Test RPX Bank", "--user", "alice", "--routing",
                                 "011000015", "--number", "70010001", "--type", "checking"}}) {
    ASSERT_EQ(client.Run(command).exit_code, 0);
  }
  bank.Order("hub-error \"100000:0:5001 is not your PIN:\"");
  EXPECT_EQ(client.Run({"online"}, "5001\n").exit_code, 1);
  for (const char* log : {"rpx", "connection"}) {
    const std::string text = client.Run({"log", log}).out;
    EXPECT_THAT(text, AllOf(HasSubstr("100000:0:XXXX"), Not(HasSubstr("5001 is not")))) << log;
  }
}

TEST_F(RpxBank, NewPinHoldsForTheRunsNextSessionAndTheNextRun) {
  AddPayee();
  Pay(kChecking, "12.00");
  Do({"online", "--change-pin"}, "tiger123\nlion456\nlion456\n");
  EXPECT_THAT(PaymentStates(), ElementsAre("accepted"));
  Pay(kChecking, "13.00");
  Do({"online"}, "lion456\n");
}

// The sign-on reply of the answer with the statements, or of the one with the payment's reply, names another
// user, whose answer it is.
// Each with the number of transactions that the first run then stores.
class SignonReplyForAnotherUser : public RpxBank,
                                  public testing::WithParamInterface<std::pair<const char*, size_t>> {};

TEST_P(SignonReplyForAnotherUser, IsNotTakenAndThePaymentIsMadeOnce) {
  AddPayee();
  Pay(kChecking, "12.00");
  m_bank.Order(GetParam().first);
  EXPECT_THAT(Fail({"online"}), AllOf(HasSubstr("reply for another user"), HasSubstr("status 368")));
  EXPECT_THAT(Column({"payment", "list"}, 5), Not(Contains("accepted")));
  EXPECT_THAT(Amounts(kChecking), SizeIs(GetParam().second));

  Do({"online"});
  Do({"online"});
  EXPECT_THAT(m_bank.Payments(), SizeIs(1));
  EXPECT_THAT(PaymentStates(), ElementsAre("accepted"));
  EXPECT_THAT(Amounts(kChecking), UnorderedElementsAre("2500.00", "-12.34", "-12.00"));
}

INSTANTIATE_TEST_SUITE_P(Faults, SignonReplyForAnotherUser,
                         testing::Values(std::pair{"rpx-fault other-user", 0},
                                         std::pair{"rpx-fault other-user-tr", 2}));

// The summary of the block says that it failed, while the reply of its one payment accepts it: the reply
// stands, and the run tells of both.
TEST_F(RpxBank, BlockThatFailsAfterItsPaymentWasAcceptedIsReportedAndThePaymentStands) {
  AddPayee();
  Pay(kChecking, "12.00");
  m_bank.Order("rpx-fault failed-sr");
  EXPECT_THAT(Fail({"online"}), AllOf(HasSubstr("error 369"), ContainsRegex("\"TR[0-9]{9}A[^\"]*\", then")));
  EXPECT_THAT(PaymentStates(), ElementsAre("accepted"));
  Do({"online"});
  EXPECT_THAT(PaymentStates(), ElementsAre("accepted"));
  EXPECT_THAT(m_bank.Payments(), SizeIs(1));
}

// One answer of the hub's that says two things of one instruction or of one statement line: two details
// under one sequence number, two replies to one payment or transfer, either first, or two trailers. Neither
// is believed: the run says so, nothing of it is stored, and the next run asks again and settles it.
struct TwoWordsOfOne {
  const char* name;
  std::vector<std::vector<std::string>> queue;
  std::vector<std::string> orders;
  std::vector<std::string> told;
};

void PrintTo(const TwoWordsOfOne& row, std::ostream* out) {
  *out << row.name;
}

class TwoWordsOfOneInAnRpxAnswer : public RpxBank, public testing::WithParamInterface<TwoWordsOfOne> {};

TEST_P(TwoWordsOfOneInAnRpxAnswer, AreNeitherBelievedAndTheNextRunSettlesThem) {
  AddPayee();
  Do({"online"});
  for (const std::vector<std::string>& command : GetParam().queue) Do(command);
  for (const std::string& order : GetParam().orders) m_bank.Order(order);
  const std::string told = Fail({"online"});
  for (const std::string& words : GetParam().told) EXPECT_THAT(told, HasSubstr(words));
  ExpectAsTheHubHoldsIt(hub::Settled::kNo);

  Do({"online"});
  ExpectAsTheHubHoldsIt(hub::Settled::kInstructions);
  Do({"online"});
  ExpectAsTheHubHoldsIt(hub::Settled::kAll);
  EXPECT_THAT(m_bank.Payments().size() + m_bank.Transfers().size(), 1);
}

std::string StatementDetail(int sequence, std::string_view cents, std::string_view name) {
  return fmt::format("SD{:05}6250310250310D{:08}{:0>8}{:<32}{:71}", sequence, 0, cents, name, "");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, TwoWordsOfOneInAnRpxAnswer,
    testing::Values(
        TwoWordsOfOne{"AnotherDetailUnderTheSequenceNumberAfter",
                      {{"transfer", "add", "--from", "1", "--to", "2", "--amount", "1.20"}},
                      {"rpx-insert SD \"" + StatementDetail(3, "9999", "Transfer") + '"', "rpx-swap SD"},
                      {"two different transactions under the one sequence number 3", "error 42"}},
        TwoWordsOfOne{"AnotherDetailUnderTheSequenceNumberBefore",
                      {{"transfer", "add", "--from", "1", "--to", "2", "--amount", "1.20"}},
                      {"rpx-insert SD \"" + StatementDetail(3, "9999", "Transfer") + '"'},
                      {"two different transactions under the one sequence number 3", "error 42"}},
        TwoWordsOfOne{"PaymentRefusedBeforeItsAcceptance",
                      {{"payment", "add", "--from", "1", "--payee", "Gas Co", "--amount", "12.00"}},
                      {"rpx-fault twice-tr", "rpx-swap TR"},
                      {"error 369", "Neither was believed", "02\", then \"TR"}},
        TwoWordsOfOne{"PaymentRefusedAfterItsAcceptance",
                      {{"payment", "add", "--from", "1", "--payee", "Gas Co", "--amount", "12.00"}},
                      {"rpx-fault twice-tr"},
                      {"error 369", "Neither was believed", "00\", then \"TR"}},
        TwoWordsOfOne{"TransferRefusedBeforeItWasMade",
                      {{"transfer", "add", "--from", "1", "--to", "2", "--amount", "2.20"}},
                      {"rpx-fault twice-fr", "rpx-swap FR"},
                      {"error 369", "Neither was believed", "E\", then \"FR"}},
        TwoWordsOfOne{"TransferRefusedAfterItWasMade",
                      {{"transfer", "add", "--from", "1", "--to", "2", "--amount", "2.20"}},
                      {"rpx-fault twice-fr"},
                      {"error 369", "Neither was believed", "I\", then \"FR"}},
        TwoWordsOfOne{"SecondTrailerBefore",
                      {{"transfer", "add", "--from", "1", "--to", "2", "--amount", "1.20"}},
                      {"rpx-insert ST \"ST70010001              +000100000+00010000025031001\""},
                      {"error 52", "Checking"}},
        TwoWordsOfOne{
            "SecondTrailerAfter",
            {{"transfer", "add", "--from", "1", "--to", "2", "--amount", "1.20"}},
            {"rpx-insert ST \"ST70010001              +000100000+00010000025031001\"", "rpx-swap ST"},
            {"error 52", "Checking"}}),
    [](const testing::TestParamInfo<TwoWordsOfOne>& info) { return std::string(info.param.name); });

// The hub answers an inquiry about a payment of 16.00 with another amount.
TEST_F(RpxBank, InquiryAnsweredWithAnotherAmountIsToldWithBothAmounts) {
  AddPayee();
  Pay(kChecking, "16.00");
  Do({"online"});
  Do({"payment", "inquire", "1"});
  m_bank.Order("rpx-reply IR 50 00009999");
  EXPECT_THAT(Fail({"online"}), AllOf(HasSubstr("error 365"), HasSubstr("16.00; in the bank's answer: 99.99"),
                                      HasSubstr("check with your bank what it paid")));
  EXPECT_THAT(Column({"payment", "list"}, 3), ElementsAre("16.00"));
  ExpectAsTheHubHoldsIt(hub::Settled::kNo);
  Do({"online"});
  ExpectAsTheHubHoldsIt(hub::Settled::kAll);
}

// The service tells of one debit twice in an answer, and again in the next: it is one entry. Another debit
// of the same terms under another id is another.
TEST_F(RpxBank, BillingDebitToldAgainUnderItsIdIsOneEntry) {
  const auto debits = [this] { return hub::BillingDebitsListed(m_client); };
  const auto tell = [this](std::string_view id, int times) {
    for (int told = 0; told < times; ++told) {
      m_bank.Order("rpx-insert SH \"" + hub::BillingDebit(id, "1234") + '"');
    }
    return Count(Do({"online"}).out, "This service charge was taken");
  };
  EXPECT_EQ(tell("000000042", 2), 1);
  EXPECT_THAT(debits(), ElementsAre("12.34"));
  EXPECT_EQ(tell("000000042", 1), 0);
  EXPECT_THAT(debits(), ElementsAre("12.34"));
  EXPECT_EQ(tell("000000043", 1), 1);
  EXPECT_THAT(debits(), ElementsAre("12.34", "12.34"));
}

// A service charge is listed among the payments, but the bank took it: no request can name it, and one that
// went out under no payment id would be turned away on every run.
TEST_F(RpxBank, ServiceChargeIsNeitherAskedAboutNorCancelled) {
  m_bank.Order("rpx-insert SH \"" + hub::BillingDebit("000000101", "1234") + '"');
  Do({"online"});
  ASSERT_THAT(hub::BillingDebitsListed(m_client), ElementsAre("12.34"));
  for (const char* request : {"inquire", "cancel"}) {
    EXPECT_THAT(Fail({"payment", request, "1"}), HasSubstr("service charge that the bank took"));
  }
  Fail({"payment", "change", "1", "--amount", "1.00"});
  const size_t before = m_bank.Requests().size();
  Do({"online"});
  for (size_t i = before; i < m_bank.Requests().size(); ++i) {
    EXPECT_THAT(m_bank.Requests()[i], Not(HasSubstr("\nPI"))) << "an inquiry went out";
  }
}

// The statement of the card at the RPX bank ends on a trailer with the card's cycle. A period total of
// blanks is none; a balance of blanks is unknown, and the statement is refused.
class BlankFieldOfACardTrailer : public RpxBank, public testing::WithParamInterface<std::pair<int, bool>> {};

TEST_P(BlankFieldOfACardTrailer, IsNoTotalButNoBalance) {
  const auto [offset, stored] = GetParam();
  Do({"account", "add", "--bank", "Test RPX Bank", "--user", "alice", "--routing", "011000015", "--number",
      "70010003", "--type", "credit-card"});
  m_bank.Order(fmt::format("rpx-reply ST {} \"          \"", offset));
  if (stored) {
    EXPECT_THAT(Do({"online"}).out, HasSubstr("a new card statement has arrived"));
    EXPECT_THAT(Amounts("3"), ElementsAre("12.34"));
    return;
  }
  EXPECT_THAT(Fail({"online"}), AllOf(HasSubstr("error 52"), HasSubstr("Credit Card")));
  EXPECT_THAT(Amounts("3"), IsEmpty());
  Do({"online"});
  EXPECT_THAT(Amounts("3"), ElementsAre("12.34"));
}

// Offsets of the minimum payment due, the purchases, the cash advances, the payments and credits and the
// finance charge; then of the card's balance.
INSTANTIATE_TEST_SUITE_P(Fields, BlankFieldOfACardTrailer,
                         testing::Values(std::pair{66, true}, std::pair{266, true}, std::pair{316, true},
                                         std::pair{376, true}, std::pair{386, true}, std::pair{396, false}));

// The header of checking's statement gives it the savings type.
TEST_F(RpxBank, StatementUnderAnotherAccountTypeSaysThatTheTypeDiffers) {
  m_bank.Order("rpx-reply SH 2 02");
  EXPECT_THAT(Fail({"online"}),
              AllOf(HasSubstr("error 364"), HasSubstr("of the same number but of another type"),
                    Not(HasSubstr("account number 70010001 (error"))));
  EXPECT_THAT(Amounts(kChecking), IsEmpty());
  Do({"online"});
  EXPECT_THAT(Amounts(kChecking), ElementsAre("2500.00", "-12.34"));
}

TEST_F(RpxBank, StatementForAnotherAccountIsStoredInNeither) {
  m_bank.Order("rpx-alter DR 13 70010002");  // Checking's request gets savings' statement.
  EXPECT_THAT(Fail({"online"}), AllOf(HasSubstr("Checking at Test RPX Bank (account number 70010001)"),
                                      HasSubstr("account number 70010002"), HasSubstr("error 364")));
  EXPECT_THAT(Amounts(kChecking), IsEmpty());
  EXPECT_THAT(Amounts(kSavings), ElementsAre("5000.00"));

  Do({"online"});
  EXPECT_THAT(Amounts(kChecking), ElementsAre("2500.00", "-12.34"));
  EXPECT_THAT(Amounts(kSavings), ElementsAre("5000.00"));
  EXPECT_THAT(Balances(), ElementsAre("2487.66", "5000.00"));
}

// The block of the reply names the account that the hub paid from.
TEST_F(RpxBank, PaymentMadeFromAnotherAccountIsKeptAndReported) {
  AddPayee();
  Pay(kChecking, "12.00");
  m_bank.Order("rpx-alter PH 2 70010002");
  EXPECT_THAT(Fail({"online"}),
              AllOf(HasSubstr("error 365"), HasSubstr("Account asked for: Checking at Test RPX"),
                    HasSubstr("in the bank's answer: Savings at Test RPX")));
  Do({"online"});
  EXPECT_THAT(Column({"payment", "list"}, 1), ElementsAre(kSavings));
  EXPECT_THAT(Amounts(kSavings), ElementsAre("5000.00", "-12.00"));
  EXPECT_THAT(Amounts(kChecking), ElementsAre("2500.00", "-12.34"));
  EXPECT_THAT(m_bank.Payments(), ElementsAre(HasSubstr("\t70010002\t")));
}

// The hub carries out, and acknowledges, another amount than a new instruction asked for. Its reply reads
// as the one to an earlier instruction under the same id would, so the instruction keeps its terms, stands
// refused and is not sent again: it must never be sent under a new id, as the hub may have acted on it.
struct RpxAcknowledgement {
  const char* order;
  std::vector<std::string> queue;
  std::vector<std::string> list;
  std::string asked;
  std::string bank_says;
  std::string told;
  std::vector<std::string> paid;  // What payments.tsv holds then.
};

class OtherAmountInRpxAcknowledgement : public RpxBank,
                                        public testing::WithParamInterface<RpxAcknowledgement> {};

TEST_P(OtherAmountInRpxAcknowledgement, IsTakenForAnEarlierInstructionsReply) {
  const RpxAcknowledgement& test = GetParam();
  AddPayee();
  Do(test.queue);
  m_bank.Order(test.order);
  EXPECT_THAT(Fail({"online"}),
              AllOf(HasSubstr("error 379"), HasSubstr(test.told), Not(HasSubstr("change or cancel"))));
  Do({"online"});
  EXPECT_THAT(Column(test.list, 3), ElementsAre(test.asked));
  EXPECT_THAT(Column(test.list, 5), ElementsAre("failed"));
  EXPECT_THAT(Amounts(kChecking), ElementsAre("2500.00", "-12.34", "-" + test.bank_says));
  EXPECT_EQ(m_bank.Payments().size(), test.paid.size());
  for (const std::string& payment : test.paid) EXPECT_THAT(m_bank.Payments(), Contains(HasSubstr(payment)));
}

INSTANTIATE_TEST_SUITE_P(
    Orders, OtherAmountInRpxAcknowledgement,
    testing::Values(RpxAcknowledgement{"rpx-alter CR 18 00009900",
                                       {"payment", "add", "--from", "1", "--payee", "Gas Co", "--amount",
                                        "12.00"},
                                       {"payment", "list"},
                                       "12.00",
                                       "99.00",
                                       "Amount asked for: 12.00; in the bank's answer: 99.00",
                                       {"\t99.00\t"}},
                    RpxAcknowledgement{"rpx-alter FT 73 0000099900",
                                       {"transfer", "add", "--from", "1", "--to", "2", "--amount", "100.00"},
                                       {"transfer", "list"},
                                       "100.00",
                                       "999.00",
                                       "Amount asked for: 100.00; in the bank's answer: 999.00",
                                       {}}));

// The hub pays a folder's second payment, after its first, at another amount: the run tells of that as the
// hub's word, and names no restored backup, since the folder is not new to the hub.
TEST_F(RpxBank, OtherAmountInTheReplyToALaterPaymentIsToldAsTheHubsWord) {
  AddPayee();
  Pay(kChecking, "1.00");
  Do({"online"});
  Pay(kChecking, "12.00");
  m_bank.Order("rpx-alter CR 18 00009900");
  EXPECT_THAT(Fail({"online"}), AllOf(HasSubstr("error 379"), HasSubstr("reported other terms"),
                                      HasSubstr("Amount asked for: 12.00; in the bank's answer: 99.00"),
                                      Not(HasSubstr("backup"))));
  EXPECT_THAT(PaymentStates(), ElementsAre("accepted", "failed"));
}

// A restored data folder hands a new instruction the id of one that the hub carried out after the backup
// was taken. Each with the hub's journal of its kind.
struct RestoredRpxId {
  std::vector<std::string> lost;   // Made after the backup.
  std::vector<std::string> again;  // Made after the restore, with another amount.
  std::vector<std::string> list;
  const char* journal;
  std::string told;
};

class RestoredRpxIdCounter : public RpxBank, public testing::WithParamInterface<RestoredRpxId> {
 protected:
  std::vector<std::string> Journal() const {
    return GetParam().journal == std::string("payments") ? m_bank.Payments() : m_bank.Transfers();
  }
};

TEST_P(RestoredRpxIdCounter, KeepsTheNewInstructionUnsentAndTheNextOneGoesOutUnderAFreshId) {
  const RestoredRpxId& test = GetParam();
  AddPayee();
  const TemporaryFolder backup;
  BackUp(backup);
  Do(test.lost);
  Do({"online"});
  ASSERT_THAT(Journal(), ElementsAre(HasSubstr("\t12.00")));
  Restore(backup);

  Do(test.again);
  EXPECT_THAT(Fail({"online"}), AllOf(HasSubstr("to another one that it carried out earlier"),
                                      HasSubstr("restored from a backup"),
                                      HasSubstr("may not have been made"), HasSubstr("check with your bank"),
                                      HasSubstr(test.told), Not(HasSubstr("change or cancel"))));
  const auto shown = [&] {
    const ProcessResult list = Do(test.list);
    EXPECT_THAT(list.out + list.err, HasSubstr("may not have been made"));
    return std::pair{Column(test.list, 3), Column(test.list, 5)};
  };
  EXPECT_EQ(shown(), std::pair(std::vector<std::string>{"15.00"}, std::vector<std::string>{"failed"}));
  EXPECT_THAT(Journal(), ElementsAre(HasSubstr("\t12.00")));

  Do({"online"});  // Sends nothing of it again.
  EXPECT_EQ(shown(), std::pair(std::vector<std::string>{"15.00"}, std::vector<std::string>{"failed"}));
  EXPECT_THAT(Journal(), ElementsAre(HasSubstr("\t12.00")));

  // The folder's counter is past the id that the hub answered, so the next one is new to the hub.
  Do(test.again);
  Do({"online"});
  EXPECT_EQ(shown(), std::pair(std::vector<std::string>{"15.00", "15.00"},
                               std::vector<std::string>{"failed", "accepted"}));
  EXPECT_THAT(Journal(), ElementsAre(HasSubstr("\t12.00"), HasSubstr("\t15.00")));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RestoredRpxIdCounter,
    testing::Values(RestoredRpxId{{"payment", "add", "--from", "1", "--payee", "Gas Co", "--amount", "12.00"},
                                  {"payment", "add", "--from", "1", "--payee", "Gas Co", "--amount", "15.00"},
                                  {"payment", "list"},
                                  "payments",
                                  "Amount asked for: 15.00; in the bank's answer: 12.00"},
                    RestoredRpxId{{"transfer", "add", "--from", "1", "--to", "2", "--amount", "12.00"},
                                  {"transfer", "add", "--from", "1", "--to", "2", "--amount", "15.00"},
                                  {"transfer", "list"},
                                  "transfers",
                                  "Amount asked for: 15.00; in the bank's answer: 12.00"}));

// The hub's bank moves to OFX at the hub's address, by its protocol alone or announced, after which the hub
// turns its requests away. The OFX server there does not know the hub's accounts. The folder has both of the
// bank's customers, and the instructions are of one of them.
class HubBankMovingToOfx
    : public RpxBank,
      public testing::WithParamInterface<std::tuple<std::vector<const char*>, HubCustomer>> {
 protected:
  void SetUp() override {
    RpxBank::SetUp();
    m_bank.Order(fmt::format("hub-user {} tiger123", kHubBob.user));
    for (const auto& [number, type] : {std::pair{"70020001", "checking"}, std::pair{"70020002", "savings"}}) {
      Do({"account", "add", "--bank", "Test RPX Bank", "--user", kHubBob.user, "--routing", "011000015",
          "--number", number, "--type", type, "--bill-pay"});
    }
  }

  const HubCustomer& Customer() const { return std::get<1>(GetParam()); }
  const char* Checking() const { return Customer().checking; }

  void Move() const {
    m_bank.Order("brand protocol 0 7001");
    for (const char* order : std::get<0>(GetParam())) m_bank.Order(order);
  }

  ProcessResult Online() const { return Do({"online"}, kHubPins); }
  std::string FailOnline() const { return Fail({"online"}, kHubPins); }

  // After the move, a new payment reaches the new server, and the hub's payment stays as the hub left it.
  void ExpectANewPaymentAtTheNewServerOnly(const std::string& hubs_state) const {
    Pay(Checking(), "14.00");
    Online();
    EXPECT_THAT(RequestsWith("<PMTRQ>"), ElementsAre(HasSubstr("<TRNAMT>14.00")));
    EXPECT_THAT(RequestsWith("<PMTMODRQ>"), IsEmpty());
    const std::string account = fmt::format("\t{}\t", Customer().number);
    EXPECT_THAT(m_bank.Payments(), ElementsAre(AllOf(HasSubstr(account), HasSubstr("\t13.00\t")),
                                               AllOf(HasSubstr(account), HasSubstr("\t14.00\t"))));
    EXPECT_THAT(Column({"payment", "list"}, 3), ElementsAre("13.00", "14.00"));
    EXPECT_THAT(PaymentStates(), ElementsAre(hubs_state, "accepted"));
    EXPECT_THAT(Do({"store", "dump"}).out, HasSubstr("Migration status: finished"));
  }
};

// The request went to the hub before the bank moved, and the hub made the payment in it: the payment is
// never sent to the new server, nor offered to be entered again.
TEST_P(HubBankMovingToOfx, PaysNothingTwiceWhenTheAnswerBeforeTheMoveWasLost) {
  AddPayee();
  Pay(Checking(), "13.00");
  m_bank.Order("fault cut =PH7");
  FailOnline();
  const std::vector<std::vector<std::string>> banks = Do({"bank", "list"}).Rows();
  Move();
  for (int run = 0; run < 2; ++run) {
    EXPECT_THAT(FailOnline(),
                AllOf(HasSubstr("no longer speaks the protocol"), HasSubstr("may have been acted on"),
                      HasSubstr("Check with the bank"), Not(HasSubstr("enter them again"))));
    EXPECT_THAT(PaymentStates(), ElementsAre("sent"));
  }
  // Given up on a terminal, once the user has checked with the bank.
  EXPECT_THAT(m_client.RunOnTerminal({"online"}, "y\ny\ntiger123\ntiger123\n").err,
              HasSubstr("had not answered for payments 1, which it may have made"));
  EXPECT_THAT(Fail({"payment", "cancel", "1"}), HasSubstr("made through the bank's earlier provider"));
  ExpectANewPaymentAtTheNewServerOnly("sent");
  EXPECT_THAT(
      Do({"payment", "list"}).err,
      HasSubstr("Payment 1 went to the bank's earlier provider, which never answered for it, so it may "
                "have been made. Check with the bank."));
  EXPECT_EQ(Do({"bank", "list"}).Rows(), banks);
}

// A transfer whose answer was lost is left with the hub in the same way, and its list says what is known of
// it.
TEST_P(HubBankMovingToOfx, LeavesATransferWhoseAnswerWasLostWithTheHub) {
  Do({"transfer", "add", "--from", Checking(), "--to", Customer().savings, "--amount", "7.00"});
  m_bank.Order("fault cut =FT");
  FailOnline();
  Move();
  for (int run = 0; run < 2; ++run) EXPECT_THAT(FailOnline(), HasSubstr("may have been acted on"));
  std::ignore = m_client.RunOnTerminal({"online"}, "y\ny\ntiger123\ntiger123\n");
  for (int run = 0; run < 2; ++run) Online();
  EXPECT_THAT(Do({"transfer", "list"}).Rows(),
              ElementsAre(AllOf(Contains("7.00"), Contains("sent"),
                                Contains(HasSubstr("it may have been made. Check with the bank")))));
  EXPECT_THAT(m_bank.Transfers(), ElementsAre(HasSubstr("\t7.00\t")));
  EXPECT_THAT(RequestsWith("<INTRARQ>"), IsEmpty());
}

// The run that finds the move says so, and the next makes it. The new provider knows nothing of the hub's
// payments, so a change of one is refused here and not sent.
TEST_P(HubBankMovingToOfx, IsToldOfAndLeavesTheHubsPaymentsToTheHub) {
  AddPayee();
  Pay(Checking(), "13.00");
  Online();
  ASSERT_THAT(PaymentStates(), ElementsAre("accepted"));
  const std::vector<std::vector<std::string>> banks = Do({"bank", "list"}).Rows();
  Move();
  EXPECT_THAT(FailOnline(), AllOf(HasSubstr("Test RPX Bank is moving to another service provider"),
                                  HasSubstr("Go online again to make the change")));
  Online();
  EXPECT_THAT(Fail({"payment", "change", "1", "--amount", "15.00"}),
              HasSubstr("made through the bank's earlier provider"));
  ExpectANewPaymentAtTheNewServerOnly("accepted");
  EXPECT_EQ(Do({"bank", "list"}).Rows(), banks);
}

// Killed at any step of the run that makes the move, the next run makes it once, as if nothing had happened.
// One customer is enough for the kill loop.
class HubBankMovingToOfxKilled : public HubBankMovingToOfx {
 protected:
  void SetUp() override { RpxBank::SetUp(); }
};

TEST_P(HubBankMovingToOfxKilled, AKillAnywhereInTheMoveLosesNoAccountAndPaysNothingTwice) {
  AddPayee();
  Pay(Checking(), "13.00");
  Online();
  Move();
  FailOnline();  // Finds the move.
  // The new server has histories of its own, so the balances change.
  const auto accounts = [this] {
    std::vector<std::vector<std::string>> rows = Do({"account", "list"}).Rows();
    for (std::vector<std::string>& row : rows) row.erase(row.begin() + 4);
    return rows;
  };
  const std::vector<std::vector<std::string>> before = accounts();
  const TemporaryFolder backup;
  BackUp(backup);

  KillAtEveryStep([&] { Restore(backup); },
                  [&](size_t) {
                    EXPECT_EQ(accounts(), before);
                    EXPECT_THAT(m_bank.Payments(), ElementsAre(HasSubstr("\t13.00\t")));
                    EXPECT_THAT(PaymentStates(), ElementsAre("accepted"));
                    EXPECT_THAT(Fail({"payment", "change", "1", "--amount", "15.00"}),
                                HasSubstr("made through the bank's earlier provider"));
                    EXPECT_THAT(Do({"store", "dump"}).out, HasSubstr("Migration status: finished"));
                  });
  EXPECT_THAT(RequestsWith("<PMTRQ>"), IsEmpty());
  EXPECT_THAT(RequestsWith("<PMTMODRQ>"), IsEmpty());
}

// What was asked of the hub's payments and not yet sent when the branding moved the bank would be turned away
// by the hub for good, and the new server knows nothing of those payments: each request is given up with a
// word, the move is made, and one asked for after the branding came is refused on the spot.
TEST_P(HubBankMovingToOfx, GivesUpWhatWasAskedOfTheHubsPaymentsAndMoves) {
  AddPayee();
  for (const char* amount : {"13.00", "14.00", "15.00"}) Pay(Checking(), amount);
  Online();
  ASSERT_THAT(PaymentStates(), ElementsAre("accepted", "accepted", "accepted"));
  const std::vector<std::vector<std::string>> kRequests = {{"payment", "change", "1", "--amount", "16.00"},
                                                           {"payment", "cancel", "2"},
                                                           {"payment", "inquire", "3"}};
  for (const std::vector<std::string>& request : kRequests) Do(request);
  Move();
  EXPECT_THAT(FailOnline(), HasSubstr("moving to another service provider"));
  for (const std::vector<std::string>& request : kRequests) {
    EXPECT_THAT(Fail(request), HasSubstr("made through the bank's earlier provider")) << request[1];
  }
  EXPECT_EQ(Count(FailOnline(), "(error 377)"), 3);
  EXPECT_THAT(Do({"store", "dump"}).out, HasSubstr("Migration status: finished"));
  EXPECT_THAT(PaymentStates(), ElementsAre("accepted", "accepted", "accepted"));
  EXPECT_THAT(m_bank.Payments(), ElementsAre(AllOf(HasSubstr("\t13.00\t"), HasSubstr("paid")),
                                             AllOf(HasSubstr("\t14.00\t"), HasSubstr("paid")),
                                             AllOf(HasSubstr("\t15.00\t"), HasSubstr("paid"))));
  for (const char* tag : {"<PMTRQ>", "<PMTMODRQ>", "<PMTCANCRQ>", "<PMTINQRQ>"}) {
    EXPECT_THAT(RequestsWith(tag), IsEmpty()) << tag;
  }
  Online();
}

// A payment that the hub would make after the move can no longer be cancelled there, since the hub turns the
// bank's requests away: the run says to ask the bank, a cancellation is refused on the spot, and the move is
// not held up by it.
TEST_P(HubBankMovingToOfx, IsNotHeldUpByAHubPaymentDueAfterTheMove) {
  AddPayee();
  const OEDateTime due = OEDateTime::FromLocalTimeT(std::time(nullptr)).PlusDays(25);
  Do({"payment", "add", "--from", Checking(), "--payee", "Gas Co", "--amount", "13.00", "--due",
      fmt::format("{}-{:02}-{:02}", due.Year(), due.Month(), due.Day())});
  Online();
  ASSERT_THAT(PaymentStates(), ElementsAre("accepted"));
  Move();
  const std::string found = FailOnline();
  EXPECT_THAT(found,
              AllOf(HasSubstr("moving to another service provider"), Not(HasSubstr("must be cancelled"))));
  if (!std::get<0>(GetParam()).empty()) {
    EXPECT_THAT(found, HasSubstr("cannot be cancelled from here: ask the bank"));
  }
  EXPECT_THAT(Fail({"payment", "cancel", "1"}), HasSubstr("made through the bank's earlier provider"));
  Online();
  EXPECT_THAT(RequestsWith("<PMTCANCRQ>"), IsEmpty());
  EXPECT_THAT(m_bank.Payments(), ElementsAre(AllOf(HasSubstr("\t13.00\t"), HasSubstr("paid"))));
  ExpectANewPaymentAtTheNewServerOnly("accepted");
}

const auto kHubMoves = testing::Values(std::vector<const char*>{},
                                       std::vector<const char*>{"brand move \"We are moving.\" 7001"});
INSTANTIATE_TEST_SUITE_P(Moves, HubBankMovingToOfx,
                         testing::Combine(kHubMoves, testing::Values(kHubAlice, kHubBob)));
INSTANTIATE_TEST_SUITE_P(Moves, HubBankMovingToOfxKilled,
                         testing::Combine(kHubMoves, testing::Values(kHubAlice)));

class CardService : public HubTest {
 protected:
  void AddCard(const std::vector<std::string>& options = {}) const {
    AddBank("7002");
    std::vector<std::string> command = {"account", "add",        "--bank",   "Test Card Service",
                                        "--user",  "alice",      "--number", "371449635398431",
                                        "--type",  "credit-card"};
    command.insert(command.end(), options.begin(), options.end());
    Do(command);
  }

  void Deliver(const CardStatement& statement) const {
    std::ofstream(m_client.Folder().PathOf("RVDATA"), std::ios::binary) << statement.Text();
  }
};

// The card's own OFX file signs a charge as OFX does, the card service as it does: each is one entry.
TEST_F(CardService, TheCardsWebFileListsEachOfTheServicesChargesOnce) {
  AddCard();
  ASSERT_EQ(m_client.Run({"online"}, "", {"TZ=UTC"}).exit_code, 0);
  const std::vector<std::vector<std::string>> listed = Do({"transaction", "list"}).Rows();
  ASSERT_THAT(listed, SizeIs(4));
  std::string transactions;
  for (size_t i = 0; i < listed.size(); ++i) {
    const std::string& amount = listed[i].at(2);
    std::string day = listed[i].at(1);
    std::erase(day, '-');
    transactions += Posting(fmt::format("C{}", i), day,
                            amount.starts_with('-') ? amount.substr(1) : "-" + amount, listed[i].at(4));
  }
  StatementFile file{.org = "", .fid = ""};
  file.statements.push_back({.type = std::string(StatementFile::kCard),
                             .number = "371449635398431",
                             .transactions = transactions,
                             .currency = "USD"});
  const std::string path = m_client.Folder().Write("card.ofx", file.Text());
  EXPECT_THAT(Do({"import", path}).out, HasSubstr("0 new, 4 duplicates"));
  EXPECT_EQ(Do({"transaction", "list"}).Rows(), listed);

  // The other order, in a data folder of its own.
  ZentorClient other;
  other.Trust(m_bank);
  std::ofstream(other.Folder().PathOf("settings.ini")) << "[servers]\nbranding = " << m_bank.Server() << '\n';
  const auto run = [&](const std::vector<std::string>& arguments) {
    const ProcessResult result = other.Run(arguments, "", {"TZ=UTC"});
    EXPECT_EQ(result.exit_code, 0) << result;
    return result;
  };
  run({"bank", "add", "--bid", "7002"});
  run({"account", "add", "--bank", "Test Card Service", "--user", "alice", "--number", "371449635398431",
       "--type", "credit-card"});
  EXPECT_THAT(run({"import", path}).out, HasSubstr("4 new, 0 duplicates"));
  EXPECT_THAT(run({"online"}).out, Not(HasSubstr("4 new transactions")));
  EXPECT_EQ(run({"transaction", "list"}).Rows(), listed);
}

TEST_F(CardService, RegistersOnceAndFetchesEachCycleOnce) {
  AddCard();
  // The record keeps the account's name cut to its length; the summary names the bank whole.
  const ProcessResult first = m_client.Run({"online"}, "", {"TZ=UTC"});
  EXPECT_EQ(first.exit_code, 0) << first;
  EXPECT_THAT(first.out, HasSubstr("  Credit Card at Test Card Service: 4 new transactions\n"));
  EXPECT_THAT(Do({"store", "dump"}).out, HasSubstr("Account Name: Credit Card at Test Card Servi\n"));
  const ProcessResult again = m_client.Run({"online"}, "", {"TZ=UTC"});
  EXPECT_EQ(again.exit_code, 0) << again;
  // Nothing new comes, and no heading stands over nothing.
  EXPECT_EQ(again.out, "") << again;
  EXPECT_THAT(RequestsWith("ZACREG"), SizeIs(1));
  EXPECT_THAT(RequestsWith("ZACCHECK"), SizeIs(2));
  EXPECT_THAT(RequestsWith("ZACCYCLE"), SizeIs(2));
  EXPECT_THAT(Amounts("1"), ElementsAre("42.50", "-42.50", "12.50", "18.00"));
  EXPECT_THAT(Balances(), ElementsAre("-30.50"));
  EXPECT_THAT(Do({"log", "card"}).out,
              AllOf(HasSubstr("have it already"), HasSubstr("*8431"), Not(HasSubstr("371449635398431"))));
}

// Beside a card that it knows, and alone, so that the refused card's session is the run's last and its only.
class UnknownCard : public CardService, public testing::WithParamInterface<bool> {};

TEST_P(UnknownCard, FailsTheRunNamingTheCardOnceAndWhatToCheck) {
  if (GetParam()) {
    AddCard();
  } else {
    AddBank("7002");
  }
  Do({"account", "add", "--bank", "Test Card Service", "--user", "alice", "--number", "371449635398432",
      "--type", "credit-card"});
  const ProcessResult run = m_client.Run({"online"});
  EXPECT_EQ(run.exit_code, 1) << run;
  const std::string card = fmt::format(
      "does not recognise Credit Card{} at Test Card Service (account number 371449635398432), so "
      "nothing was fetched for it",
      GetParam() ? " 2" : "");
  EXPECT_THAT(run.err, AllOf(HasSubstr(card),
                             HasSubstr("Check the card number and the user given to `zentor account add`"),
                             Not(HasSubstr("could not be completed"))));
  EXPECT_EQ(run.err.find(card), run.err.rfind(card)) << run.err;
  const std::string known = "  Credit Card at Test Card Service: 4 new transactions\n";
  EXPECT_EQ(run.out.find(known) != std::string::npos, GetParam()) << run.out;
}

INSTANTIATE_TEST_SUITE_P(BesideAKnownOne, UnknownCard, testing::Bool());

// Only the service's word that the card's own request was a bad message blames the card.
struct HubRefusal {
  const char* order;
  bool names_the_card;
};

class CardRefusedByTheHub : public CardService, public testing::WithParamInterface<HubRefusal> {};

TEST_P(CardRefusedByTheHub, NamesTheCardOnlyWhereTheServiceDidNotTakeIt) {
  AddCard();
  m_bank.Order(GetParam().order);
  const std::string said = Fail({"online"});
  EXPECT_EQ(said.find("does not recognise Credit Card at Test Card Service (account") != std::string::npos,
            GetParam().names_the_card)
      << said;
}

INSTANTIATE_TEST_SUITE_P(Refusals, CardRefusedByTheHub,
                         testing::Values(HubRefusal{"hub-error 100000:0:HUB: =ZACCHECK", true},
                                         HubRefusal{"hub-echo =ZACREG body", true},
                                         HubRefusal{"hub-error 100001:2:EBS: =ZACREG", false},
                                         HubRefusal{"hub-error 100000:0:HUB: =ZACCYCLE", false},
                                         HubRefusal{"card-fault short-list", false}));

TEST_F(CardService, FetchesOnlyTheCycleAfterTheLastStatement) {
  AddCard({"--statement-file"});
  Deliver({.closing_date = "021425", .count = "0"});
  Do({"online"});
  Do({"account", "add", "--bank", "Test Card Service", "--user", "alice", "--number", "371449635398431",
      "--type", "credit-card"});
  Do({"online"});
  EXPECT_THAT(RequestsWith("ZACCYCLE"), SizeIs(1));
  EXPECT_THAT(Amounts("1"), ElementsAre("-42.50", "12.50", "18.00"));
}

TEST_F(CardService, ShortListOfCyclesEndsTheExchange) {
  AddCard();
  m_bank.Order("card-fault short-list");
  EXPECT_THAT(Fail({"online"}), HasSubstr("(status 6)"));
  EXPECT_THAT(m_bank.Requests().back(), HasSubstr("ZACCHECK"));
}

TEST_F(CardService, CycleThatFailedIsAskedForAgain) {
  AddCard();
  m_bank.Order("card-fault cut-cycle");
  Fail({"online"});
  EXPECT_THAT(Amounts("1"), Not(Contains("42.50")));
  Do({"online"});
  EXPECT_THAT(Amounts("1"), ElementsAre("42.50", "-42.50", "12.50", "18.00"));
}

TEST_F(CardService, CycleForAnotherCardIsNotStored) {
  AddCard();
  m_bank.Order("card-fault other-card");
  EXPECT_THAT(Fail({"online"}), AllOf(HasSubstr("(account number 371449635398431)"), HasSubstr("*0003"),
                                      HasSubstr("error 364")));
  EXPECT_THAT(Amounts("1"), Not(Contains("42.50")));

  Do({"online"});
  EXPECT_THAT(Amounts("1"), ElementsAre("42.50", "-42.50", "12.50", "18.00"));
}

// The first charge of the newest cycle, the card's payment, with a date that is none, or with no reference:
// were it passed over, the next exchange would start after it and it would be lost for good.
class UnreadableCardEntry : public CardService,
                            public testing::WithParamInterface<std::vector<const char*>> {};

TEST_P(UnreadableCardEntry, RefusesItsReplyNamingItAndTheNextRunStoresIt) {
  AddCard();
  m_bank.Order(GetParam().at(0));
  EXPECT_THAT(Fail({"online"}), AllOf(HasSubstr("error 378"), HasSubstr("\"Payment, thank you\""),
                                      HasSubstr(GetParam().at(1))));
  EXPECT_THAT(Amounts("1"), Not(Contains("-42.50")));
  EXPECT_THAT(Do({"log", "card"}).out,
              AllOf(HasSubstr(GetParam().at(2)), HasSubstr("the reply is not used")));

  Do({"online"});
  EXPECT_THAT(Amounts("1"), ElementsAre("42.50", "-42.50", "12.50", "18.00"));
  EXPECT_THAT(Column({"transaction", "list", "--account", "1"}, 1),
              ElementsAre("2025-01-21", "2025-02-08", "2025-02-26", "2025-03-03"));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, UnreadableCardEntry,
    testing::Values(
        std::vector<const char*>{"card-entry date -1", "whose date is none", "Payment, thank you"},
        std::vector<const char*>{"card-entry date 0", "whose date is none", "Payment, thank you"},
        std::vector<const char*>{"card-entry date 2147483647", "whose date is none", "Payment, thank you"},
        std::vector<const char*>{"card-entry reference \"\"", "which has no reference",
                                 "Sequence # of 0 is not legal. Merchant: Payment, thank you"}));

// As the hub's texts on its other road: a byte to a character in Windows-1252.
TEST_F(CardService, MerchantInWindows1252IsReadAsItsLetters) {
  AddCard();
  m_bank.Order("card-entry merchant \"Caf\xE9 du Port\"");
  Do({"online"});
  EXPECT_THAT(Column({"transaction", "list", "--account", "1"}, 4), Contains("Caf\u00e9 du Port"));
}

TEST_F(CardService, ChargeGivenTwiceIsStoredOnce) {
  AddCard();
  m_bank.Order("card-fault repeat-charge");
  Do({"online"});
  Do({"online"});
  EXPECT_THAT(Amounts("1"), ElementsAre("42.50", "-42.50", "12.50", "18.00"));
  EXPECT_THAT(Balances(), ElementsAre("-30.50"));
}

TEST_F(CardService, TwoChargesUnderOneSequenceTextRefuseTheirReplyNamingIt) {
  AddCard();
  m_bank.Order("card-fault reuse-sequence");
  EXPECT_THAT(Fail({"online"}),
              AllOf(HasSubstr("371449635398431"), HasSubstr("C0004"), HasSubstr("error 42")));
  EXPECT_THAT(Amounts("1"), ElementsAre("42.50", "-42.50", "12.50"));

  Do({"online"});
  EXPECT_THAT(Amounts("1"), ElementsAre("42.50", "-42.50", "12.50", "18.00"));
  EXPECT_THAT(Balances(), ElementsAre("-30.50"));
}

TEST_F(CardService, ReplyOverTheSizeCapIsRefusedAsTooLarge) {
  AddCard();
  m_bank.Order("card-fault oversize");
  const std::string told = Fail({"online"});
  EXPECT_THAT(told, AllOf(HasSubstr("too large"), Not(HasSubstr("connection failed"))));
  Do({"online"});
  EXPECT_THAT(Amounts("1"), ElementsAre("42.50", "-42.50", "12.50", "18.00"));
}

// The card service takes no PIN, but a run that signs on to a bank as well knows one, which an issuer may
// quote in what it sends; the card log keeps the line without it.
// A merchant's name is the issuer's data, as a statement's payee is the bank's: the card log shows it as it
// came, whatever PIN it holds, so that where the mask stands never tells a PIN.
TEST_F(CardService, ShowsEachMerchantInTheCardLogAsTheIssuerNamedIt) {
  AddCard();
  AddBank("7001");
  Do({"account", "add", "--bank", "Test RPX Bank", "--user", "alice", "--routing", "011000015", "--number",
      "70010001", "--type", "checking"});
  m_bank.Order("card-entry merchant \"TIGER123 OUTDOOR\"");
  Do({"online"});
  EXPECT_THAT(Do({"log", "card"}).out,
              AllOf(Not(HasSubstr("XXXX")), HasSubstr("TIGER123 OUTDOOR"), HasSubstr("Quay Street Cafe")));
}

TEST_F(CardService, CycleThatClosesInTheFutureDoesNotBecomeTheNextStart) {
  AddCard();
  m_bank.Order("card-fault future-cycle");
  Do({"online"});
  Do({"online"});
  EXPECT_THAT(Amounts("1"), ElementsAre("42.50", "-42.50", "12.50", "18.00"));
  // Where each run asked for what has happened since the newest cycle.
  std::vector<std::string> starts;
  bool asking_since = false;
  for (const std::vector<std::string>& line : Do({"log", "card"}).Rows()) {
    if (line.at(0).find("Preparing Interval Get") != std::string::npos) asking_since = true;
    if (asking_since && line.at(0).find("Interval start") != std::string::npos) {
      starts.push_back(line.at(0));
      asking_since = false;
    }
  }
  EXPECT_THAT(starts, AllOf(SizeIs(2), testing::Each(HasSubstr("2025"))));
}

TEST_F(CardService, StatementFileIsStoredWholeAndOnceOrNotAtAll) {
  AddCard({"--statement-file"});
  EXPECT_THAT(Fail({"online"}), HasSubstr("44"));
  Deliver({.count = "4"});
  EXPECT_THAT(Fail({"online"}), HasSubstr("45"));
  Deliver({.account = "4000000001000003"});
  EXPECT_THAT(Fail({"online"}), HasSubstr("47"));
  EXPECT_THAT(Amounts("1"), IsEmpty());

  Deliver({});
  Do({"online"});
  EXPECT_THAT(Do({"online"}).out, HasSubstr("46"));
  EXPECT_THAT(Amounts("1"), UnorderedElementsAre("12.50", "-12.50", "99999999.99"));
  EXPECT_THAT(Balances(), ElementsAre("-100.00"));
  EXPECT_THAT(RequestsWith("ZAC"), IsEmpty());
}

// A card with nothing owed may leave its coming dates and its minimum payment empty, or write zeros.
class CardStatementFileWithNothingDue : public CardService,
                                        public testing::WithParamInterface<CardStatement> {};

TEST_P(CardStatementFileWithNothingDue, IsStored) {
  AddCard({"--statement-file"});
  Deliver(GetParam());
  Do({"online"});
  EXPECT_THAT(Amounts("1"), UnorderedElementsAre("12.50", "-12.50", "99999999.99"));
  EXPECT_THAT(Balances(), ElementsAre("-100.00"));
}

INSTANTIATE_TEST_SUITE_P(EmptyFields, CardStatementFileWithNothingDue,
                         testing::Values(CardStatement{.next_closing_date = "",
                                                       .minimum_payment = "",
                                                       .due_date = "",
                                                       .next_cycle_date = ""},
                                         CardStatement{.next_closing_date = "000000",
                                                       .minimum_payment = " ",
                                                       .due_date = "000000",
                                                       .next_cycle_date = "0"}));

// Each damages one line of an otherwise good file, which is then refused whole with that line named.
struct DamagedCardStatement {
  CardStatement statement;
  std::string line;

  friend void PrintTo(const DamagedCardStatement& damaged, std::ostream* out) {
    *out << "line " << damaged.line;
  }
};

class DamagedCardStatementFile : public CardService,
                                 public testing::WithParamInterface<DamagedCardStatement> {};

TEST_P(DamagedCardStatementFile, IsRefusedWholeNamingTheLine) {
  AddCard({"--statement-file"});
  const std::vector<std::string> balances = Balances();
  Deliver(GetParam().statement);
  EXPECT_THAT(Fail({"online"}), HasSubstr("Line " + GetParam().line + " of the card statement file"));
  EXPECT_THAT(Amounts("1"), IsEmpty());
  EXPECT_EQ(Balances(), balances);

  Deliver({});
  Do({"online"});
  EXPECT_THAT(Amounts("1"), UnorderedElementsAre("12.50", "-12.50", "99999999.99"));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DamagedCardStatementFile,
    testing::Values(DamagedCardStatement{{.closing_date = "023025"}, "8"},
                    DamagedCardStatement{{.closing_date = "NINES"}, "8"},
                    DamagedCardStatement{{.closing_date = ""}, "8"},
                    DamagedCardStatement{{.minimum_payment = "25.00"}, "12"},
                    DamagedCardStatement{{.due_date = "023025"}, "13"},
                    DamagedCardStatement{{.next_cycle_date = "0328"}, "17"},
                    DamagedCardStatement{{.count = "3a"}, "14"},
                    DamagedCardStatement{{.transactions = "020325CAFE~1250~05812\r\n# A comment.\r\n"
                                                          "020325REFUND~12a5~\r\n021025YACHT~1~\r\n"},
                                         "21"},
                    DamagedCardStatement{{.transactions = "020325CAFE~1.25~05812\r\n020325REFUND~-1250~\r\n"
                                                          "021025YACHT~1~\r\n"},
                                         "19"},
                    DamagedCardStatement{{.transactions = "020325CAFE~1250~05812\r\n023125REFUND~-1250~\r\n"
                                                          "021025YACHT~1~\r\n"},
                                         "20"}));

}  // namespace
}  // namespace zentor
