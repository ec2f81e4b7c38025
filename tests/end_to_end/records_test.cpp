// What the real `zentor` keeps of an answer whose identifiers belong to another of the user's instructions:
// no record is changed or deleted but the one that the answer is truly about, and the user is told.
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "tests/support/online_test.h"

namespace zentor {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::Each;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

constexpr std::string_view kAnothersAnswer = "what it holds for another instruction";

size_t TimesIn(std::string_view text, std::string_view part) {
  size_t times = 0;
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++times;
  return times;
}

class Records : public OnlineTest {
 protected:
  Records() {
    SetUpAccounts();
    AddPayee("Gas Co");
  }

  void Pay(const std::string& amount, const std::string& payee = "Gas Co") const {
    Do({"payment", "add", "--from", kChecking, "--payee", payee, "--amount", amount});
  }

  // "payee amount state server-id" of each payment, in the order of their ids.
  std::vector<std::string> Payments() const {
    std::vector<std::string> payments;
    for (const auto& row : Do({"payment", "list"}).Rows()) {
      payments.push_back(row.at(2) + " " + row.at(3) + " " + row.at(5) + " " + row.at(6));
    }
    return payments;
  }

  // "server-id payee amount" of each payment that the bank holds.
  std::vector<std::string> BankPayments() const { return LedgerColumns(m_bank.Payments(), {0, 2, 3}); }
  // "server-id amount state" of each, as it stands there now.
  std::vector<std::string> BankStates() const { return LedgerColumns(m_bank.Payments(), {0, 3, 5}); }

  std::vector<std::string> RequestsWith(std::string_view tag) const {
    std::vector<std::string> found;
    for (const std::string& request : m_bank.Requests()) {
      if (request.find(tag) != std::string::npos) found.push_back(request);
    }
    return found;
  }
};

// The bank hands the second payment the first one's server id. Taken, the two would be one payment at the
// bank, and cancelling the second would cancel the first.
TEST_F(Records, AServerIdThatAnotherPaymentHoldsChangesNeitherPayment) {
  Pay("42.00");
  Do({"online"});
  Pay("17.00");
  m_bank.Order("alter PMTRS SRVRTID P1");
  EXPECT_THAT(Fail({"online"}), AllOf(HasSubstr(kAnothersAnswer), HasSubstr("P1, 17.00 to Gas Co")));
  EXPECT_THAT(Payments(), ElementsAre("Gas Co 42.00 accepted P1", "Gas Co 17.00 sent "));

  // Until the bank gives it its own server id, there is nothing at the bank to cancel.
  EXPECT_THAT(Fail({"payment", "cancel", "2"}), HasSubstr("has not yet answered about payment 2"));
  EXPECT_THAT(Fail({"online"}), HasSubstr(kAnothersAnswer));
  EXPECT_THAT(RequestsWith("<PMTCANCRQ>"), IsEmpty());
  EXPECT_THAT(Payments(), ElementsAre("Gas Co 42.00 accepted P1", "Gas Co 17.00 sent "));
  EXPECT_THAT(BankPayments(), ElementsAre("P1 Gas Co 42.00", "P2 Gas Co 17.00"));
}

// Killed while its add clashes, a run leaves the request to the next, whose recovery and own requests both
// bring the clash. It is one payment's, and told once.
TEST_F(Records, AClashThatARecoveryAndItsRunBothBringIsToldOnce) {
  Pay("42.00");
  Do({"online"});
  Pay("17.00");
  m_bank.Order("alter PMTRS SRVRTID P1");
  m_bank.Order("fault drop-after PMTRQ");
  (void)Fail({"online"});
  EXPECT_EQ(TimesIn(Fail({"online"}), kAnothersAnswer), 1);
  EXPECT_THAT(Payments(), ElementsAre("Gas Co 42.00 accepted P1", "Gas Co 17.00 sent "));
}

// The bank's news of its own payment, and of the payment's being made, come in one run: one payment, told as
// it now stands.
TEST_F(Records, ThePaymentsThatTheBankReportedAreEachToldOnce) {
  Pay("10.00");
  Do({"online"});
  m_bank.Order("payment \"Gas Co\" 9.00");
  m_bank.Order("process PROCESSEDON");
  const std::string summary = Do({"online"}).out;
  EXPECT_EQ(TimesIn(summary, "Amount: 9.00"), 1) << summary;
  EXPECT_EQ(TimesIn(summary, "Amount: 10.00"), 1) << summary;
  EXPECT_THAT(Payments(), ElementsAre("Gas Co 10.00 processed P1", "Gas Co 9.00 processed P2"));
}

// A transfer's answer under a server id that another transfer holds: the bank moved the money twice, and each
// transfer keeps its own record.
TEST_F(Records, AServerIdThatAnotherTransferHoldsChangesNeitherTransfer) {
  for (const char* amount : {"5.00", "6.00"}) {
    Do({"transfer", "add", "--from", kChecking, "--to", kSavings, "--amount", amount});
    if (std::string_view(amount) == "6.00") m_bank.Order("alter INTRARS SRVRTID X1");
    m_client.Run({"online"}, kPin);
  }
  EXPECT_THAT(Fail({"online"}), AllOf(HasSubstr(kAnothersAnswer), HasSubstr("X1, 6.00")));
  std::vector<std::string> transfers;
  for (const auto& row : Do({"transfer", "list"}).Rows()) transfers.push_back(row.at(3) + " " + row.at(5));
  EXPECT_THAT(transfers, ElementsAre("5.00 accepted", "6.00 sent"));
  EXPECT_THAT(m_bank.Transfers(), SizeIs(2));
}

// The answer to a change or a cancellation of payment 2 names another server id: one that payment 1 holds,
// or one that none does, whether the bank acted on payment 2 or on the other. Payment 2 keeps its server id,
// nothing is changed here, and the request is left to be settled; the run does not claim that the bank
// changed nothing.
struct OtherPaymentsAnswer {
  std::vector<std::string> queue;  // What is asked of payment 2.
  const char* order;
  const char* quoted;                // What the run quotes of the bank's answer.
  const char* said;                  // What it says of the payment that the answer names.
  std::vector<std::string> at_bank;  // After the run.

