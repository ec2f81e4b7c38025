// The session manager as a host of another make might drive it, against the test bank.
#include "engine/session/session_mgr.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/host/accounts/host_accounts.h"
#include "app/host/banks/bank_setup.h"
#include "app/host/interfaces/host_class.h"
#include "app/host/interfaces/host_date.h"
#include "app/host/interfaces/host_session.h"
#include "app/host/online/online_run.h"
#include "app/host/payments/payees.h"
#include "app/host/payments/payments.h"
#include "engine/directory/branding/ol_brand_list.h"
#include "engine/directory/profiles/ol_fi_info_list.h"
#include "engine/directory/provider_change/sp_change_info.h"
#include "engine/host/app_prof_brand.h"
#include "engine/host/app_session.h"
#include "engine/host/app_ui.h"
#include "engine/host/globals.h"
#include "engine/queue/payees/payee_file.h"
#include "engine/queue/send_q.h"
#include "engine/session/pin_list.h"
#include "engine/session/recovery/recovery_info.h"
#include "engine/store/accounts/account_records.h"
#include "engine/store/accounts/zeb_bank.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/ofx/net/oe_net_access.h"
#include "tests/support/host_test.h"
#include "tests/support/programs.h"
#include "tests/support/quiet_session.h"
#include "tests/support/statement_file.h"

namespace zentor {
namespace {

using testing::HasSubstr;

// A host that has a task of its own in every run, before the user's sessions. It stands in for the reference
// host while it lives.
struct HostWithATask final : QuietSession {
  // The work is stored before the object registers itself, so the engine never holds a session
  // whose task is still empty.
  explicit HostWithATask(std::function<void()> work) : task(std::move(work)) { Install(*this); }
  // The engine keeps a pointer to this object, which the tests make as a local variable. A test
  // therefore calls this before the object goes out of scope, to put the reference host's own
  // session back.
  void Uninstall(Host& host) { Install(host.GetSession()); }

  bool NeedsClientSession() override { return true; }
  // The task runs inside the manager's call, and the answer is false whatever it did, which stands
  // for a host's turn that failed. The tests with a task thus also show how a run deals with such
  // a turn.
  bool DoClientOnLineTasks() override {
    task();
    return false;
  }

  // Both directions go through here: the constructor passes this object, and Uninstall passes the
  // session of the reference host. The session is the eighth of the nine arguments, and no other
  // global is given.
  static void Install(AppSession& session) {
    InitGlobals(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &session, nullptr);
  }

  // Runs in the middle of StartSessions and may hold references to a test's locals, so whatever it
  // captures is declared before this object.
  std::function<void()> task;
};

// Holds a running test bank and a host that knows it and alice's checking account, with nothing
// downloaded yet. The tests call the session manager directly, without the reference host's own
// online run, and then compare three things: its last error, the requests that the server saw and
// the transactions stored.
class Manager : public HostTest {
 protected:
  // The host is reopened with the server's CA file before the bank is added by its URL, and the
  // account needs the id that the added bank got. The flag is there for PayingManager, whose
  // account also pays bills.
  explicit Manager(bool bill_pay = false) {
    Reopen(m_server.CaFile());
    m_bank = *AddBankByURL(GetHost(), "Test Bank", m_server.Url(), {});
    m_checking = HostAccounts::Add({.bid = m_bank.bid,
                                    .type = EBAccountType::kChecking,
                                    .routing_number = "123456780",
                                    .account_number = "1000001",
                                    .user_id = "alice",
                                    .bill_pay = bill_pay})
                     ->account;
  }

  // A queue that asks for the statement, and its PIN.
  struct Work {
    // The order matters: the PIN list is built from what the queue holds, so the queue is filled
    // first, and the PIN can be entered only once the list has its entries.
    explicit Work(BID bank, SessionMgr& manager) : queue(bank) {
      EXPECT_TRUE(queue.Populate(QueueWork::kStatements));
      EXPECT_TRUE(manager.BuildPinList(bank, queue, pins));
      for (PinListItem& entry : pins) entry.SetPin("tiger123");
    }

    SendQ queue;
    PinList pins;
  };

  // Uses the parameters that the fixture shares, so a test that wants others, such as a kept
  // connection, sets them before it calls this.
  bool Start(Work& work) { return m_manager.StartSessions(m_bank.bid, work.queue, work.pins, m_params); }

