// What the real `zentor` makes of a bank's answer that is partly refused, or unusual. Whatever the bank did
// is recorded once, and its records and the user's agree.
#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "platform/os/text.h"
#include "tests/support/online_test.h"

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
using testing::UnorderedElementsAreArray;

constexpr size_t kTransactionsInHistory = 11;

class BankAnswers : public OnlineTest {
 protected:
  BankAnswers() {
    SetUpAccounts();
    AddPayee("City Power", "55-1024");
  }

  void Pay(const std::string& amount) const {
    Do({"payment", "add", "--from", kChecking, "--payee", "City Power", "--amount", amount});
  }

  void Transfer(const std::string& amount) const {
    Do({"transfer", "add", "--from", kChecking, "--to", kSavings, "--amount", amount});
  }

  // "amount state server-id" of each payment.
  std::vector<std::string> Payments() const {
    std::vector<std::string> payments;
    for (const auto& row : Do({"payment", "list"}).Rows()) {
      payments.push_back(row.at(3) + " " + row.at(5) + " " + row.at(6));
    }
    return payments;
  }

  // Every payment that the bank made is accepted here once, under its id, and nothing else is.
  void ExpectBankAndListAgree() const {
    std::vector<std::string> made;
    for (const std::string& line : m_bank.Payments()) {
      const std::vector<std::string_view> fields = Split(line, '\t');
      made.push_back(std::string(fields.at(3)) + " accepted " + std::string(fields.at(0)));
    }
    EXPECT_THAT(Payments(), UnorderedElementsAreArray(made));
    EXPECT_THAT(Do({"transfer", "list"}).Rows(), SizeIs(m_bank.Transfers().size()));
    EXPECT_THAT(Do({"transfer", "list"}).Rows(), Each(Contains("accepted")));
  }

  size_t Transactions() const { return Do({"transaction", "list"}).Rows().size(); }

  // So that the connection log tells each step of a run.
  void LogEveryStep() const { m_client.Folder().Write("settings.ini", "[log]\nlevel = 3\n"); }
};

TEST_F(BankAnswers, ARefusedStatementEndsNothingElseOfTheAnswer) {
  Pay("18.00");
  Transfer("5.00");
  m_bank.Order("refuse STMTRQ 2000 \"Statements are late today\"");
  const ProcessResult run = m_client.Run({"online"}, kPin);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_THAT(run.err, AllOf(HasSubstr("Statements are late today"), HasSubstr("the statement of "),
                             HasSubstr("ing at Test Bank (account number 100000")));
  EXPECT_THAT(run.out,
              AllOf(HasSubstr("accepted this payment"), HasSubstr("Credit Card at Test Bank: 3 new")));
  ExpectBankAndListAgree();
  // One of the two bank accounts, whichever was asked for first, waits for the next run.
  const size_t stored = Transactions();
  EXPECT_LT(stored, kTransactionsInHistory + 2);

  Do({"online"});
  EXPECT_EQ(Transactions(), kTransactionsInHistory + 2);
  ExpectBankAndListAgree();
}

TEST_F(BankAnswers, AStatusOfSeverityErrorIsNeverSuccess) {
  Pay("18.00");
  m_bank.Order("refuse PMTRQ 0 \"Not today\"");
  m_bank.Order("refuse STMTRQ 0 \"Nor this\"");
  EXPECT_THAT(Fail({"online"}), AllOf(HasSubstr("Not today"), HasSubstr("Nor this")));
  EXPECT_THAT(Payments(), ElementsAre("18.00 failed "));
  EXPECT_THAT(m_bank.Payments(), SizeIs(0));
}