  friend std::ostream& operator<<(std::ostream& out, const OtherPaymentsAnswer& test) {
    return out << test.order;
  }
};

// The bank may have acted on payment 1, so the run says that it might have, and how to find out.
constexpr const char* kMayHaveChangedP1 =
    "That server id is payment 1 here, 10.00 to Gas Co, which your bank may have changed. Neither payment "
    "was "
    "changed here, and both stay listed as they were: check both with your bank (`zentor payment inquire 1` "
    "asks it about payment 1)";
constexpr const char* kMayHaveCancelledP1 =
    "That server id is payment 1 here, 10.00 to Gas Co, which your bank may have cancelled. Neither payment "
    "was changed here";

class AnswerToAChange : public Records, public testing::WithParamInterface<OtherPaymentsAnswer> {};

TEST_P(AnswerToAChange, ThatNamesAnotherServerIdChangesNoPayment) {
  const OtherPaymentsAnswer& test = GetParam();
  Pay("10.00");
  Pay("20.00");
  Do({"online"});
  Do(test.queue);
  m_bank.Order(test.order);
  EXPECT_THAT(Fail({"online"}),
              AllOf(HasSubstr(kAnothersAnswer), HasSubstr(test.quoted), HasSubstr(test.said)));
  EXPECT_THAT(Payments(), ElementsAre("Gas Co 10.00 accepted P1", "Gas Co 20.00 sent P2"));
  EXPECT_THAT(BankStates(), ElementsAreArray(test.at_bank));

  // The next run asks again, and whatever it makes of payment 2, P1 is neither touched nor cancelled.
  (void)m_client.Run({"online"}, kPin);
  EXPECT_THAT(Payments(), Contains("Gas Co 10.00 accepted P1"));
  EXPECT_THAT(RequestsWith("<PMTCANCRQ>"), Each(HasSubstr("<SRVRTID>P2")));
}

INSTANTIATE_TEST_SUITE_P(Orders, AnswerToAChange,
                         testing::Values(OtherPaymentsAnswer{{"payment", "change", "2", "--amount", "25.00"},
                                                             "alter PMTMODRS SRVRTID P1",
                                                             "P1, 25.00 to Gas Co",
                                                             kMayHaveChangedP1,
                                                             {"P1 10.00 scheduled", "P2 25.00 scheduled"}},
                                         OtherPaymentsAnswer{{"payment", "change", "2", "--amount", "25.00"},
                                                             "alter PMTMODRQ SRVRTID P1",
                                                             "P1, 25.00 to Gas Co",
                                                             kMayHaveChangedP1,
                                                             {"P1 25.00 scheduled", "P2 20.00 scheduled"}},
                                         OtherPaymentsAnswer{{"payment", "change", "2", "--amount", "25.00"},
                                                             "alter PMTMODRS SRVRTID P999",
                                                             "P999",
                                                             "Nothing was changed here",
                                                             {"P1 10.00 scheduled", "P2 25.00 scheduled"}},
                                         OtherPaymentsAnswer{{"payment", "cancel", "2"},
                                                             "alter PMTCANCRS SRVRTID P1",
                                                             "P1",
                                                             kMayHaveCancelledP1,
                                                             {"P1 10.00 scheduled", "P2 20.00 cancelled"}},
                                         OtherPaymentsAnswer{{"payment", "cancel", "2"},
                                                             "alter PMTCANCRQ SRVRTID P1",
                                                             "P1",
                                                             kMayHaveCancelledP1,
                                                             {"P1 10.00 cancelled", "P2 20.00 scheduled"}},
                                         OtherPaymentsAnswer{{"payment", "cancel", "2"},
                                                             "alter PMTCANCRS SRVRTID P999",
                                                             "P999",
                                                             "Nothing was changed here",
                                                             {"P1 10.00 scheduled", "P2 20.00 cancelled"}}));

// The bank reported a payment of its own, P2, pending or since processed or cancelled, and this folder's new
// payment is answered with P2. The news is not the new payment's copy, so neither record changes or goes.
class NewsOfTheBanksOwnPayment : public Records, public testing::WithParamInterface<const char*> {};

TEST_P(NewsOfTheBanksOwnPayment, IsNotFoldedIntoANewPaymentAnsweredWithItsServerId) {
  Pay("10.00");
  Do({"online"});
  m_bank.Order("payment \"Gas Co\" 9.00");
  if (*GetParam() != '\0') m_bank.Order(GetParam());
  Do({"online"});
  std::vector<std::string> listed = Payments();
  ASSERT_THAT(listed, ElementsAre(HasSubstr("10.00"), HasSubstr("9.00")));

  Pay("5.00");
  m_bank.Order("alter PMTRS SRVRTID P2");
  EXPECT_THAT(Fail({"online"}), AllOf(HasSubstr(kAnothersAnswer), HasSubstr("P2, 5.00 to Gas Co")));
  listed.push_back("Gas Co 5.00 sent ");
  EXPECT_EQ(Payments(), listed);
  EXPECT_THAT(BankStates(), AllOf(SizeIs(3), Contains("P3 5.00 scheduled")));
}

INSTANTIATE_TEST_SUITE_P(States, NewsOfTheBanksOwnPayment,
                         testing::Values("", "process PROCESSEDON", "process CANCELEDON"));

// Another data folder of the same user made a 5.00 transfer, X1, which this folder has from the bank's news;
// its own 6.00 transfer is then answered with X1. Neither is deleted or takes the other's terms.
TEST_F(Records, NewsOfAnotherFoldersTransferIsNotFoldedIntoOneAnsweredWithItsServerId) {
  ZentorClient desktop;
  desktop.Trust(m_bank);
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"bank", "add", kBankName, "--url", m_bank.Url()},
        {"account", "add", "--bank", kBankName, "--user", "alice"},
        {"transfer", "add", "--from", kChecking, "--to", kSavings, "--amount", "5.00"},
        {"online"}}) {
    ASSERT_EQ(desktop.Run(command, kPin).exit_code, 0) << command.front();
  }
  Do({"online"});
  Do({"transfer", "add", "--from", kChecking, "--to", kSavings, "--amount", "6.00"});
  m_bank.Order("alter INTRARS SRVRTID X1");
  EXPECT_THAT(Fail({"online"}),
              AllOf(HasSubstr(kAnothersAnswer), HasSubstr("X1, 6.00"), Not(HasSubstr("Amount asked for"))));
  std::vector<std::string> transfers;
  for (const auto& row : Do({"transfer", "list"}).Rows()) transfers.push_back(row.at(3) + " " + row.at(5));
  EXPECT_THAT(transfers, ElementsAre("5.00 accepted", "6.00 sent"));
  EXPECT_THAT(m_bank.Transfers(), ElementsAre(HasSubstr("\t5.00\t"), HasSubstr("\t6.00\t")));
}

