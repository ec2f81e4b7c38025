// Money moves exactly once, whenever the line or the process dies.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "app/host/banks/banks.h"
#include "app/host/host.h"
#include "app/host/terminal.h"
#include "tests/support/online_test.h"
#include "tests/support/recovery_record.h"

namespace zentor {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::SizeIs;

// Most tests here have the same shape: queue an instruction, break or kill the run that sends it,
// run again, then compare what the bank holds with what the client lists. Both sides matter, as a
// payment made twice shows at the bank and one forgotten shows in the list.
class Recovery : public OnlineTest {
 protected:
  // Tests that change the bank's profile give that order before they call this.
  void Prepare() const {
    SetUpAccounts();
    AddPayee();
  }

  // Bob's accounts beside alice's, under her PIN, so that a run asks for that PIN twice (kBothPins): his
  // checking account is 4 here, and his savings 5.
  static constexpr std::string_view kBothPins = "tiger123\ntiger123\n";
  // The order matters: alice's accounts are added first, so that bob's take the references 4 and 5
  // that CheckingOf and SavingsOf return.
  void SetUpAliceAndBob() const {
    m_bank.Order("user bob tiger123");
    SetUpAccounts();
    Do({"account", "add", "--bank", kBankName, "--user", "bob"});
  }
  static const char* CheckingOf(std::string_view user) { return user == "bob" ? "4" : kChecking; }
  static const char* SavingsOf(std::string_view user) { return user == "bob" ? "5" : kSavings; }

  // Needs the payee from Prepare. The payment waits in the client's folder until an `online` run
  // sends it.
  void QueuePayment() const {
    Do({"payment", "add", "--from", kChecking, "--payee", "Gas Co", "--amount", "12.34"});
  }

  // The bank takes the payment and then drops the line, so it has the money order while the client
  // has no answer. The fault is ordered just before the run that is to meet it.
  void LoseTheAnswerToAPayment() const {
    QueuePayment();
    m_bank.Order("fault drop-after PMTRQ");
    Fail({"online"});
  }

  // With a count of 0 both lists must be empty, and Each holds for an empty list.
  void ExpectPaid(size_t count) const {
    EXPECT_THAT(m_bank.Payments(), SizeIs(count));
    EXPECT_THAT(Do({"payment", "list"}).Rows(), AllOf(SizeIs(count), Each(Contains("accepted"))));
  }

  // The accounts and the payee are set up once, outside the repeated part; only the queueing is
  // handed over to be repeated, and the expected number of payments comes back as `queued`.
  void KillPaymentsAtEveryStep() const {
    Prepare();
    KillAtEveryStep([this] { QueuePayment(); }, [this](size_t queued) { ExpectPaid(queued); });
  }

