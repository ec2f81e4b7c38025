// Payees, payments, transfers and mail between the real `zentor` and the test bank. Every command is a
// process of its own, so whatever a test sees has survived a restart.
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "app/host/host.h"
#include "platform/ofx/values/oe_date_time.h"
#include "platform/os/sqlite.h"
#include "platform/os/text.h"
#include "tests/support/online_test.h"

namespace zentor {
namespace {

using testing::_;
using testing::AllOf;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::IsSupersetOf;
using testing::Not;
using testing::SizeIs;

// Drives the real client against the test bank, mostly in one pattern: queue an instruction,
// script the bank's next behaviour with `m_bank.Order`, go online, then compare the client's lists
// with what the bank received and holds. Queued instructions leave only with `online`, so an order
// given before that command governs how they are answered. `Do` is for commands that must succeed
// and `Fail` for those that must not. Each test starts with the accounts and the payee Gas Co in
// place, and payments take the ids 1, 2 and so on as they are added.
class BillPay : public OnlineTest {
 protected:
  BillPay() {
    SetUpAccounts();
    AddPayee();
  }

  // Only queues the payment; the bank hears of it at the next `online`.
  void Pay(const std::string& amount, const std::string& payee = "Gas Co",
           const std::string& from = kChecking) const {
    Do({"payment", "add", "--from", from, "--payee", payee, "--amount", amount});
  }

  // "amount state" for each payment.
  std::vector<std::string> Payments() const {
    // A row holds id, account, payee, amount, a column the tests pass over, state and server id,
    // so columns 3 and 5 make "12.34 accepted". `at` throws on a row that is too short instead of
    // reading past it.
    std::vector<std::string> payments;
    for (const auto& row : Do({"payment", "list"}).Rows()) payments.push_back(row.at(3) + " " + row.at(5));
    return payments;
  }

  // The order alone changes nothing in the client; it has to go online once to learn of it. So
  // this comes before the answer is lost, and the tests that use it see what synchronisation alone
  // brings back.
  void StopFileRecovery() {
    m_bank.Order("profile recovery N");
    Do({"online"});
  }

  // Goes online, and loses the answer to the request with that tag.
  void LoseAnswerTo(const std::string& tag) {
    // The bank carries the request out before the answer is dropped, so afterwards bank and client
    // disagree: the bank holds the payment while the client still counts it as unanswered.
    m_bank.Order("fault drop-after " + tag);
    Fail({"online"});
  }

  void Transfer(const std::string& amount) const {
    Do({"transfer", "add", "--from", kChecking, "--to", kSavings, "--amount", amount});
  }

