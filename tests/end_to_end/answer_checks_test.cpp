// A bank's answer that is well formed but wrong about what was asked: another account's statement, a
// statement that reaches into days that have not come, an acknowledgement that changes the request.
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "tests/support/online_test.h"

namespace zentor {
namespace {

using testing::AllOf;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;
using testing::StartsWith;

class WrongAnswer : public OnlineTest {
 protected:
  WrongAnswer() { SetUpAccounts(); }

  // Where each statement request asked the bank to start.
  std::vector<std::string> StatementStarts() const {
    std::vector<std::string> starts;
    for (const std::string& request : RequestsWith("<STMTRQ>")) {
      for (size_t at = request.find("<STMTRQ>"); at != std::string::npos;
           at = request.find("<STMTRQ>", at + 1)) {
        starts.push_back(ValueAfter(request.substr(at), "<DTSTART>"));
      }
    }
    return starts;
  }
};

TEST_F(WrongAnswer, StatementForAnotherAccountIsStoredInNeither) {
  m_bank.Order("alter STMTRQ ACCTID 1000002");  // Checking's request gets savings' statement.
  EXPECT_THAT(Fail({"online"}), AllOf(HasSubstr("Checking at Test Bank (account number 1000001)"),
                                      HasSubstr("account number 1000002"), HasSubstr("error 364")));
  EXPECT_THAT(Amounts(kChecking), IsEmpty());
  EXPECT_THAT(Amounts(kSavings), ElementsAre("12000.00", "12.50"));

  Do({"online"});
  EXPECT_THAT(Amounts(kChecking), SizeIs(6));
  EXPECT_THAT(Amounts(kSavings), SizeIs(2));
}

TEST_F(WrongAnswer, StatementThatEndsInTheFutureDoesNotMoveTheNextStart) {
  m_bank.Order("alter STMTRS DTEND 20350101");
  Do({"online"});
  EXPECT_THAT(Do({"log", "connection"}).out, HasSubstr("ends on 20350101000000, which has not come"));

  m_bank.Order("post 1000001 -7.00 \"Booked later\"");
  m_bank.Order("post 1000002 -8.00 \"Booked later\"");
  Do({"online"});
  EXPECT_THAT(Amounts(kChecking), SizeIs(7));
  EXPECT_THAT(Amounts(kSavings), SizeIs(3));
  EXPECT_THAT(StatementStarts(), Each(Not(StartsWith("2035"))));
}

// The bank pays from the account asked for, but its answer names one that this data folder lacks: the payment
// stays checking's, in the synchronisation that brings that answer again as well.
TEST_F(WrongAnswer, AnswerThatNamesAnAccountNotSetUpHereLeavesThePaymentItsOwn) {
  AddPayee();
  Do({"payment", "add", "--from", kChecking, "--payee", "Gas Co", "--amount", "18.00"});
  m_bank.Order("alter PMTRS ACCTID 999999");
  EXPECT_THAT(Fail({"online"}), AllOf(HasSubstr("error 365"),
                                      HasSubstr("in the bank's answer: an account that is not set up here")));
  EXPECT_THAT(Column({"payment", "list"}, 1), ElementsAre(kChecking));

  m_bank.Order("replay");
  Do({"online"});
  EXPECT_THAT(Column({"payment", "list"}, 1), ElementsAre(kChecking));
  EXPECT_THAT(m_bank.Payments(), SizeIs(1));
}

// The bank carries out, and acknowledges, another instruction than was asked for. The user keeps what the
// bank will do, is told what differs, and the run fails; the next run has nothing left to tell.
struct Acknowledgement {
  const char* order;
  std::vector<std::string> queue;
  std::vector<std::string> list;  // The command that lists the instruction.
  size_t column;                  // Where it shows what was changed.
  std::string bank_says;
  std::string bank_record;  // As the bank's own record of it has it.
  std::string told;
};

class ChangedAcknowledgement : public WrongAnswer, public testing::WithParamInterface<Acknowledgement> {};

TEST_P(ChangedAcknowledgement, IsKeptAndReported) {
  const Acknowledgement& test = GetParam();
  AddPayee();
  Do(test.queue);
  m_bank.Order(test.order);
  EXPECT_THAT(Fail({"online"}), AllOf(HasSubstr("error 365"), HasSubstr(test.told)));
  EXPECT_THAT(Column(test.list, test.column), ElementsAre(test.bank_says));
  EXPECT_THAT(Column(test.list, 5), ElementsAre("accepted"));

  Do({"online"});
  const bool payment = test.list.front() == "payment";
  EXPECT_THAT(payment ? m_bank.Payments() : m_bank.Transfers(), ElementsAre(HasSubstr(test.bank_record)));
  EXPECT_THAT(Column(test.list, test.column), ElementsAre(test.bank_says));
}

INSTANTIATE_TEST_SUITE_P(
    Orders, ChangedAcknowledgement,
    testing::Values(
        Acknowledgement{"alter PMTRQ TRNAMT 1800.00",
                        {"payment", "add", "--from", "1", "--payee", "Gas Co", "--amount", "18.00"},
                        {"payment", "list"},
                        3,
                        "1800.00",
                        "\t1800.00\t",
                        "Amount asked for: 18.00; in the bank's answer: 1800.00"},
        Acknowledgement{"alter PMTRQ DTDUE 20301231",
                        {"payment", "add", "--from", "1", "--payee", "Gas Co", "--amount", "18.00"},
                        {"payment", "list"},
                        4,
                        "2030-12-31",
                        "\t20301231",
                        "in the bank's answer: 2030-12-31"},
        Acknowledgement{"alter INTRARQ TRNAMT 999.00",
                        {"transfer", "add", "--from", "1", "--to", "2", "--amount", "100.00"},
                        {"transfer", "list"},
                        3,
                        "999.00",
                        "\t999.00",
                        "Amount asked for: 100.00; in the bank's answer: 999.00"}));

}  // namespace
}  // namespace zentor