TEST_F(BankAnswers, AnAnswerUnderAnotherPaymentsTrnuidChangesNoPayment) {
  for (const std::string instruction : {"PMTRQ", "INTRARQ"}) {
    SCOPED_TRACE(instruction);
    Pay("1.00");
    Transfer("1.00");
    Do({"online"});
    Pay("2.00");
    Transfer("2.00");
    m_bank.Order("misnumber " + instruction);
    EXPECT_THAT(Fail({"online"}), HasSubstr("has not answered for every payment and transfer"));
    Do({"online"});
    Do({"online"});
    ExpectBankAndListAgree();
  }
  EXPECT_THAT(m_bank.Payments(), SizeIs(4));
  EXPECT_THAT(m_bank.Transfers(), SizeIs(4));
}

// A payment sent again after its answer was lost comes after itself at the bank, whose answer under its
// TRNUID is then its own: a misnumbering waits for one that came after another, and misstates no payment's
// own answer.
TEST_F(BankAnswers, AMisnumberingWaitsForARequestThatCameAfterAnother) {
  Pay("2.00");
  m_bank.Order("omit PMTRQ");
  m_bank.Order("misnumber PMTRQ TRNAMT 99.00");
  EXPECT_THAT(Fail({"online"}), HasSubstr("has not answered for every payment and transfer"));
  Do({"online"});
  ExpectBankAndListAgree();
  EXPECT_THAT(Payments(), ElementsAre("2.00 accepted P1"));
}

TEST_F(BankAnswers, TrnuidsEchoedInLowerCaseStillMatch) {
  m_bank.Order("lower-trnuids");
  Pay("1.00");
  Transfer("1.00");
  Do({"online"});
  Do({"online"});
  ExpectBankAndListAgree();
  EXPECT_THAT(Payments(), ElementsAre("1.00 accepted P1"));
}

TEST_F(BankAnswers, EveryLostListIsRefreshedInTheNextRunTogether) {
  Pay("1.00");
  Transfer("1.00");
  Do({"online"});
  m_bank.Order("lose-every-sync");
  Pay("2.00");
  const size_t before = m_bank.Requests().size();
  EXPECT_THAT(Fail({"online"}), HasSubstr("Go online again"));
  EXPECT_EQ(Transactions(), kTransactionsInHistory + 2);

  Do({"online"});
  std::string since;
  for (const std::string& request : m_bank.Requests()) since += request;
  since.erase(0, before == 0 ? 0 : since.find(m_bank.Requests().at(before)));
  for (const char* list : {"<PAYEESYNCRQ>", "<PMTSYNCRQ>", "<INTRASYNCRQ>", "<BANKMAILSYNCRQ>"}) {
    EXPECT_THAT(since, HasSubstr(std::string(list) + "\r\n<REFRESH>Y")) << list;
  }
  Do({"online"});
  ExpectBankAndListAgree();
  EXPECT_THAT(Do({"payee", "list"}).Rows(), SizeIs(1));
}

TEST_F(BankAnswers, APaymentSettledByASynchronisationKeepsItsPayee) {
  m_bank.Order("list-payment-payees");
  m_bank.Order("profile recovery N");
  Do({"online"});
  Pay("18.00");
  m_bank.Order("fault drop-after PMTRQ");
  Fail({"online"});
  Do({"online"});
  EXPECT_THAT(Do({"payee", "list"}).Rows(), ElementsAre(Contains("City Power")));
  EXPECT_THAT(Do({"payment", "list"}).Rows(), ElementsAre(Contains("City Power")));
  ExpectBankAndListAgree();
}

TEST_F(BankAnswers, AnUnknownMessageSetIsPassedOver) {
  LogEveryStep();
  m_bank.Order("extra-set <XYZMSGSRSV1><XYZTRNRS><TRNUID>1</XYZTRNRS></XYZMSGSRSV1>");
  Pay("1.00");
  Do({"online"});
  EXPECT_EQ(Transactions(), kTransactionsInHistory);
  ExpectBankAndListAgree();
  EXPECT_THAT(Do({"log", "connection"}).out, HasSubstr("XYZMSGSRSV1"));

  // A version of a known set that the engine cannot read is another matter.
  m_bank.Order("extra-set <BANKMSGSRSV2><STMTTRNRS><TRNUID>1</STMTTRNRS></BANKMSGSRSV2>");
  EXPECT_THAT(Fail({"online"}), HasSubstr("(status 321)"));
}

