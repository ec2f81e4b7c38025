// The real `zentor` with the RPX bank and the card service behind the test bank's hub.
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

#include "engine/protocol/rpx/rpx_support.h"
#include "tests/support/card_statement.h"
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

TEST_F(RpxBank, PaymentCanBeChangedAskedAboutAndCancelled) {
  AddPayee();
  Pay(kChecking, "1.00");
  Do({"online"});
  const std::string id = Column({"payment", "list"}, 0).at(0);
  Do({"payment", "change", id, "--amount", "2.00"});
  Do({"online"});
  EXPECT_THAT(RequestsWith("\r\nCR000015001C"), SizeIs(1));
  Do({"payment", "cancel", id});
  Do({"online"});
  EXPECT_THAT(PaymentStates(), ElementsAre("cancelled"));

  Pay(kChecking, "3.00");
  Do({"online"});
  Do({"payment", "inquire", Column({"payment", "list"}, 0).at(1)});
  Do({"online"});
  EXPECT_THAT(PaymentStates(), ElementsAre("cancelled", "processed"));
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
              ElementsAre(ContainsRegex("00001500170010001 +[0-9]{6}00000100 +111 +Gas Co")));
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

// A hub may quote the whole request, with the sign-on's PIN blocks, in its refusal.
TEST_F(RpxBank, KeepsThePinAndItsBlocksOutOfEveryLogWhenTheHubRepeatsTheSignOn) {
  m_bank.Order("hub-echo");
  Fail({"online", "--change-pin"}, "tiger123\nlion456\nlion456\n");
  EXPECT_THAT(Do({"log", "rpx"}).out, HasSubstr("100000:0:"));
  for (const char* pin : {"tiger123", "lion456"}) {
    ExpectInNoFile(pin);
    const std::optional<RpxPinBlock> block = RpxEncrypt("alice", pin);
    ASSERT_TRUE(block);
    ExpectInNoFile(AsText(*block));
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

// The hub's answer says two things of one payment: the first is kept, and the run tells of both.
class ContradictingRpxAnswer : public RpxBank, public testing::WithParamInterface<const char*> {};

TEST_P(ContradictingRpxAnswer, IsReportedAndTheFirstReplyStands) {
  AddPayee();
  Pay(kChecking, "12.00");
  m_bank.Order(GetParam());
  EXPECT_THAT(Fail({"online"}), AllOf(HasSubstr("error 369"), ContainsRegex("\"TR[0-9]{9}A[^\"]*\", then")));
  EXPECT_THAT(PaymentStates(), ElementsAre("accepted"));
  Do({"online"});
  EXPECT_THAT(PaymentStates(), ElementsAre("accepted"));
  EXPECT_THAT(m_bank.Payments(), SizeIs(1));
}

INSTANTIATE_TEST_SUITE_P(Faults, ContradictingRpxAnswer,
                         testing::Values("rpx-fault twice-tr", "rpx-fault failed-sr"));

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
  EXPECT_THAT(Fail({"online"}), AllOf(HasSubstr("reply to another one that it carried out earlier"),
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

TEST_F(CardService, RegistersOnceAndFetchesEachCycleOnce) {
  AddCard();
  for (int run = 0; run < 2; ++run) EXPECT_EQ(m_client.Run({"online"}, "", {"TZ=UTC"}).exit_code, 0);
  EXPECT_THAT(RequestsWith("ZACREG"), SizeIs(1));
  EXPECT_THAT(RequestsWith("ZACCHECK"), SizeIs(2));
  EXPECT_THAT(RequestsWith("ZACCYCLE"), SizeIs(2));
  EXPECT_THAT(Amounts("1"), ElementsAre("42.50", "-42.50", "12.50", "18.00"));
  EXPECT_THAT(Balances(), ElementsAre("-30.50"));
  EXPECT_THAT(Do({"log", "card"}).out,
              AllOf(HasSubstr("have it already"), HasSubstr("*8431"), Not(HasSubstr("371449635398431"))));
}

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
  EXPECT_THAT(Fail({"online"}), HasSubstr("(error 6)"));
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