  // Gives the bare file name, which the folder's Read, Write and PathOf take. Directory order is
  // unspecified, so this counts on at most one such file being there.
  std::string SavedRequestName() const {
    for (const auto& entry : std::filesystem::directory_iterator(m_client.Folder().Path())) {
      if (entry.path().filename().string().starts_with("OFXXMIT")) return entry.path().filename();
    }
    // An empty name means that no request is saved, which is how a test sees that a finished
    // recovery has removed its file.
    return {};
  }
};

TEST_F(Recovery, APaymentIsMadeOnceWhereverTheRunIsKilled) {
  KillPaymentsAtEveryStep();
}

TEST_F(Recovery, APaymentIsMadeOnceWithoutFileBasedRecoveryToo) {
  m_bank.Order("profile recovery N");
  KillPaymentsAtEveryStep();
}

TEST_F(Recovery, APaymentIsMadeOnceWhereverItsRecoveryIsKilled) {
  Prepare();
  // The payment is already at the bank before the run that gets killed, so a recovery that made a
  // new one would leave more payments than were queued.
  KillAtEveryStep([this] { LoseTheAnswerToAPayment(); }, [this](size_t queued) { ExpectPaid(queued); });
}

TEST_F(Recovery, ATransferIsMadeOnceWhereverTheRunIsKilled) {
  SetUpAccounts();
  KillAtEveryStep(
      [this] {
        Do({"transfer", "add", "--from", kChecking, "--to", kSavings, "--amount", "1.00"});
      },
      [this](size_t queued) {
        EXPECT_THAT(m_bank.Transfers(), SizeIs(queued));
        EXPECT_THAT(Do({"transfer", "list"}).Rows(), AllOf(SizeIs(queued), Each(Contains("accepted"))));
      });
}

// A message that goes with a transfer is taken once, for either of the folder's users, wherever the run is
// killed: once the bank may have it, it goes again only under the TRNUID that it went under.
class MailWithATransfer : public Recovery, public testing::WithParamInterface<std::string> {};

TEST_P(MailWithATransfer, IsTakenOnceWhereverTheRunIsKilled) {
  SetUpAliceAndBob();
  const char* checking = CheckingOf(GetParam());
  // The folder holds two users, so the `online` run needs both PINs; they are passed for the plain
  // run and again as the last argument.
  KillAtEveryStep(
      [&] {
        Do({"transfer", "add", "--from", checking, "--to", SavingsOf(GetParam()), "--amount", "1.00"});
        Do({"mail", "send", "--account", checking, "--subject", "Fees", "--body", "Why?"});
      },
      [&](size_t queued) {
        EXPECT_THAT(m_bank.Transfers(), SizeIs(queued));
        // The tabs on both sides of the user make the whole field match, so a message taken under
        // the other user's name fails here.
        EXPECT_THAT(m_bank.Mail(), AllOf(SizeIs(queued), Each(HasSubstr("\t" + GetParam() + "\tFees"))));
        EXPECT_THAT(Column({"transfer", "list"}, 5), AllOf(SizeIs(queued), Each(std::string("accepted"))));
        EXPECT_THAT(Column({"mail", "list"}, 2), AllOf(SizeIs(queued), Each(std::string("sent"))));
      },
      [&] { Do({"online"}, kBothPins); }, kBothPins);
}

INSTANTIATE_TEST_SUITE_P(Users, MailWithATransfer, testing::Values("alice", "bob"));

// A message whose answer was lost, about an account or a payment, goes again under its TRNUID, or is found by
// the synchronisation, at a bank of any profile: the bank takes it once.
class LostMailAnswer : public Recovery,
                       public testing::WithParamInterface<std::tuple<std::vector<std::string>, const char*>> {
};

TEST_P(LostMailAnswer, HasTheMessageTakenOnce) {
  const auto& [orders, request] = GetParam();
  for (const std::string& order : orders) m_bank.Order(order);
  Prepare();
  // `request` is a plain character pointer, so one side is made a string_view to compare the text
  // and not the addresses.
  if (request == std::string_view("PMTMAILRQ")) {
    // A message about a payment needs one that the bank already has, so the payment goes in a run
    // of its own, before the fault is ordered.
    QueuePayment();
    Do({"online"});
    Do({"mail", "send", "--payment", "1", "--subject", "Fees", "--body", "Why?"});
  } else {
    Do({"mail", "send", "--account", kChecking, "--subject", "Fees", "--body", "Why?"});
  }
  m_bank.Order(fmt::format("fault drop-after {}", request));
  Fail({"online"});
  // The bank has the message by now, but without its answer the client must not call it sent.
  EXPECT_THAT(Column({"mail", "list"}, 2), ElementsAre("queued"));
  Do({"online"});
  EXPECT_THAT(m_bank.Mail(), ElementsAre(HasSubstr("\talice\tFees")));
  EXPECT_THAT(Column({"mail", "list"}, 2), ElementsAre("sent"));
}

// Three profiles by two kinds of message give six cases; the empty list leaves the bank's profile
// as it starts.
INSTANTIATE_TEST_SUITE_P(Profiles, LostMailAnswer,
                         testing::Combine(testing::Values(std::vector<std::string>{},
                                                          std::vector<std::string>{"profile recovery N"},
                                                          std::vector<std::string>{"profile recovery N",
                                                                                   "profile sync LITE"}),
                                          testing::Values("BANKMAILRQ", "PMTMAILRQ")));

// A new folder whose first synchronisation lost its answer is answered again as the bank first answered it,
// and what the bank changed since comes with the next synchronisation: a payment that another folder
// cancelled in between is not left listed as made.
class LostFirstSynchronisation : public Recovery, public testing::WithParamInterface<std::string> {};

TEST_P(LostFirstSynchronisation, IsFollowedByWhatChangedSince) {
  SetUpAliceAndBob();
  AddPayee();
  Do({"payment", "add", "--from", CheckingOf(GetParam()), "--payee", "Gas Co", "--amount", "2.00"});
  Do({"online"}, kBothPins);

  // A new folder's first run, killed at the first step after the bank took its synchronisation.
  const auto synchronisations = [this] {
    return std::ranges::count_if(m_bank.Requests(), [](const std::string& request) {
      return request.find("<PMTSYNCRQ>") != std::string::npos;
    });
  };
  std::unique_ptr<ZentorClient> laptop;
  // The step at which the synchronisation goes out is not known beforehand, so the kill moves one
  // step later each time, with a new folder, since the last one was already used. The folder of
  // the final try outlives the loop, to be resumed below.
  for (int step = 1; !HasFailure(); ++step) {
    laptop = std::make_unique<ZentorClient>();
    laptop->Trust(m_bank);
    ASSERT_EQ(laptop->Run({"bank", "add", kBankName, "--url", m_bank.Url()}).exit_code, 0);
    ASSERT_EQ(laptop->Run({"account", "add", "--bank", kBankName, "--user", GetParam()}, kPin).exit_code, 0);
    const auto before = synchronisations();
    Process first(laptop->CommandLine({"online"}), kPin, {}, Process::Tracing::kOn);
    ASSERT_TRUE(first.KillAtStep(step)) << "the run was not killed after the bank took its synchronisation";
    (void)first.Wait();
    // Read only after the process has ended. A higher count means that the bank took the
    // synchronisation before the kill.
    if (synchronisations() > before) break;
  }
  Do({"payment", "cancel", "1"});
  Do({"online"}, kBothPins);
  ASSERT_THAT(m_bank.Payments(), ElementsAre(HasSubstr("cancelled")));

  // This one run has to finish the interrupted synchronisation and also fetch the later
  // cancellation. The laptop knows a single user, so one PIN is enough.
  const ProcessResult run = laptop->Run({"online"}, kPin);
  EXPECT_EQ(run.exit_code, 0) << run;
  EXPECT_THAT(run.err, HasSubstr("was interrupted"));
  const std::vector<std::vector<std::string>> listed = laptop->Run({"payment", "list"}).Rows();
  ASSERT_THAT(listed, SizeIs(1));
  EXPECT_EQ(listed[0].at(5), "cancelled");
}

INSTANTIATE_TEST_SUITE_P(Users, LostFirstSynchronisation, testing::Values("alice", "bob"));

TEST_F(Recovery, ABankWithLiteSyncAndNoFileRecoveryIsSentTheSameTransactionId) {
  m_bank.Order("profile sync LITE");
  m_bank.Order("profile recovery N");
  Prepare();
  LoseTheAnswerToAPayment();
  Do({"online"});
  ExpectPaid(1);
}

TEST_F(Recovery, APaymentThatTheAnswerPassesOverIsNotReportedAsDone) {
  m_bank.Order("profile sync LITE");
  Prepare();
  QueuePayment();
  m_bank.Order("omit PMTRQ");
  EXPECT_THAT(Fail({"online"}), HasSubstr("has not answered"));
  Do({"online"});
  ExpectPaid(1);
}

TEST_F(Recovery, TheSavedRequestIsSentAgainAsItWasAndOutlivesAMistypedPin) {
  Prepare();
  LoseTheAnswerToAPayment();
  EXPECT_THAT(Do({"payment", "list"}).Rows(), Each(Contains("sent")));
  const std::string saved = m_client.Folder().Read(SavedRequestName());
  // The index of the request whose answer was lost. If the bank has logged 5 requests, this is 4:
  // the mistyped PIN adds number 5 (6 in all, first + 2), the repeat is number 6 (first + 2) and
  // the one after it number 7 (first + 3).
  const size_t first = m_bank.Requests().size() - 1;

  EXPECT_THAT(Fail({"online"}, "mistyped\n"), HasSubstr("(status 332)"));
  EXPECT_THAT(m_bank.Requests(), SizeIs(first + 2)) << "nothing else is sent";
  EXPECT_EQ(m_client.Folder().Read(SavedRequestName()), saved);

  EXPECT_THAT(Do({"online"}).out, HasSubstr("Gas Co"));
  ExpectPaid(1);
  const std::vector<std::string> requests = m_bank.Requests();
  // The sign-on is left out of the comparison, as it carries the client's time and differs between
  // sendings; everything after it must be identical.
  const auto after_sign_on = [](const std::string& text) { return text.substr(text.find("</SONRQ>")); };
  EXPECT_EQ(after_sign_on(requests.at(first + 2)), after_sign_on(requests.at(first)));
  EXPECT_EQ(ValueAfter(requests.at(first + 2), "NEWFILEUID:"), ValueAfter(requests.at(first), "NEWFILEUID:"));
  // The next request names the repeated file as its predecessor, so the chain of file identifiers
  // goes on unbroken.
  EXPECT_EQ(ValueAfter(requests.at(first + 3), "OLDFILEUID:"), ValueAfter(requests.at(first), "NEWFILEUID:"));
  EXPECT_EQ(SavedRequestName(), "");
}

TEST_F(Recovery, ADamagedRequestIsExplainedAndNothingIsSent) {
  Prepare();
  LoseTheAnswerToAPayment();
  std::string saved = m_client.Folder().Read(SavedRequestName());
  // Flips one bit in the middle and keeps the length, so the damage shows only in the content.
  saved.at(saved.size() / 2) ^= 1;
  m_client.Folder().Write(SavedRequestName(), saved);

  const size_t requests = m_bank.Requests().size();
  EXPECT_THAT(Fail({"online"}), HasSubstr("missing or damaged"));
  EXPECT_THAT(m_bank.Requests(), SizeIs(requests));
}

TEST_F(Recovery, AnUnansweredOfferToGiveUpARequestThatCannotBeSentKeepsItAndSaysSo) {
  Prepare();
  LoseTheAnswerToAPayment();
  std::filesystem::remove(m_client.Folder().PathOf(SavedRequestName()));

  TerminalSession session(m_client.CommandLine({"online"}));
  ASSERT_TRUE(session.AwaitShown("Give up the interrupted request and go on? [y/N] "));
  // Control-D, the end of input on a terminal: the question gets no answer, which must count as a
  // no.
  session.Type("\x04");
  const ProcessResult run = session.Wait();
  EXPECT_EQ(run.exit_code, 1) << run;
  EXPECT_THAT(run.err, HasSubstr("The interrupted request was kept, so nothing else was sent to Test Bank."));
  // A further run meets the same obstacle, which shows that the record of the request was really
  // kept.
  EXPECT_THAT(Fail({"online"}), HasSubstr("missing or damaged"));
}

TEST_F(Recovery, ARestoredBackupPaysAndTransfersNothingTwice) {
  Prepare();
  QueuePayment();
  Do({"transfer", "add", "--from", kChecking, "--to", kSavings, "--amount", "1.00"});
  // The backup is taken while both instructions are still queued. Once restored, the folder no
  // longer knows that they were sent, though the bank has carried them out.
  const TemporaryFolder backup;
  BackUp(backup);
  Do({"online"});
  Restore(backup);
  Do({"online"});
  Do({"online"});
  ExpectPaid(1);
  EXPECT_THAT(m_bank.Transfers(), SizeIs(1));
  EXPECT_THAT(Do({"transfer", "list"}).Rows(), ElementsAre(Contains("accepted")));
}

TEST_F(Recovery, AnInterruptedPinChangeIsFinishedForEachUser) {
  m_bank.Order("user bob panda456");
  Prepare();
  Do({"account", "add", "--bank", kBankName, "--user", "bob"}, "panda456\n");
  QueuePayment();
  Do({"payment", "add", "--from", "4", "--payee", "Gas Co", "--amount", "5.00"});

  // The same PINs for both, because the interrupted requests are taken in no particular order.
  Do({"online", "--change-pin"}, "tiger123\nlion7890\npanda456\nlion7890\n");
  m_bank.Order("fault drop-after PINCHRQ 2");
  // Each user's pair is the current PIN, then the new one. The recovering run below is given the
  // same lines.
  constexpr std::string_view kBothChanges = "lion7890\nkoala321\nlion7890\nkoala321\n";
  EXPECT_THAT(Fail({"online", "--change-pin"}, kBothChanges), HasSubstr("has not confirmed the new PIN"));

  EXPECT_THAT(Do({"online"}, kBothChanges).err, AllOf(HasSubstr("of alice"), HasSubstr("of bob")));
  // Succeeds only if the bank now holds the new PIN for both users.
  Do({"online"}, "koala321\nkoala321\n");
  ExpectPaid(2);
}

// A record whose user item is missing, or does not decrypt.
class DamagedRecovery : public Recovery, public testing::WithParamInterface<const char*> {
 protected:
  // In this process, while no `zentor` runs.
  void DamageTheUserOfTheRecord() const {
    std::istringstream in;
    std::ostringstream out;
    Terminal terminal(in, out, out);
    const Result<std::unique_ptr<Host>> host =
        Host::Open({m_client.Folder().Path(), m_bank.CaFile()}, terminal);
    // On failure this leaves only the helper, not the calling test. On success the host is closed
    // on return, before the test starts `zentor` again.
    ASSERT_TRUE(host) << host.Error().message;
    DamageRecoveryUser(ListBanks().front().bid, "alice", GetParam());
  }
};

TEST_P(DamagedRecovery, StopsTheRunWithoutSendingOrHanging) {
  Prepare();
  LoseTheAnswerToAPayment();
  DamageTheUserOfTheRecord();
  const size_t requests = m_bank.Requests().size();
  // Fail gives the run no terminal to ask on, so it has to end by itself with an explanation.
  EXPECT_THAT(Fail({"online"}), AllOf(HasSubstr("an unknown user"), HasSubstr("run on a terminal")));
  EXPECT_THAT(m_bank.Requests(), SizeIs(requests));
}

INSTANTIATE_TEST_SUITE_P(UserItem, DamagedRecovery, testing::Values("", "bm90IGEgY2lwaGVy"));

}  // namespace
}  // namespace zentor