// A cancelled payment's server id, reported for a later payment under that payment's own TRNUID: the TRNUID
// finds the later one, and the server id may not make it a second record of the cancelled payment.
TEST_F(Records, ACancelledPaymentsServerIdForALaterPaymentRevivesNothing) {
  Pay("7.00");
  Do({"online"});
  Do({"payment", "cancel", "1"});
  Do({"online"});
  Pay("5.00");
  m_bank.Order("alter PMTRS SRVRTID P1");
  m_bank.Order("fault drop-after PMTRQ");
  Fail({"online"});
  EXPECT_THAT(Fail({"online"}), HasSubstr(kAnothersAnswer));
  EXPECT_THAT(Payments(), ElementsAre("Gas Co 7.00 cancelled P1", "Gas Co 5.00 sent "));
}

// An inquiry's answer about another server id, one that another payment holds or one that none does, is not
// the asked payment's news: the bank still holds P1 pending.
class AnInquirysAnswer : public Records, public testing::WithParamInterface<const char*> {};

TEST_P(AnInquirysAnswer, ForAnotherPaymentLeavesBothAsTheyWere) {
  Pay("10.00");
  Pay("20.00");
  Do({"online"});
  Do({"payment", "inquire", "1"});
  m_bank.Order(std::string("alter PMTINQRS SRVRTID ") + GetParam());
  EXPECT_THAT(Fail({"online"}), AllOf(HasSubstr(kAnothersAnswer), HasSubstr(GetParam())));
  EXPECT_THAT(Payments(), ElementsAre("Gas Co 10.00 accepted P1", "Gas Co 20.00 accepted P2"));
}