  // Counts requests, not occurrences: one that holds the tag twice counts once. The server's list
  // covers the whole test, so a count after a second run includes the first. The signed type lets
  // it be compared with plain numbers.
  ptrdiff_t CountRequestsWith(std::string_view tag) const {
    return std::ranges::count_if(
        m_server.Requests(), [tag](const std::string& text) { return text.find(tag) != std::string::npos; });
  }

  // Looks at the checking account alone. Its first download from the test bank brings 6
  // transactions, which is the figure that the tests build on.
  size_t StoredTransactions() const { return HostAccounts::Transactions(m_checking).size(); }

  // Declared before the manager and so destroyed after it: the server is still running when the
  // manager and any connection it kept are torn down.
  TestBankProcess m_server;
  Bank m_bank;
  AcctRef m_checking = kNoAccount;
  SessionMgr m_manager;
  SessionParamBlock m_params;
};

TEST_F(Manager, RunsAgainWithoutRepeatingAnEarlierRunOrLosingItsConnection) {
  // The second run ends with force and the others without. The connection is therefore still there
  // after run 1, gone after run 2, and there again after run 3, which had to open a new one.
  for (int run = 1; run <= 3; ++run) {
    Work work(m_bank.bid, m_manager);
    EXPECT_TRUE(Start(work));
    EXPECT_EQ(m_manager.GetLastOnlineError(), EBStatus::kOk);
    // The server's list grows over the loop, so a count equal to the run's number means that each
    // run sent exactly one statement request and none of an earlier run again.
    EXPECT_EQ(CountRequestsWith("<STMTRQ>"), run);
    EXPECT_EQ(m_manager.EndConnection(nullptr, /*force=*/run == 2), EBStatus::kOk);
    EXPECT_EQ(m_manager.AlreadyConnected(), run != 2);
  }
  // Three downloads of the same statement leave the 6 transactions of the first.
  EXPECT_EQ(StoredTransactions(), 6U);
}

TEST_F(Manager, LeavesTheAnswersToAHostThatKeepsTheConnection) {
  Work work(m_bank.bid, m_manager);
  // Set before the start, because with it the run leaves both the opening of the connection and
  // the reading of the answers to the caller.
  m_params.keep_connection = true;
  ConnectionMgr* connection = m_manager.AcquireConnection();
  ASSERT_EQ(m_manager.OpenConnection(connection, 0), EBStatus::kOk);

  // Success here means that the requests were sent and answered. Nothing is stored until the host
  // hands the connection and the session list to ProcessResponses.
  EXPECT_TRUE(Start(work));
  EXPECT_EQ(StoredTransactions(), 0U);
  m_manager.ProcessResponses(*connection, m_manager.GetSessionList());
  EXPECT_EQ(StoredTransactions(), 6U);
  EXPECT_TRUE(m_manager.AnySessionsSucceeded());
}

TEST_F(Manager, ReportsASessionThatCouldNotBePrepared) {
  // An item that fails its check when the session is prepared, and whose user then chooses to go
  // back and edit rather than to skip it. That choice ends the run instead of leaving out the one
  // item.
  struct NoLongerValid final : OnlineQItem {
    bool IsStillValidItem() override { return false; }
    UserSkipItemRetCode UserSkipItem() override { return UserSkipItemRetCode::kCancelToEdit; }
  };
  Work work(m_bank.bid, m_manager);
  // Added to a queue that already asks for a statement, so the test also shows that sound work
  // beside the stopped item is not sent. The queue takes ownership.
  work.queue.Add(std::make_unique<NoLongerValid>());

  EXPECT_FALSE(Start(work));
  EXPECT_EQ(m_manager.GetLastOnlineError(), EBStatus::kValidationStopped);
  EXPECT_EQ(CountRequestsWith("<STMTRQ>"), 0);
}

TEST_F(Manager, SendsNoWorkAfterAFailedSynchronisation) {
  // The synchronisation request comes before the user's work, so an HTTP 500 for it must end the
  // run with no STMTRQ sent.
  m_server.Order("fault http-500 INTRASYNCRQ");
  Work work(m_bank.bid, m_manager);
  EXPECT_FALSE(Start(work));
  EXPECT_EQ(m_manager.GetLastOnlineError(), EBStatus::kServerUnavailable);
  EXPECT_EQ(CountRequestsWith("<STMTRQ>"), 0);
}

TEST_F(Manager, GivesTheHostItsTurnBeforeTheUsersSessionsAndGoesOnWhenItFails) {
  // Declared before the host, whose task writes into it by reference.
  std::vector<ptrdiff_t> statements_before_each_turn;
  HostWithATask host([&] { statements_before_each_turn.push_back(CountRequestsWith("<STMTRQ>")); });
  Work work(m_bank.bid, m_manager);
  EXPECT_TRUE(Start(work));
  host.Uninstall(GetHost());
  // One element means that the host had one turn in the run, and its value 0 that no statement
  // request had gone out by then.
  EXPECT_THAT(statements_before_each_turn, testing::ElementsAre(0));
  EXPECT_EQ(StoredTransactions(), 6U);
}

TEST_F(Manager, ReportsThatNoUserSessionCouldBeMade) {
  // The bank is removed by the time that the user's sessions are made.
  HostWithATask host([this] {
    // The record goes from the store and the brand list is dropped as well, so that a list read
    // earlier does not go on naming the bank.
    ZEBBank store;
    EXPECT_TRUE(DeleteAllRecords(store, {RecordType::kBrand, ToRecordId(m_bank.bid)}));
    OlBrandList::Delete();
  });
  // Made while the bank still exists. The removal happens inside the start, when the host has its
  // turn.
  Work work(m_bank.bid, m_manager);
  EXPECT_FALSE(Start(work));
  host.Uninstall(GetHost());
  EXPECT_EQ(m_manager.GetLastOnlineError(), EBStatus::kNoSession);
  EXPECT_EQ(CountRequestsWith("<STMTRQ>"), 0);
}

TEST_F(Manager, ReportsAConnectionThatItsUserStepCouldNotOpen) {
  struct NoNetwork final : HostClass {
    using HostClass::HostClass;
    // With no network access object there is nothing to open a connection with, so the failure
    // does not depend on the server.
    std::unique_ptr<OENetAccess> NewNetAccess() override { return nullptr; }
  } factory(GetHost());
  // The engine now holds the address of a local object, which must be replaced before the test
  // ends.
  InitGlobals(&factory, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  // A change of provider leaves out the steps before the user's sessions, so that they open the connection.
  EBCache::MigrationInSession(true);
  Work work(m_bank.bid, m_manager);
  EXPECT_FALSE(Start(work));
  // The flag is set through a static method and outlives the fixture, so it is cleared right after
  // the run, before the checks and before any other test can meet it.
  EBCache::MigrationInSession(false);
  EXPECT_EQ(m_manager.GetLastOnlineError(), EBStatus::kCannotOpenConnection);
  // Takes the host away from the local factory while that still exists.
  Reopen(m_server.CaFile());
}

TEST_F(Manager, PostsTheUsageOfEachUserSession) {
  Folder().Write("metrics.ini", "[Main]\nEAID_40000=abc\n[Online]\nFirstTimeOLSetup=1\n");
  Work work(m_bank.bid, m_manager);
  EXPECT_TRUE(Start(work));
  // Ordered after the first run, so that the same bank has one session that succeeds and one that
  // fails.
  m_server.Order("fault http-500 STMTRQ");
  Work failing(m_bank.bid, m_manager);
  EXPECT_FALSE(Start(failing));

  // The lines of both runs are in one file: those of the success must still be there after the
  // failure has added its own.
  EXPECT_THAT(Folder().Read("METRICS.TXT"),
              testing::AllOf(HasSubstr("EAID_40000=abc?OASUM=001, 000, 000, 000, 000, 000, 000, 000"),
                             HasSubstr("BID=40000?First_Success_Session="), HasSubstr("Success_on_BID=40000"),
                             HasSubstr("Fail_on_BID=40000")));
  EXPECT_THAT(Folder().Read("metrics.ini"), HasSubstr("FirstTimeOLSetup=2"));
}

TEST_F(Manager, ReadsALocalFileAlsoAfterGoingOnline) {
  Work work(m_bank.bid, m_manager);
  EXPECT_TRUE(Start(work));
  // The replacement touches the first EUR in the text and needs one to be there, since `replace`
  // throws at npos.
  std::string text = StatementFile{.statements = {{.bank_id = "123456780", .number = "1000001"}}}.Text();
  text.replace(text.find("EUR"), 3, "USD");
  const std::vector<std::string> files{Folder().Write("whole.ofx", text)};

  EXPECT_TRUE(m_manager.StartLocalSessions(m_bank.bid, files, nullptr, /*add_to_summary=*/false));
  EXPECT_EQ(m_manager.GetLastOnlineError(), EBStatus::kOk);
  // The 6 downloaded transactions and the one of the file.
  EXPECT_EQ(StoredTransactions(), 7U);

  // A file that does not exist fails the run, and its error takes the place of the kOk that the
  // run before it left.
  const std::vector<std::string> missing{Folder().PathOf("missing.ofx")};
  EXPECT_FALSE(m_manager.StartLocalSessions(m_bank.bid, missing, nullptr, /*add_to_summary=*/false));
  EXPECT_EQ(m_manager.GetLastOnlineError(), EBStatus::kMissingObject);
}

TEST_F(Manager, StillGoesOnlineAfterFourHundredDays) {
  // One line for each of the two online runs, which read the PIN from here.
  input << "tiger123\ntiger123\n";
  ASSERT_TRUE(GoOnline(GetHost(), m_bank, {}));

  const OEDateTime later = GetHost().Clock().GetToday().PlusDays(400);
  // The later date is worked out from the clock before this. The host's date is set after
  // reopening, and the bank is moved on by the same 400 days so that the two agree on what today
  // is.
  Reopen(m_server.CaFile());
  SetToday(later.Year(), later.Month(), later.Day());
  m_server.Order("advance 400");
  m_server.Order("post 1000001 -1.00 Later");
  const Outcome outcome = GoOnline(GetHost(), m_bank, {});
  ASSERT_TRUE(outcome) << outcome.Error().message;
  // The 6 of the first run and the one posted after the 400 days. None of the old ones is stored
  // again, and the new one is not missed.
  EXPECT_EQ(StoredTransactions(), 7U);
  EXPECT_EQ(CountRequestsWith("<PROFRQ>"), 2);
}

TEST_F(Manager, SendsARecoveryAndAProviderChangeOnTheConnectionThatTheHostKeeps) {
  // The bank takes the request and drops the connection without an answer, so the host cannot know
  // what became of it. That is the state which a recovery is for.
  m_server.Order("fault drop-after STMTRQ");
  Work lost(m_bank.bid, m_manager);
  EXPECT_FALSE(Start(lost));
  RecoveryInfo info;
  ASSERT_EQ(GetRecoveryInfoForBID(m_bank.bid, info), RECOVERY_STATUS::kRecoverable);

  // A manager of its own, so that no connection is left over from the failed run.
  SessionMgr host_driven;
  SessionParamBlock params{.keep_connection = true};
  // The entry must carry the sign-on realm that the recovery information names, not one chosen
  // here.
  PinListItem pin(m_bank.bid, "alice", info.GetSignonRealm(), /*init=*/true);
  pin.SetPin("tiger123");
  // The host has opened nothing, and the run opens nothing for it.
  EXPECT_EQ(host_driven.StartRecoverySession(m_bank.bid, nullptr, pin, params), 1);
  EXPECT_EQ(host_driven.GetLastOnlineError(), EBStatus::kMissingObject);

  ASSERT_EQ(host_driven.OpenConnection(host_driven.AcquireConnection(), 0), EBStatus::kOk);
  // Taken once the connection is open, so the differences below count just what the sessions send:
  // one request for the recovery, and one more for the change of provider.
  const size_t before = m_server.Requests().size();
  EXPECT_EQ(host_driven.StartRecoverySession(m_bank.bid, nullptr, pin, params), 0);
  EXPECT_EQ(m_server.Requests().size(), before + 1);

  Work change(m_bank.bid, host_driven);
  EXPECT_TRUE(host_driven.StartSPChangeSession(m_bank.bid, change.queue, &change.pins, params));
  EXPECT_EQ(m_server.Requests().size(), before + 2);
}

TEST_F(Manager, DoesNotGoOnWithABankThatHasNoProfile) {
  // The queue and the PIN list are made while the profile is still there, so that what fails is
  // the run and not its preparation.
  Work work(m_bank.bid, m_manager);
  {
    ZEBBank store;
    ASSERT_TRUE(DeleteAllRecords(store, {RecordType::kProfile, ToRecordId(m_bank.bid)}));
  }
  // Reads the list anew after the store has been closed at the end of the block. Otherwise the
  // profile could still be found in memory.
  OlFIInfoList::TheOlFIInfoList().Refresh();
  // The host lets a failed refresh go by, as a bank's old profile would still serve.
  m_server.Order("fault http-500 PROFRQ");
  EXPECT_FALSE(Start(work));
  EXPECT_EQ(m_manager.GetLastOnlineError(), EBStatus::kNoProfile);
  EXPECT_EQ(CountRequestsWith("<STMTRQ>"), 0);
}

TEST_F(Manager, KeepsTheFirstBankWhoseProfileFailedWhenTheNextOneSucceeds) {
  const TestBankProcess other_server;
  // Each server has its own CA, and the host takes one file, so the two certificates are joined
  // for it to trust both.
  const std::string both =
      Folder().Write("both.pem", m_server.Folder().Read("ca.pem") + other_server.Folder().Read("ca.pem"));
  Reopen(both);
  const Result<Bank> added = AddBankByURL(GetHost(), "Other Bank", other_server.Url(), {});
  ASSERT_TRUE(added) << added.Error().message;
  const Bank other = *added;
  // Both profiles are removed so that both have to be fetched, one with a fault and one without.
  for (const BID bank : {m_bank.bid, other.bid}) {
    ZEBBank store;
    ASSERT_TRUE(DeleteAllRecords(store, {RecordType::kProfile, ToRecordId(bank)}));
  }
  OlFIInfoList::TheOlFIInfoList().Refresh();
  // The first in the brand list fails; the next one's sound profile must not hide that.
  const BID first = OlBrandList::TheOlBrandList().GetBrandInfo(0)->GetBID();
  (first == m_bank.bid ? m_server : other_server).Order("fault http-500 PROFRQ");

  SessionMgr manager;
  // Asking with kNoBID covers the banks of the list rather than one of them. The first failure is
  // the result, although a later bank succeeded.
  EXPECT_EQ(manager.GetInitialBrandAndProfile(kNoBID, {}), EBStatus::kServerUnavailable);
  EXPECT_EQ(manager.GetLastOnlineError(), EBStatus::kServerUnavailable);
  // The other bank's profile has arrived, so the loop did not stop at the failure either.
  EXPECT_TRUE(OlFIInfoList::TheOlFIInfoList().GetFIInfo(first == m_bank.bid ? other.bid : m_bank.bid));
}

// The checking account pays bills as well.
class PayingManager : public Manager {
 protected:
  PayingManager() : Manager(/*bill_pay=*/true) {}

  // A payee that the bank lists for the user, as one set up with the bank's provider.
  int32_t ListedPayee(std::string_view name) const {
    BpPayee payee;
    payee.SetName(name);
    payee.SetAccount("77");
    // This entry is what makes the payee count as listed at the bank for alice, and what IsListed
    // looks for.
    payee.SetPayeeListID(m_bank.bid, "alice", "L1");
    EXPECT_TRUE(AddPayee(payee));
    return payee.GetClientUID();
  }
  // False both for a payee without an entry for this bank and user and for one that no longer
  // exists.
  bool IsListed(int32_t id) const {
    const std::optional<BpPayee> payee = GetPayeeById(id);
    return payee && payee->HasOfxPayee(m_bank.bid, "alice");
  }

  // Records the bank's move from RPX to RPX over OFX, one that does not hold sessions up, as in progress.
  void MoveToRPXOverOFX(SPServiceStatus bill_pay) const {
    SPChangeInfo record = SPChangeInfo::FindSPChangeInfo(m_bank.bid).value();
    record.SetMigrationType(SPMigrationType::kToRPXOFX);
    record.SetMigrationStatus(SPChangeStatus::kInProgress);
    record.SetServiceStatus(SPService::kBillPay, bill_pay);
    ASSERT_TRUE(record.WriteToZEB());
    // Guards the premise of the tests that use this: a change that blocked sessions would stop the
    // run before it reached what they check.
    ASSERT_FALSE(TheAppProfBrand().SPChangeBlocksSession(m_bank.bid));
  }

  // Builds a new queue from the store each time, so a second run asks again for whatever the first
  // left unsettled. Kinds of work can be combined with `|`.
  bool Run(QueueWork work) {
    SendQ queue(m_bank.bid);
    PinList pins;
    EXPECT_TRUE(queue.Populate(work));
    EXPECT_TRUE(m_manager.BuildPinList(m_bank.bid, queue, pins));
    for (PinListItem& entry : pins) entry.SetPin("tiger123");
    return m_manager.StartSessions(m_bank.bid, queue, pins, m_params);
  }
};

// A host that leaves the change to the session layer, and never finishes it itself: once made, the change is
// not made again, so that payees set up with the new provider since stay.
TEST_F(PayingManager, MakesAChangeToRPXOverOFXThatDoesNotHoldSessionsUpOnce) {
  const int32_t old_payee = ListedPayee("Gas Co");
  MoveToRPXOverOFX(SPServiceStatus::kChanged);

  EXPECT_TRUE(Run(QueueWork::kStatements));
  EXPECT_FALSE(IsListed(old_payee));
  EXPECT_EQ(SPChangeInfo::FindSPChangeInfo(m_bank.bid)->GetMigrationStatus(), SPChangeStatus::kFinished);

  // Set up after the change was made. If the next run made the change again, this payee would lose
  // its listing as the old one did.
  const int32_t new_payee = ListedPayee("Water Co");
  EXPECT_TRUE(Run(QueueWork::kStatements));
  EXPECT_TRUE(IsListed(new_payee));
}

// At a hub bank both are queued under RPX ids, which the bank's new road would not echo back as sent.
TEST_F(PayingManager, MakesAPaymentAndATransferQueuedBeforeAMoveToRPXOverOFXOnceAndSettlesThem) {
  ASSERT_TRUE(CreatePayee(GetHost(), {.name = "Gas Co",
                                      .number = "111",
                                      .address = "1 Main Street",
                                      .city = "Salem",
                                      .state = "OR",
                                      .postal_code = "97301",
                                      .phone = "5035550100"}));
  const Result<RegisterID> queued =
      QueuePayment(GetHost(), {.from = m_checking, .payee = "Gas Co", .amount = "7.00"});
  ASSERT_TRUE(queued) << queued.Error().message;
  const AcctRef savings =
      HostAccounts::Add({m_bank.bid, EBAccountType::kSavings, "123456780", "1000002", "alice"})->account;
  const Result<RegisterID> transfer = QueueTransfer(GetHost(), m_checking, savings, "3.00");
  ASSERT_TRUE(transfer) << transfer.Error().message;
  // As they were queued while the bank was a hub one.
  {
    // The ids are written into the stored instructions, which the runs load anew when they fill
    // their queue.
    const std::unique_ptr<HostPayment> payment = HostPayment::Load(*queued);
    payment->SetRPXTransUID(7);
    ASSERT_TRUE(payment->Store());
    const std::unique_ptr<HostTransfer> moved = HostTransfer::Load(*transfer);
    moved->SetRPXTransUID(8);
    ASSERT_TRUE(moved->Store());
  }
  MoveToRPXOverOFX(SPServiceStatus::kNoChange);

  // The second run finds the same store. An instruction that the first had not settled would go
  // out again and raise the counts below to 2.
  for (int run = 0; run < 2; ++run) EXPECT_TRUE(Run(QueueWork::kNewPayments | QueueWork::kTransfers));
  EXPECT_EQ(CountRequestsWith("<PMTRQ>"), 1);
  EXPECT_EQ(CountRequestsWith("<INTRARQ>"), 1);
  // No request may carry a transaction id that starts with blanks.
  EXPECT_EQ(CountRequestsWith("<TRNUID>    "), 0);
  // The requests could look right and still be booked twice, so the bank's own books are asked as
  // well.
  EXPECT_EQ(m_server.Payments().size(), 1U);
  EXPECT_EQ(m_server.Transfers().size(), 1U);
  EXPECT_EQ(HostPayment::Load(*queued)->Standing(), InstructionStanding::kAccepted);
  EXPECT_NE(HostTransfer::Load(*transfer)->Standing(), InstructionStanding::kSent);
}

}  // namespace
}  // namespace zentor