TEST_F(BankAnswers, AProfileCannotMakeARunWaitForHours) {
  LogEveryStep();
  m_bank.Order("profile timeout 65535");
  // The first sign-on tells of the new profile, and the next run fetches it.
  Do({"online"});
  Do({"online"});
  EXPECT_THAT(Do({"log", "connection"}).out,
              AllOf(HasSubstr("at most 600 seconds"), Not(HasSubstr("at most 65535"))));
}

// A transfer's answer of status 0 whose processing code is empty or none of the standard's cannot say whether
// the bank made it: the transfer stays sent, never failed, so that it is not entered again, and the bank's
// next readable answer settles it.
struct UnreadableCode {
  const char* name;
  const char* order;
  bool is_answered_again;  // The bank's own record of the answer is readable, and a later run gets that.
};

class UnreadableTransferCode : public BankAnswers, public testing::WithParamInterface<UnreadableCode> {};

TEST_P(UnreadableTransferCode, LeavesTheTransferSentUntilTheBankSaysReadably) {
  Transfer("5.00");
  m_bank.Order(GetParam().order);
  const std::string told = Fail({"online"});
  EXPECT_THAT(told, AllOf(HasSubstr("could not be read"), Not(HasSubstr("did not make the transfer"))));
  EXPECT_THAT(Column({"transfer", "list"}, 5), ElementsAre("sent"));
  EXPECT_THAT(m_bank.Transfers(), ElementsAre(HasSubstr("\t5.00\tposted")));

  const ProcessResult later = m_client.Run({"online"}, kPin);
  EXPECT_EQ(later.exit_code, GetParam().is_answered_again ? 0 : 1) << later;
  EXPECT_THAT(Column({"transfer", "list"}, 5),
              ElementsAre(GetParam().is_answered_again ? "accepted" : "sent"));
  EXPECT_THAT(m_bank.Transfers(), SizeIs(1));
}

INSTANTIATE_TEST_SUITE_P(Codes, UnreadableTransferCode,
                         testing::Values(UnreadableCode{"Empty", "rewrite <XFERPRCCODE>POSTEDON \"\"", true},
                                         UnreadableCode{"NoneOfTheStandards", "alter INTRARS XFERPRCCODE FOO",
                                                        false}),
                         [](const testing::TestParamInfo<UnreadableCode>& info) { return info.param.name; });

// News of another folder's transfer whose code cannot be read is asked for again, not passed over for good:
// the run says so, and once the bank says it readably the transfer is listed.
TEST_F(BankAnswers, KeepsAskingForNewsOfATransferWhoseCodeCannotBeRead) {
  ZentorClient laptop;
  laptop.Trust(m_bank);
  ASSERT_EQ(laptop.Run({"bank", "add", kBankName, "--url", m_bank.Url()}).exit_code, 0);
  ASSERT_EQ(laptop.Run({"account", "add", "--bank", kBankName, "--user", "alice"}, kPin).exit_code, 0);
  Do({"online"});
  ASSERT_EQ(
      laptop.Run({"transfer", "add", "--from", kChecking, "--to", kSavings, "--amount", "5.00"}).exit_code,
      0);
  ASSERT_EQ(laptop.Run({"online"}, kPin).exit_code, 0);

  m_bank.Order("rewrite <XFERPRCCODE>POSTEDON \"\"");
  EXPECT_THAT(Fail({"online"}), HasSubstr("could not be read"));
  EXPECT_THAT(Column({"transfer", "list"}, 5), IsEmpty());
  Do({"online"});
  EXPECT_THAT(Column({"transfer", "list"}, 3), ElementsAre("5.00"));
  EXPECT_THAT(Column({"transfer", "list"}, 5), ElementsAre("accepted"));
  EXPECT_THAT(m_bank.Transfers(), SizeIs(1));
}

}  // namespace
}  // namespace zentor