  // Of the first stored payment.
  int LocalState() const { return LeadingNumber(ValueAfter(Do({"store", "dump"}).out, "Local state: ")); }
};

// Follows one payment through sending, change and cancellation, losing the answer to the first two
// requests. The stored state is checked beside the listed one: 0x040 is present while an answer is
// outstanding (0x000 to 0x040, later 0x011 to 0x051) and is gone once the next run has settled it.
TEST_F(BillPay, PaymentGoesThroughItsLocalStatesAndIsThenLeftAlone) {
  Pay("12.34");
  EXPECT_EQ(LocalState(), 0x000);

  LoseAnswerTo("PMTRQ");
  EXPECT_EQ(LocalState(), 0x040);
  // A request may carry other transactions with a TRNUID of their own, so the search starts at the
  // payment's wrapper. The id must already be in the store when the answer is lost, or a resent
  // request could not be matched with the first one.
  const std::string request = RequestsWith("<PMTRQ>").at(0);
  EXPECT_THAT(Do({"store", "dump"}).out,
              HasSubstr("Trans UID: " + ValueAfter(request.substr(request.find("<PMTTRNRQ>")), "<TRNUID>")));
  // While the bank may or may not have the payment, a cancellation has neither a queued record to
  // drop nor a server id to name, so it is refused.
  EXPECT_THAT(Fail({"payment", "cancel", "1"}), HasSubstr("not yet answered"));
  // The resent request and the run's own both bring the payment and the statements, which are told once.
  const std::string recovered = Do({"online"}).out;
  // Counts each place where the text occurs; moving on by one character after a match lets `find`
  // reach the next.
  const auto count = [&recovered](std::string_view part) {
    size_t found = 0;
    for (size_t at = recovered.find(part); at != std::string::npos; at = recovered.find(part, at + 1))
      ++found;
    return found;
  };
  EXPECT_EQ(count("Payee: Gas Co"), 1) << recovered;
  EXPECT_EQ(count("Checking at Test Bank: "), 1) << recovered;
  EXPECT_EQ(count("Savings at Test Bank: "), 1) << recovered;
  EXPECT_EQ(LocalState(), 0x001);
  EXPECT_THAT(Do({"payment", "list"}).Rows(),
              ElementsAre(ElementsAre("1", kChecking, "Gas Co", "12.34", _, "accepted", "P1")));

  Do({"payment", "change", "1", "--amount", "20"});
  EXPECT_EQ(LocalState(), 0x011);
  // The list keeps the bank's amount, 12.34, until the change is accepted; only then does it show
  // 20.00.
  EXPECT_THAT(Payments(), ElementsAre("12.34 change queued"));
  LoseAnswerTo("PMTMODRQ");
  EXPECT_EQ(LocalState(), 0x051);
  Do({"online"});
  EXPECT_EQ(LocalState(), 0x001);
  EXPECT_THAT(Payments(), ElementsAre("20.00 accepted"));

  Do({"payment", "cancel", "1"});
  EXPECT_EQ(LocalState(), 0x005);
  EXPECT_THAT(Payments(), ElementsAre("20.00 cancel queued"));
  Do({"online"});
  EXPECT_EQ(LocalState(), 0x009);
  EXPECT_THAT(Payments(), ElementsAre("20.00 cancelled"));

  // Every payment request so far is in `sent`, changes and cancellation included. One more run
  // must add none, and the bank must still hold a single payment, although two answers were lost
  // on the way.
  const size_t sent = RequestsWith("<PMTTRNRQ>").size();
  Do({"online"});
  EXPECT_THAT(RequestsWith("<PMTTRNRQ>"), SizeIs(sent));
  EXPECT_THAT(m_bank.Payments(), SizeIs(1));
}

TEST_F(BillPay, UnsentPaymentIsEditedWithoutTheBank) {
  Pay("1.00");
  Pay("2.00");
  Do({"payment", "cancel", "1"});
  Do({"payment", "change", "2", "--amount", "3.50"});
  Do({"online"});
  EXPECT_THAT(Payments(), ElementsAre("3.50 accepted"));
  EXPECT_THAT(m_bank.Payments(), ElementsAre(HasSubstr("3.50")));
}

// A script that took a stored change for a failed one would make it again, and the bank would pay twice.
TEST_F(BillPay, AChangeThatWasStoredIsNoFailureWhereItsMessageCannotBeShown) {
  // Three ways in which standard output can fail: a device that refuses each write as if full, a
  // descriptor that is closed from the start, and a pipe whose reader leaves without reading.
  const std::pair<const char*, const char*> kOutputs[] = {
      {"full disk", "> /dev/full"}, {"closed descriptor", ">&-"}, {"closed pipe", "| true"}};
  const auto run = [this](const std::vector<std::string>& arguments, const char* output) {
    // With `bash -c`, the word after the script becomes `$0` and the rest become `"$@"`. The
    // client's arguments thus reach it unsplit, spaces included, while the redirection is still
    // read by the shell.
    std::vector<std::string> shell{"bash", "-c", std::string("\"$@\" ") + output, "zentor"};
    for (const std::string& word : m_client.CommandLine(arguments)) shell.push_back(word);
    return Process(shell).Wait();
  };
  const auto expect_made = [&](const std::vector<std::string>& change, const char* output) {
    const ProcessResult made = run(change, output);
    EXPECT_EQ(made.exit_code, 0) << made;
    // `true` may exit before or after the client writes, so the write into the pipe may succeed
    // and the message cannot be demanded there.
    if (std::string_view(output) != "| true") {
      EXPECT_THAT(
          made.err,
          HasSubstr("The change was made, but what the command had to say of it could not be written."));
    }
  };
  // Each round adds one payment, so the incremented counter is the id of the one just added: 1, 2,
  // 3. Cancelling payment 1 afterwards leaves two payments of 2.00 beside the three transfers.
  int payment = 0;
  for (const auto& [name, output] : kOutputs) {
    SCOPED_TRACE(name);
    expect_made({"payment", "add", "--from", kChecking, "--payee", "Gas Co", "--amount", "1.00"}, output);
    expect_made({"payment", "change", std::to_string(++payment), "--amount", "2.00"}, output);
    expect_made({"transfer", "add", "--from", kChecking, "--to", kSavings, "--amount", "5.00"}, output);
  }
  expect_made({"payment", "cancel", "1"}, "> /dev/full");
  EXPECT_THAT(Payments(), ElementsAre("2.00 queued", "2.00 queued"));
  EXPECT_THAT(Do({"transfer", "list"}).Rows(), SizeIs(3));
  // Where nothing was changed, what could not be shown is the command's failure.
  for (const char* output : {"> /dev/full", ">&-"}) {
    const ProcessResult listed = run({"payment", "list"}, output);
    EXPECT_EQ(listed.exit_code, 1) << listed;
    EXPECT_THAT(listed.err, HasSubstr("The output could not be written.")) << output;
  }
}

// Wherever the disk fills during a run, what the bank answered is not said to be missing, nothing is shown
// without its heading, and the next run settles the payment, which the bank makes once.
TEST_F(BillPay, ADiskThatFillsDuringARunIsToldAsSuchAndPaysOnce) {
  // A first run without a limit creates the files, so that their sizes give the loop its starting
  // point.
  Do({"online"});
  const auto size_kib = [this](const char* file) {
    return std::filesystem::exists(m_client.Folder().PathOf(file))
               ? std::filesystem::file_size(m_client.Folder().PathOf(file)) / 1024
               : 0;
  };
  size_t paid = 0;
  size_t failed = 0;
  bool stored_all = false;
  // The division rounds down, so one is added to start just above the larger file: 100.5 KiB gives
  // a limit of 101. Each round allows 4 KiB more, which moves the point of failure further into
  // the run, until one run stores everything. The bound of 400 ends the loop if none does.
  for (uintmax_t limit = std::max(size_kib("zentor.db"), size_kib("OFXLOG.TXT")) + 1;
       !stored_all && limit < 400; limit += 4) {
    SCOPED_TRACE(testing::Message() << "files end at " << limit << " KiB");
    Pay("1.00");
    ++paid;
    std::vector<std::string> online{
        "bash", "-c", "trap '' XFSZ; ulimit -f " + std::to_string(limit) + "; exec \"$@\"", "zentor"};
    for (const std::string& word : m_client.CommandLine({"online"})) online.push_back(word);
    const ProcessResult run = Process(online, kPin).Wait();
    stored_all = run.exit_code == 0;
    if (!stored_all) {
      ++failed;
      EXPECT_EQ(run.exit_code, 1) << run;
      EXPECT_THAT(run.err, Not(HasSubstr("has not answered"))) << run;
      // Details are indented under their headings, so output that begins with a space has lost its
      // heading.
      EXPECT_FALSE(run.out.starts_with(" ")) << run;
      // Runs without the limit and settles what the failed run left. The count below then holds
      // after every round: as many payments at the bank as were ordered, none missing and none
      // made twice.
      Do({"online"});
    }
    EXPECT_THAT(m_bank.Payments(), SizeIs(paid));
  }
  EXPECT_TRUE(stored_all);
  // Guards against a test that passes without testing: if the first limits were already roomy
  // enough, no run would have failed.
  EXPECT_GT(failed, 1U) << "the disk never filled during a run";
  EXPECT_THAT(Payments(), Each(HasSubstr("accepted")));
}

TEST_F(BillPay, RefusalsKeepTheirReasonsAndAreNotSentAgain) {
  Pay("1.00");
  Pay("2.00");
  Transfer("5.00");
  Do({"mail", "send", "--account", kChecking, "--subject", "Fees", "--body", "Why?"});
  // A refusal is used up by the first request that matches. Of the two payments only 1.00 is
  // refused, and 2.00 goes through in the same run.
  m_bank.Order("refuse PMTRQ 10504 \"Too little money\"");
  m_bank.Order("refuse INTRARQ 2000 \"Not on Sundays\"");
  m_bank.Order("refuse BANKMAILRQ 2000 \"Mailbox full\"");
  // The bank's own codes stand beside its words, for the user to quote to it.
  EXPECT_THAT(Fail({"online"}), AllOf(HasSubstr("Message from Test Bank (2000):\nNot on Sundays"),
                                      HasSubstr("The bank says (2000): Mailbox full")));
  // Had the refused instructions stayed in the queue, this run would send them again and the bank,
  // with no refusals left, would accept them. The counts below would then be higher.
  Do({"online"});

  EXPECT_THAT(Payments(), ElementsAre("1.00 failed", "2.00 accepted"));
  EXPECT_THAT(Do({"payment", "list"}).err, HasSubstr("The bank says (10504): Too little money"));
  EXPECT_THAT(Do({"transfer", "list"}).out, AllOf(HasSubstr("failed"), HasSubstr("Not on Sundays")));
  EXPECT_THAT(Do({"mail", "list"}).out, AllOf(HasSubstr("refused"), HasSubstr("Mailbox full")));
  EXPECT_THAT(m_bank.Payments(), SizeIs(1));
  EXPECT_THAT(m_bank.Transfers(), IsEmpty());
  EXPECT_THAT(RequestsWith("<BANKMAILRQ>"), SizeIs(1));
}

TEST_F(BillPay, RefusedRequestLeavesThePaymentAsTheBankHasIt) {
  Pay("1.00");
  Do({"online"});
  const std::pair<std::string, std::vector<std::string>> requests[] = {
      {"PMTMODRQ", {"payment", "change", "1", "--amount", "9.00"}},
      {"PMTCANCRQ", {"payment", "cancel", "1"}},
      {"PMTINQRQ", {"payment", "inquire", "1"}}};
  // The rounds share one payment, so each must return it to 0x001 for the next to start from. The
  // refusal text carries the tag, as in "NoPMTMODRQ", so that a reason left over from an earlier
  // round cannot satisfy the check.
  for (const auto& [tag, command] : requests) {
    Do(command);
    m_bank.Order("refuse " + tag + " 2000 No" + tag);
    Fail({"online"});
    EXPECT_THAT(Payments(), ElementsAre("1.00 accepted")) << tag;
    EXPECT_THAT(Do({"payment", "list"}).err, HasSubstr("No" + tag));
    EXPECT_EQ(LocalState(), 0x001) << tag;
  }
}

TEST_F(BillPay, BankReportsWhatBecameOfPayments) {
  Pay("1.00");
  Do({"online"});
  // The order matters: only payments the bank already holds are processed, so 1.00 is processed
  // and the 2.00 scheduled after it stays pending. The later NOFUNDSON likewise reaches only 2.00,
  // since 1.00 is settled.
  m_bank.Order("process PROCESSEDON");
  m_bank.Order("payment \"Gas Co\" 2.00");
  Do({"online"});
  EXPECT_THAT(Payments(), ElementsAre("1.00 processed", "2.00 accepted"));
  Fail({"payment", "cancel", "1"});

  m_bank.Order("process NOFUNDSON");
  Do({"online"});
  EXPECT_THAT(Payments(), ElementsAre("1.00 processed", "2.00 failed"));
}

// The sending has to be recorded before the request is posted. Otherwise a failure in the store
// would leave a payment at the bank that is still queued here, and the next run would send it as
// new.
TEST_F(BillPay, NothingIsPostedWhenTheStoreRefusesToRecordTheSending) {
  Pay("1.00");
  {
    // The braces close this connection before the client opens the same file from its own process.
    // The trigger makes an update of such a record fail while reading still works, so the run gets
    // as far as recording the sending.
    SqlConnection data(m_client.Folder().PathOf(Host::kDataFile), SqlConnection::Mode::kReadWrite);
    ASSERT_TRUE(
        data.Execute("CREATE TRIGGER refuse BEFORE UPDATE ON records WHEN NEW.type = 992 "
                     "BEGIN SELECT RAISE(FAIL, 'no room'); END"));
  }
  Fail({"online"});
  EXPECT_THAT(RequestsWith("<PMTRQ>"), IsEmpty());
  EXPECT_THAT(Payments(), ElementsAre("1.00 queued"));
}

// Both banks number their payments from P1. A lookup by server id alone would let the second
// bank's P1 overwrite payment 1, so the bank must be part of the match. The replayed history must
// not revive the cancelled payment either.
TEST_F(BillPay, BanksThatUseTheSameServerIdKeepTheirPaymentsApart) {
  Pay("1.00");
  Do({"online"});

  const TestBankProcess other({"--order", "user bob tiger123"});
  m_client.Trust(other);
  Do({"bank", "add", "Other Bank", "--url", other.Url()});
  Do({"account", "add", "--bank", "Other Bank", "--user", "bob"});
  Pay("2.00", "Gas Co", "4");
  Do({"online", "Other Bank"});
  Do({"payment", "cancel", "2"});
  Do({"online", "Other Bank"});

  // Without its tokens the client gets the second bank's whole history again, unasked.
  {
    SqlConnection data(m_client.Folder().PathOf(Host::kDataFile), SqlConnection::Mode::kReadWrite);
    ASSERT_TRUE(data.Execute("DELETE FROM records WHERE type = 982"));
  }
  Do({"online", "Other Bank"});
  EXPECT_THAT(Do({"payment", "list"}).Rows(),
              ElementsAre(ElementsAre("1", "1", _, "1.00", _, "accepted", "P1"),
                          ElementsAre("2", "4", _, "2.00", _, "cancelled", "P1")));
}

TEST_F(BillPay, BanksOwnPayeeGetsANameOfItsOwnAndReplaysChangeNothing) {
  Pay("1.00");
  Do({"mail", "send", "--account", kChecking, "--subject", "Fees", "--body", "Why?"});
  Transfer("5.00");
  Do({"online"});
  // Same name but another account number, 222 instead of 111, so it is another payee. The one that
  // came later is listed as "Gas Co{222}", which keeps names unique for `--payee`.
  m_bank.Order("payee \"Gas Co\" 222");
  m_bank.Order("mail Hello \"Good news\"");
  Do({"online"});
  EXPECT_THAT(Do({"payee", "list"}).Rows(), ElementsAre(ElementsAre("Gas Co", "111", _, _, _, _, _),
                                                        ElementsAre("Gas Co{222}", "222", _, _, _, _, _)));

  const auto lists = [this] {
    return Do({"payee", "list"}).out + Do({"payment", "list"}).out + Do({"transfer", "list"}).out +
           Do({"mail", "list"}).out;
  };
  // Taken before the replay, so that the comparison covers every column of the four lists: a
  // duplicate, a changed state or a new id would show.
  const std::string before = lists();
  m_bank.Order("replay");
  Do({"online"});
  EXPECT_EQ(lists(), before);

  Pay("2.00", "Gas Co{222}");
  Do({"online"});
  // The added part of the name is for local use: the bank gets the account number 222 and no
  // brace.
  EXPECT_THAT(RequestsWith("<PMTRQ>").back(), AllOf(HasSubstr("<PAYACCT>222"), Not(HasSubstr("{"))));
}

// The run that meets the loss only reports it and fails; the next one asks for the refresh. The
// refresh must bring the bank's own 7.00 and its payee without doubling the 1.00 that is here
// already.
TEST_F(BillPay, LostSynchronisationLeadsToARefresh) {
  Pay("1.00");
  Do({"online"});
  m_bank.Order("payee Water 333");
  m_bank.Order("payment Water 7.00");
  m_bank.Order("lose-sync");
  // Both the payees and the payments are lost, and refreshed together.
  EXPECT_THAT(Fail({"online"}), HasSubstr("Go online again"));
  Do({"online"});
  const std::string refresh = RequestsWith("<PMTSYNCRQ>").back();
  EXPECT_THAT(refresh,
              AllOf(HasSubstr("<PAYEESYNCRQ>\r\n<REFRESH>Y"), HasSubstr("<PMTSYNCRQ>\r\n<REFRESH>Y")));
  EXPECT_THAT(Payments(), ElementsAre("1.00 accepted", "7.00 accepted"));
  EXPECT_THAT(Do({"payee", "list"}).Rows(), SizeIs(2));
}

TEST_F(BillPay, RefreshDoesNotDoubleWhatWasSentButNotAnswered) {
  m_bank.Order("profile recovery N");
  const std::pair<std::string, std::vector<std::string>> orders[] = {
      {"PMTRQ", {"payment", "add", "--from", kChecking, "--payee", "Gas Co", "--amount", "1.00"}},
      {"INTRARQ", {"transfer", "add", "--from", kChecking, "--to", kSavings, "--amount", "1.00"}}};
  for (const auto& [tag, command] : orders) {
    // In the first round this run picks up the profile ordered above; without it the lost answer
    // could be recovered and the refresh would not be put to the test.
    Do({"online"});
    Do(command);
    LoseAnswerTo(tag);
    m_bank.Order("lose-sync");
    EXPECT_THAT(Fail({"online"}), HasSubstr("Go online again"));
    Do({"online"});
    // `ElementsAre` with one matcher demands exactly one row, so a copy from the refresh beside
    // the original fails the test, even if both are accepted.
    EXPECT_THAT(Do({command[0], "list"}).Rows(), ElementsAre(IsSupersetOf({"accepted"}))) << tag;
  }
  EXPECT_THAT(m_bank.Payments(), SizeIs(1));
  EXPECT_THAT(m_bank.Transfers(), SizeIs(1));
}

// A code whose message of ours is the general one leaves the cause to the bank's words.
TEST_F(BillPay, RefusalWithoutAMessageOfItsOwnQuotesTheBank) {
  Pay("1.00");
  Transfer("5.00");
  m_bank.Order("refuse PMTRQ 10500 \"Too many checks today\"");
  m_bank.Order("refuse INTRARQ 10500 \"Too many transfers today\"");
  EXPECT_THAT(Fail({"online"}),
              AllOf(HasSubstr("Message from Test Bank (10500):\nToo many checks today"),
                    HasSubstr("Message from Test Bank (10500):\nToo many transfers today")));
}

// The answer that held the refusal is lost, so the next run learns of it through synchronisation.
// It must then mark the instruction as failed and keep the bank's words. One request of each kind
// shows that nothing was sent again.
TEST_F(BillPay, RefusalThatComesBySynchronisationIsKept) {
  StopFileRecovery();
  m_bank.Order("keep-refusals");
  Pay("1.00");
  m_bank.Order("refuse PMTRQ 10504 \"Too little money\"");
  LoseAnswerTo("PMTRQ");
  EXPECT_THAT(Fail({"online"}), HasSubstr("not enough money"));

  Transfer("5.00");
  m_bank.Order("refuse INTRARQ 2000 \"Not on Sundays\"");
  LoseAnswerTo("INTRARQ");
  EXPECT_THAT(Fail({"online"}), HasSubstr("Not on Sundays"));
  Do({"online"});

  EXPECT_THAT(Payments(), ElementsAre("1.00 failed"));
  EXPECT_THAT(Do({"payment", "list"}).err, HasSubstr("Too little money"));
  EXPECT_THAT(Do({"transfer", "list"}).out, AllOf(HasSubstr("failed"), HasSubstr("Not on Sundays")));
  EXPECT_THAT(RequestsWith("<PMTRQ>"), SizeIs(1));
  EXPECT_THAT(RequestsWith("<INTRARQ>"), SizeIs(1));
}

TEST_F(BillPay, PaymentThatFailedWhileItsAnswerWasLostShowsAsFailed) {
  StopFileRecovery();
  Pay("1.00");
  LoseAnswerTo("PMTRQ");
  // The payment fails at the bank after its answer was lost, so the client hears of acceptance and
  // failure together and must end on the later state.
  m_bank.Order("process NOFUNDSON");
  Do({"online"});

  // A refresh does not say whose request it was, so this one goes again, and gets its first answer.
  Pay("2.00");
  LoseAnswerTo("PMTRQ");
  m_bank.Order("process NOFUNDSON");
  m_bank.Order("lose-sync");
  Fail({"online"});
  Do({"online"});
  EXPECT_THAT(Payments(), ElementsAre("1.00 failed", "2.00 failed"));
  // Payment 2 was requested twice; two payments at the bank show that the repeat did not create a
  // third.
  EXPECT_THAT(m_bank.Payments(), SizeIs(2));
}

TEST_F(BillPay, CancellingTheCopyFromARefreshCancelsThePayment) {
  StopFileRecovery();
  Pay("1.00");
  LoseAnswerTo("PMTRQ");
  m_bank.Order("lose-sync");
  m_bank.Order("omit PMTRQ");
  Fail({"online"});
  LoseAnswerTo("PMTRQ");
  // Id 2 exists although only one payment was ordered: the refresh brought the bank's copy, and
  // payment 1, still unanswered, could not yet be matched with it. Once the answer arrives the two
  // become one record, and the cancellation queued on the copy must carry over to it.
  Do({"payment", "cancel", "2"});
  Do({"online"});
  EXPECT_THAT(Payments(), ElementsAre("1.00 cancelled"));
}

TEST_F(BillPay, WhatTheBankHadAlreadyIsNotShownAsFailed) {
  Pay("1.00");
  Transfer("5.00");
  m_bank.Order("refuse PMTRQ 2019");
  m_bank.Order("refuse INTRARQ 2019");
  EXPECT_THAT(Fail({"online"}), HasSubstr("received this request before"));
  Do({"online"});
  // A refusal because the bank had the request before does not say that the payment failed. Shown
  // as failed, it might be ordered again and paid twice, so it stays "sent" and the user is told
  // to check.
  EXPECT_THAT(Payments(), ElementsAre("1.00 sent"));
  EXPECT_THAT(Do({"transfer", "list"}).out, AllOf(HasSubstr("sent"), HasSubstr("Check your records")));
}

TEST_F(BillPay, QueuedChangeSurvivesAReplayOfThePaymentsHistory) {
  Pay("1.00");
  Do({"online"});
  Do({"payment", "change", "1", "--amount", "5.00"});
  Do({"online"});
  // The new amount equals the first one on purpose. The replay tells again of 1.00 and then 5.00;
  // a client that took the old 1.00 for the answer to this change would drop it, and the payment
  // would stay at 5.00. The second PMTMODRQ shows that it was still sent.
  Do({"payment", "change", "1", "--amount", "1.00"});
  m_bank.Order("replay");
  Do({"online"});
  EXPECT_THAT(Payments(), ElementsAre("1.00 accepted"));
  EXPECT_THAT(RequestsWith("<PMTMODRQ>"), ElementsAre(_, HasSubstr("<TRNAMT>1.00")));
}

TEST_F(BillPay, PaymentToARemovedPayeeCanOnlyBeCancelled) {
  Pay("1.00");
  Do({"online"});
  Do({"payee", "remove", "Gas Co"});
  EXPECT_THAT(Fail({"payment", "change", "1", "--amount", "2.00"}), HasSubstr("only be cancelled"));
  Do({"payment", "cancel", "1"});
  Do({"online"});
  // A second run, to show that the payee's removal is not sent again.
  Do({"online"});
  EXPECT_THAT(Payments(), ElementsAre("1.00 cancelled"));
  EXPECT_THAT(RequestsWith("<PAYEEDELRQ>"), SizeIs(1));
}

TEST_F(BillPay, PayeeChangesReachOnlyABankThatListsThePayee) {
  // The bank does not list the payee until a payment to it has gone out, so this change stays
  // local, and no PAYEEMODRQ follows even after the payment. The name is matched without regard to
  // case.
  Do({"payee", "change", "gas co", "--city", "Eugene"});
  Pay("1.00");
  EXPECT_THAT(Fail({"payee", "remove", "Gas Co"}), HasSubstr("is waiting"));
  Do({"online"});
  EXPECT_THAT(RequestsWith("<PAYEEMODRQ>"), IsEmpty());

  Do({"payee", "change", "Gas Co", "--city", "Bend"});
  m_bank.Order("refuse PAYEEMODRQ 10511");
  EXPECT_THAT(Fail({"online"}), HasSubstr("Modification failed for payee Gas Co"));
  // The refused change to Bend is undone: the city returns to Eugene, the last value that the bank
  // accepted.
  EXPECT_THAT(Do({"payee", "list"}).out, HasSubstr("Eugene"));

  Do({"payee", "change", "Gas Co", "--city", "Albany"});
  Do({"online"});
  EXPECT_THAT(RequestsWith("<PAYEEMODRQ>").back(), HasSubstr("<CITY>Albany"));

  Do({"payee", "remove", "Gas Co"});
  Do({"online"});
  EXPECT_THAT(RequestsWith("<PAYEEDELRQ>"), SizeIs(1));
  // The payment keeps the payee's name after the payee is gone, and the same payee can then be
  // added anew.
  EXPECT_THAT(Do({"payment", "list"}).out, HasSubstr("Gas Co"));
  AddPayee();
}

TEST_F(BillPay, MailGoesOutOnceAndTheBanksIsShown) {
  Pay("1.00");
  Do({"online"});
  Do({"mail", "send", "--payment", "1", "--subject", "Late?", "--body", "Has it left?"});
  m_bank.Order("mail Hello \"Good news\"");
  Do({"online"});
  Do({"online"});
  EXPECT_THAT(RequestsWith("<PMTMAILRQ>"), ElementsAre(HasSubstr("<SRVRTID>P1")));
  const auto mail = Do({"mail", "list"}).Rows();
  // An assertion that ends the test, because the next line indexes the second row. Column 0 is the
  // id that `mail show` takes.
  ASSERT_THAT(mail, ElementsAre(IsSupersetOf({"sent", "Late?"}), IsSupersetOf({"received", "Hello"})));
  EXPECT_THAT(Do({"mail", "show", mail[1][0]}).out, HasSubstr("Good news"));
}

// The bank schedules one payment of its own while another, alike in every line, is sent.
TEST_F(BillPay, TwoPaymentsAlikeAreBothReported) {
  Pay("1.00");
  Do({"online"});
  const OEDateTime due = OEDateTime::FromTimeT(std::time(nullptr)).PlusDays(7);  // As the bank schedules.
  // The same payee, amount and date as the bank's own payment, and the altered check number
  // removes the last difference. A summary that dropped repeated text would report one of them;
  // telling them apart takes their records, not their wording.
  Do({"payment", "add", "--from", kChecking, "--payee", "Gas Co", "--amount", "12.34", "--due",
      fmt::format("{}-{:02}-{:02}", due.Year(), due.Month(), due.Day())});
  m_bank.Order("payment \"Gas Co\" 12.34");
  m_bank.Order("alter PMTRS CHECKNUM 5002");  // The number of the bank's own.
  const std::string summary = Do({"online"}).out;
  EXPECT_THAT(summary,
              AllOf(HasSubstr("Payments sent\n  Your bank accepted this payment:\n    Payee: Gas Co\n"),
                    HasSubstr("Payment updates\n")));
  const std::string block = "    Check number: 5002\n    Amount: 12.34\n";
  size_t blocks = 0;
  for (size_t at = summary.find(block); at != std::string::npos; at = summary.find(block, at + 1)) ++blocks;
  EXPECT_EQ(blocks, 2) << summary;
}

TEST_F(BillPay, PaymentsThatTheBankReportsAreLaidOutAsThoseSentAreEachApart) {
  // Account 111 is that of the Gas Co already here, so the bank's payee is taken as the same one
  // and keeps its plain name.
  m_bank.Order("payee \"Gas Co\" 111");
  Do({"online"});
  m_bank.Order("payment \"Gas Co\" 2.00");
  m_bank.Order("payment \"Gas Co\" 3.00");
  const std::string summary = Do({"online"}).out;
  EXPECT_THAT(summary,
              HasSubstr("Payment updates\n  Your bank reported these payments:\n    Payee: Gas Co\n"));
  // A blank line stands between two payments but not after the last, where the next heading
  // follows directly.
  EXPECT_THAT(summary, HasSubstr("    Amount: 2.00\n\n    Payee: Gas Co\n")) << summary;
  EXPECT_THAT(summary, HasSubstr("    Amount: 3.00\nStatements\n")) << summary;
}

TEST_F(BillPay, ALimitInCharactersCountsCharactersNotBytes) {
  const std::string name = "Société Générale d’Électricité";  // 30 characters in 36 bytes.
  AddPayee(name, "222");
  Pay("5.00", name);
  Do({"online"});
  EXPECT_THAT(m_bank.Payments(), ElementsAre(HasSubstr(name)));
  // Three more characters make 33, one over the limit of 32. The name without them passes although
  // its bytes number more than 32.
  const ProcessResult longer = m_client.Run(PayeeAdd(name + " SA", "333"));
  EXPECT_EQ(longer.exit_code, 2) << longer;
  EXPECT_THAT(longer.err, HasSubstr("1 to 32 characters"));
}

TEST_F(BillPay, WrongOrdersAreRefusedWhenTheyAreTyped) {
  // The defaults form a valid order, so each row below differs in one field and fails for that
  // reason alone. Exit code 2 is for values that are wrong in themselves, such as 1.005 or 30
  // February; 1 is for well-formed ones that cannot be carried out, such as an unknown payee or a
  // date long past.
  struct Order {
    std::string from = kChecking;
    std::string payee = "Gas Co";
    std::string amount = "1.00";
    std::string due{};
    int exit_code = 2;
  };
  for (const Order& order : std::vector<Order>{{.amount = "0.00"},
                                               {.amount = "-1"},
                                               {.amount = "1,250"},
                                               {.amount = "1.005"},
                                               {.amount = "30000000"},
                                               {.payee = "Nobody", .exit_code = 1},
                                               {.from = kSavings, .exit_code = 1},
                                               {.due = "2031-02-30"},
                                               {.due = "2001-02-01", .exit_code = 1},
                                               {.due = "2089-02-01", .exit_code = 1}}) {
    std::vector<std::string> command{
        "payment", "add", "--from", order.from, "--payee", order.payee, "--amount=" + order.amount};
    if (!order.due.empty()) command.push_back("--due=" + order.due);
    EXPECT_EQ(m_client.Run(command).exit_code, order.exit_code) << testing::PrintToString(command);
  }
  EXPECT_NE(m_client.Run({"transfer", "add", "--from", "1", "--to", "1", "--amount", "1"}).exit_code, 0);
  EXPECT_NE(m_client.Run({"transfer", "add", "--from", "1", "--to", "9", "--amount", "1"}).exit_code, 0);
  AddPayee("Water");
  EXPECT_THAT(Fail({"payee", "change", "Water", "--name", "GAS CO"}), HasSubstr("already"));
  // Not one refused order may leave a record behind, so both lists are empty.
  EXPECT_THAT(Do({"payment", "list"}).out + Do({"transfer", "list"}).out, IsEmpty());
}

}  // namespace
}  // namespace zentor