INSTANTIATE_TEST_SUITE_P(ServerIds, AnInquirysAnswer, testing::Values("P2", "P999"));

// A direct answer under a TRNUID that no request of the run bore is not this folder's, even where it names
// one of the user's payments. A payment's answers come inside its synchronisation, so an inquiry's is the
// one.
TEST_F(Records, AnAnswerUnderATrnuidThatNoRequestBoreIsPassedOver) {
  Pay("10.00");
  Do({"online"});
  m_bank.Order(
      "extra-set <BILLPAYMSGSRSV1><PMTINQTRNRS><TRNUID>FOREIGN-1<STATUS><CODE>0<SEVERITY>INFO</STATUS>"
      "<PMTINQRS><SRVRTID>P1<PMTPRCSTS><PMTPRCCODE>FAILEDON<DTPMTPRC>20261229</PMTPRCSTS><CHECKNUM>5001"
      "</PMTINQRS></PMTINQTRNRS></BILLPAYMSGSRSV1>");
  Do({"online"});
  EXPECT_THAT(Payments(), ElementsAre("Gas Co 10.00 accepted P1"));
}

// The bank's list was reset, so it hands Gas Co the list id that City Power has here. The answer's name says
// which payee the payment is to.
TEST_F(Records, AListIdThatTheBankHandsOutAgainIsThePayeeThatTheAnswerNames) {
  AddPayee("City Power", "222");
  Pay("3.00", "City Power");
  Do({"online"});
  m_bank.Order("forget-payees");
  Pay("30.00");
  const ProcessResult run = m_client.Run({"online"}, kPin);
  EXPECT_THAT(run.out + run.err, Not(HasSubstr("City Power")));
  EXPECT_THAT(Payments(), ElementsAre("City Power 3.00 accepted P1", "Gas Co 30.00 accepted P2"));
  EXPECT_THAT(BankPayments(), ElementsAre("P1 City Power 3.00", "P2 Gas Co 30.00"));

  // The id is Gas Co's at the bank now, so City Power's next payment may not go out under it.
  Pay("4.00", "City Power");
  Do({"online"});
  EXPECT_THAT(Payments(), ElementsAre("City Power 3.00 accepted P1", "Gas Co 30.00 accepted P2",
                                      "City Power 4.00 accepted P3"));
  EXPECT_THAT(BankPayments(), ElementsAre("P1 City Power 3.00", "P2 Gas Co 30.00", "P3 City Power 4.00"));
}

// The same where the bank hands the id out again to a payee that is added to its list.
TEST_F(Records, AListIdThatTheBankHandsOutAgainToAnAddedPayeeLeavesTheOldOne) {
  AddPayee("City Power", "222");
  Pay("3.00", "City Power");
  Do({"online"});
  m_bank.Order("forget-payees");
  m_bank.Order("payee \"Water Co\" 333");
  Do({"online"});
  Pay("4.00", "City Power");
  Do({"online"});
  EXPECT_THAT(BankPayments(), ElementsAre("P1 City Power 3.00", "P2 City Power 4.00"));
  EXPECT_THAT(Payments(), ElementsAre("City Power 3.00 accepted P1", "City Power 4.00 accepted P2"));
}

// A refusal that speaks of a repeating payment cancelled already must not tell the user of a one-time payment
// that it is cancelled: it stands, and will be paid.
TEST_F(Records, ACancelRefusedAsOfARepeatingPaymentLeavesAOneTimePaymentStanding) {
  Pay("12.00");
  Do({"online"});
  Do({"payment", "cancel", "1"});
  m_bank.Order("refuse PMTCANCRQ 10509");
  const std::string said = Fail({"online"});
  EXPECT_THAT(said, AllOf(HasSubstr("did not cancel this payment"), HasSubstr("will be made"),
                          Not(HasSubstr("You need do nothing more"))));
  EXPECT_THAT(Do({"payment", "list"}).err, HasSubstr("did not cancel this payment"));
  EXPECT_THAT(BankPayments(), SizeIs(1));
}

}  // namespace
}  // namespace zentor
