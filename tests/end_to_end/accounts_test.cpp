/*
 * Drives the account commands of `zentor` from end to end: accepting, adding, listing and removing
 * accounts, and compacting the store beneath them. Most tests follow one pattern: take a listing,
 * run a command that should or should not change something, then list again and compare the text.
 * State lives in the fixture's data folder and test bank, so the order of the commands within a
 * test matters. Two tests leave the plain command line: one opens the data folder in this process
 * to make an account that the command refuses, the other kills a running process step by step.
 */
#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>

#include "app/host/accounts/host_accounts.h"
#include "app/host/banks/banks.h"
#include "app/host/host.h"
#include "app/host/terminal.h"
#include "platform/os/text.h"
#include "tests/support/online_test.h"

namespace zentor {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

class AccountCommands : public OnlineTest {
 protected:
  void Import() const { Do({"import", SourcePath("examples/statement.ofx")}); }
  std::string Transactions() const { return Do({"transaction", "list"}).out; }
};

TEST_F(AccountCommands, AcceptingAndRemovingTouchOneAccountOnly) {
  Import();
  // Taken before anything changes, this text serves twice: once account 1's five transactions are
  // accepted it must equal the list of new ones, and once account 1 is removed it must equal the
  // whole list. Both comparisons need the full list to run in account order.
  const std::string others =
      Do({"transaction", "list", "--account", "2"}).out + Do({"transaction", "list", "--account", "3"}).out;
  EXPECT_THAT(Do({"transaction", "accept", "1"}).out, HasSubstr("Accepted 5 "));
  EXPECT_EQ(Do({"transaction", "list", "--new"}).out, others);
  EXPECT_THAT(Do({"store", "dump"}).out, AllOf(HasSubstr("Status: processed,"), HasSubstr(" Records found")));
  EXPECT_FALSE(m_client.Folder().Has("ZELLOG.TXT"));

  // A script has to say yes; it is not taken for one.
  const std::string all = Transactions();
  const ProcessResult unconfirmed = m_client.Run({"account", "remove", "1"});
  EXPECT_EQ(unconfirmed.exit_code, 2) << unconfirmed;
  EXPECT_THAT(unconfirmed.err, HasSubstr("Nothing was removed, since there is no terminal to ask on."));
  EXPECT_EQ(Transactions(), all);

  // On a terminal the question names the account, and a bare Enter answers no, which is no failure.
  const ProcessResult asked = m_client.RunOnTerminal({"account", "remove", "1"}, "\n");
  EXPECT_EQ(asked.exit_code, 0) << asked;
  EXPECT_THAT(asked.err, AllOf(HasSubstr("remove account 1 ("), HasSubstr("[y/N]")));
  EXPECT_THAT(asked.out, HasSubstr("Account 1 ("));
  EXPECT_THAT(asked.out, HasSubstr(") was not removed."));
  EXPECT_EQ(Transactions(), all);

  Do({"account", "remove", "1", "--yes"});
  EXPECT_EQ(Transactions(), others);
  // Account 1 has just been removed. 4294967298 is 2^32 + 2, so a reference cut to 32 bits would
  // become 2 and remove an account that still exists.
  for (const char* unknown : {"1", "4294967298"}) {
    EXPECT_THAT(Fail({"account", "remove", unknown}), HasSubstr("There is no account"));
  }
  // Accounts that came from files do not go online, which is said of their bank by name.
  EXPECT_THAT(
      Fail({"online", "Banque du Phare"}),
      HasSubstr("Banque du Phare is known only from statement files and has no address to go online at."));
  // The bank outlives this removal because account 3 still belongs to it; the removal of account
  // 3, its last, takes the bank along.
  EXPECT_EQ(Do({"account", "remove", "2", "--yes"}).out, "Removed account 2.\n");
  EXPECT_EQ(Do({"account", "remove", "3", "--yes"}).out,
            "Removed account 3, and Banque du Phare, which had no other account.\n");
  EXPECT_THAT(Do({"bank", "list"}).out, IsEmpty());
}

// What comes after a question starts on a line of its own, however the question was left.
// Going online there would fail on every run, blamed on the bank, and the only way out would delete what was
// imported.
TEST_F(AccountCommands, ABankKnownOnlyFromStatementFilesGetsNoOnlineAccountAndIsPassedOver) {
  SetUpAccounts();
  Import();
  const std::string bank = "Banque du Phare";
  const std::vector<std::string> add{"account",   "add",       "--bank",   bank,  "--user", "alice",
                                     "--routing", "011000015", "--number", "555", "--type", "checking"};
  const std::string accounts = Do({"account", "list"}).out;
  // Going online, adding an account by its number and adding whatever the bank lists must all be
  // refused alike. The refusal must not suggest `account add` either, since that is refused too.
  for (const std::vector<std::string>& command : {std::vector<std::string>{"online", bank},
                                                  add,
                                                  {"account", "add", "--bank", bank, "--user", "alice"}}) {
    const std::string said = Fail(command);
    EXPECT_THAT(said, AllOf(HasSubstr(bank + " is known only from statement files and has no address to go "
                                             "online at"),
                            Not(HasSubstr("account add"))));
  }
  EXPECT_EQ(Do({"account", "list"}).out, accounts);

  // As an earlier version let one be set up.
  {
    std::istringstream in;
    std::ostringstream out;
    Terminal terminal(in, out, out);
    // The calls below are not handed the host; it is kept for its lifetime. It closes at the end
    // of this block, before `zentor` runs on the same folder as a process of its own.
    const std::unique_ptr<Host> host = std::move(*Host::Open({m_client.Folder().Path()}, terminal));
    ASSERT_TRUE(
        HostAccounts::Add({FindBank(bank)->bid, EBAccountType::kChecking, "011000015", "555", "alice"}));
  }
  // With no bank named, the run passes this one over and still succeeds for Test Bank. Naming the
  // bank, as at the end of the test, makes the same condition a failure.
  const ProcessResult run = m_client.Run({"online"}, kPin);
  EXPECT_EQ(run.exit_code, 0) << run;
  EXPECT_THAT(run.err, HasSubstr(bank + " is known only from statement files and has no address to go online "
                                        "at, so it was passed over."));
  EXPECT_THAT(run.out, HasSubstr("Checking at Test Bank"));
  EXPECT_THAT(Fail({"online", bank}), HasSubstr("has no address to go online at."));
}

TEST_F(AccountCommands, AQuestionIsAskedAgainUntilItIsAnswered) {
  Import();
  const std::string all = Transactions();
  const auto times_asked = [](const ProcessResult& result) {
    return std::ranges::count_if(Split(result.err, '\n'),
                                 [](std::string_view line) { return line.find("[y/N]") != line.npos; });
  };
  // Neither "maybe" nor "yup" counts as an answer, though the latter begins with y, so the
  // question appears three times before "no" settles it.
  const ProcessResult unclear = m_client.RunOnTerminal({"account", "remove", "1"}, "maybe\nyup\nno\n");
  EXPECT_EQ(unclear.exit_code, 0) << unclear;
  EXPECT_EQ(times_asked(unclear), 3) << unclear.err;
  EXPECT_THAT(unclear.err, HasSubstr("Answer y or n.\n"));
  EXPECT_THAT(unclear.out, HasSubstr(") was not removed."));

  // Byte 4 is Ctrl-D, which ends the input on a terminal. No Enter is echoed then, so the line
  // break after the prompt has to come from the program. The end of input counts as no.
  const ProcessResult ended = m_client.RunOnTerminal({"account", "remove", "1"}, "\x04");
  EXPECT_EQ(ended.exit_code, 0) << ended;
  EXPECT_THAT(ended.err, testing::EndsWith("[y/N] \n"));
  EXPECT_THAT(ended.out, HasSubstr(") was not removed."));
  EXPECT_EQ(Transactions(), all);

  EXPECT_EQ(m_client.RunOnTerminal({"account", "remove", "1"}, "Yes\n").exit_code, 0);
  EXPECT_NE(Transactions(), all);
}

// The 25 accounts set up and the 7 left out make 32 that the bank lists. The exit code is 1 even
// though 25 succeeded, and the second round must update those same 25, so the final list holds 25
// rows and not 50.
TEST_F(AccountCommands, ABankThatListsTooManyHasTheFirstOnesSetUpAndTheLimitSaidOnce) {
  const auto lines_with = [](const std::string& text, std::string_view part) {
    return std::ranges::count_if(Split(text, '\n'),
                                 [part](std::string_view line) { return line.find(part) != line.npos; });
  };
  Do({"bank", "add", kBankName, "--url", m_bank.Url()});
  m_bank.Order("open 30");
  // Those already set up are still updated when the list comes again.
  for (const char* done : {"Added account", "Updated account"}) {
    const ProcessResult result =
        m_client.Run({"account", "add", "--bank", kBankName, "--user", "alice"}, kPin);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(lines_with(result.out, done), 25) << result.out;
    EXPECT_EQ(lines_with(result.err, "limit of 25 online accounts"), 1) << result.err;
    EXPECT_THAT(result.err, HasSubstr("7 more accounts that the bank lists were not set up."));
  }
  EXPECT_THAT(Do({"account", "list"}).Rows(), SizeIs(25));
}

TEST_F(AccountCommands, AnAccountIsNotRemovedWhileMoneyWaitsToMove) {
  SetUpAccounts();
  AddPayee();
  Do({"payment", "add", "--from", kChecking, "--payee", "Gas Co", "--amount", "12.34"});
  Do({"transfer", "add", "--from", kSavings, "--to", kChecking, "--amount", "5.00"});
  // Checking has the payment and the incoming transfer waiting, savings the outgoing transfer.
  // `--yes` answers the question but does not override this refusal.
  EXPECT_THAT(Fail({"account", "remove", kChecking, "--yes"}), HasSubstr("waiting"));
  EXPECT_THAT(Fail({"account", "remove", kSavings, "--yes"}), HasSubstr("waiting"));

  // Compacting while both instructions are still queued checks that it keeps them: the payment
  // must reach the bank in the run that follows.
  Do({"store", "compact"});
  Do({"online"});
  EXPECT_THAT(m_bank.Payments(), SizeIs(1));
  // Once sent, the payment no longer blocks the removal, but the bank still holds it, so the user
  // is told that removing the account does not cancel it.
  EXPECT_THAT(Do({"account", "remove", kChecking, "--yes"}).err,
              AllOf(HasSubstr("12.34 to Gas Co"), HasSubstr("does not cancel it")));
  Do({"account", "remove", kSavings, "--yes"});
  EXPECT_THAT(Do({"store", "dump"}).out, AllOf(Not(HasSubstr("recType 990")), Not(HasSubstr("recType 992"))));
}

TEST_F(AccountCommands, RemovingAnAccountLeavesTheMailOfTheSameNumberAtAnotherBank) {
  SetUpAccounts();
  const auto row_of = [this](const std::function<bool(const std::vector<std::string>&)>& wanted) {
    const std::vector<std::vector<std::string>> rows = Do({"account", "list"}).Rows();
    const auto row = std::ranges::find_if(rows, wanted);
    // Four empty fields stand in for a missing row, so that the `.at()` calls on the result do not
    // throw and the assertion below reports the failure instead.
    return row != rows.end() ? *row : std::vector<std::string>(4);
  };
  const std::vector<std::string> checking = row_of([](const auto& row) { return row.at(0) == kChecking; });
  ASSERT_EQ(checking.at(2), "checking");
  const TestBankProcess other;
  m_client.Trust(other);
  Do({"bank", "add", "Other Bank", "--url", other.Url()});
  // This account repeats checking's number under another bank, routing number and type. A removal
  // that matched mail by account number alone would delete the message "There" as well.
  Do({"account", "add", "--bank", "Other Bank", "--user", "alice", "--routing", "123456780", "--number",
      checking.at(3), "--type", "savings"});
  const std::string savings = row_of([](const auto& row) { return row.at(1) == "Other Bank"; }).at(0);
  Do({"mail", "send", "--account", kChecking, "--subject", "Here", "--body", "Why?"});
  Do({"mail", "send", "--account", savings, "--subject", "There", "--body", "Why?"});

  Do({"account", "remove", kChecking, "--yes"});
  EXPECT_THAT(Do({"mail", "list"}).out, AllOf(HasSubstr("There"), Not(HasSubstr("Here"))));
}

TEST_F(AccountCommands, CompactingLosesNothingWhereverItIsKilled) {
  Import();
  const std::string before = Transactions();
  int step = 1;
  // Each round kills the compaction one step later, on the folder as the previous kill left it.
  // The loop ends at the first step that the process finishes before reaching, and the comparison
  // comes before the `break` so that this completed run is checked too.
  for (;; ++step) {
    Process compact(m_client.CommandLine({"store", "compact"}), "", {}, Process::Tracing::kOn);
    const bool killed = compact.KillAtStep(step);
    if (killed) compact.Wait();
    ASSERT_EQ(Transactions(), before) << "step " << step;
    if (!killed) break;
  }
  // Guards against a test that proves nothing: ending at step 4 or later means that the process
  // was really killed at steps 1, 2 and 3.
  EXPECT_GT(step, 3);
}

}  // namespace
}  // namespace zentor
