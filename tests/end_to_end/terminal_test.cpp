// What reaches the user's terminal and the logs from a bank: nothing that hides a PIN's length, reorders the
// text or adds lines of the bank's choosing.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

#include "platform/os/text.h"
#include "tests/support/online_test.h"
#include "tests/support/statement_file.h"

namespace zentor {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::SizeIs;
using testing::StartsWith;

class WhatTheUserSees : public OnlineTest {};

TEST_F(WhatTheUserSees, EveryPinIsLoggedAsTheSameMask) {
  m_bank.Order("user bob 123456789012");
  SetUpAccounts();  // alice's PIN has 8 characters
  Do({"account", "add", "--bank", kBankName, "--user", "bob"}, "123456789012\n");

  const std::string log = Do({"log", "ofx"}).out;
  ASSERT_GE(Count(log, "<USERPASS>"), 2);
  EXPECT_EQ(Count(log, "<USERPASS>XXXX\n"), Count(log, "<USERPASS>")) << log;
  EXPECT_THAT(log, AllOf(Not(HasSubstr("tiger123")), Not(HasSubstr("123456789012"))));
}

TEST_F(WhatTheUserSees, ABanksTextCannotReorderTheLineOrAddOnesOfItsOwn) {
  SetUpAccounts();
  m_bank.Order("post 1000001 -5.00 \"Evil\u202Egnp.exe\"");
  m_bank.Order(R"(mail "Hello\nFrom: The Bank" "Dear customer,\nwelcome.")");
  Do({"online"});

  std::vector<std::string> names;
  for (const std::vector<std::string>& row : Do({"transaction", "list"}).Rows()) names.push_back(row.at(4));
  EXPECT_THAT(names, Contains("Evil gnp.exe"));

  const std::vector<std::vector<std::string>> mail = Do({"mail", "list"}).Rows();
  ASSERT_FALSE(mail.empty());
  const std::string shown = Do({"mail", "show", mail.back().front()}).out;
  EXPECT_THAT(shown, HasSubstr("\nSubject: Hello From: The Bank\n"));
  EXPECT_EQ(Count(shown, "From: "), 2) << shown;
  // The body is the message itself, and keeps its lines.
  EXPECT_THAT(shown, HasSubstr("Dear customer,\nwelcome."));
}

// The request holds the PIN, so a count of its bytes would tell the PIN's length: two runs whose PINs differ
// in length show the same counts, those of the answers.
TEST_F(WhatTheUserSees, TheProgressCountsNoBytesThatTellThePinsLength) {
  const auto totals = [](std::string_view shown) {
    std::set<int64_t> counted;
    constexpr std::string_view kOf = " of ";
    for (size_t at = shown.find(kOf); at != std::string_view::npos; at = shown.find(kOf, at + 1)) {
      const std::string_view rest = shown.substr(at + kOf.size());
      const int64_t total = LeadingNumber(rest);
      if (rest.substr(std::to_string(total).size()).starts_with(" bytes)")) counted.insert(total);
    }
    return counted;
  };
  SetUpAccounts();
  const ProcessResult run = m_client.RunOnTerminal({"online"}, kPin);
  EXPECT_EQ(run.exit_code, 0) << run;

  constexpr std::string_view kLongerPin = "tiger123tiger123";
  const TestBankProcess bank({"--pin", std::string(kLongerPin)});
  ZentorClient client;
  client.Trust(bank);
  ASSERT_EQ(client.Run({"bank", "add", kBankName, "--url", bank.Url()}).exit_code, 0);
  ASSERT_EQ(
      client.Run({"account", "add", "--bank", kBankName, "--user", "alice"}, std::string(kLongerPin) + "\n")
          .exit_code,
      0);
  const ProcessResult longer = client.RunOnTerminal({"online"}, std::string(kLongerPin) + "\n");
  EXPECT_EQ(longer.exit_code, 0) << longer;

  EXPECT_THAT(run.err, AllOf(HasSubstr("Sending the request"), HasSubstr("Receiving the answer (")));
  EXPECT_FALSE(totals(run.err).empty()) << run.err;
  EXPECT_EQ(totals(run.err), totals(longer.err)) << run.err << longer.err;
}

TEST_F(WhatTheUserSees, InputEndedAtAPinPromptLeavesTheNextMessageOnALineOfItsOwn) {
  SetUpAccounts();
  const ProcessResult run = m_client.RunOnTerminal({"online"}, "\x04");
  EXPECT_NE(run.exit_code, 0) << run;
  EXPECT_THAT(run.err, HasSubstr("PIN for alice at Test Bank: \nzentor: ")) << run.err;
}

// However a command that waits for the user is ended, the user's terminal is as it was: the echo on, the
// prompt's line ended, and no journal left to make the next command read the whole store.
TEST_F(WhatTheUserSees, ASignalAtAPromptOrAQuestionLeavesTheTerminalAndTheStoreAsTheyWere) {
  SetUpAccounts();
  const std::string statement =
      m_client.Folder().Write("statement.ofx", StatementFile{.statements = {{}}}.Text());
  const std::string pin_prompt = "PIN for alice at Test Bank: ";
  const struct {
    std::vector<std::string> command;
    // What the terminal shows, and what is typed then; the last is where the signal comes.
    std::vector<std::pair<std::string, std::string>> steps;
    bool echo_off;
  } kWaits[] = {
      {{"online"}, {{pin_prompt, ""}}, true},
      {{"account", "add", "--bank", kBankName, "--user", "alice"}, {{pin_prompt, ""}}, true},
      {{"online", "--change-pin"},
       {{pin_prompt, std::string(kPin)},
        {"New PIN for alice at Test Bank: ", "lion4567\n"},
        {"New PIN again for alice at Test Bank: ", ""}},
       true},
      {{"import", statement}, {{"Set it up? [Y/n] ", ""}}, false},
  };
  const struct {
    const char* name;
    int signal;
    const char* typed;  // To which the terminal answers with the signal.
  } kEnds[] = {{"Ctrl-C", SIGINT, "\x03"},
               {"Ctrl-\\", SIGQUIT, "\x1c"},
               {"kill", SIGTERM, nullptr},
               {"hang-up", SIGHUP, nullptr}};
  for (const auto& wait : kWaits) {
    for (const auto& end : kEnds) {
      SCOPED_TRACE(testing::Message()
                   << wait.command.front() << " at \"" << wait.steps.back().first << "\", " << end.name);
      TerminalSession session(m_client.CommandLine(wait.command));
      for (const auto& [shown, typed] : wait.steps) {
        ASSERT_TRUE(session.AwaitShown(shown));
        session.Type(typed);
      }
      EXPECT_EQ(session.Echoes(), !wait.echo_off);
      if (end.typed != nullptr) {
        session.Type(end.typed);
      } else {
        session.Signal(end.signal);
      }
      const ProcessResult run = session.Wait();
      EXPECT_EQ(run.exit_code, 128 + end.signal) << run;
      EXPECT_TRUE(session.Echoes());
      EXPECT_THAT(run.err.substr(run.err.rfind(wait.steps.back().first)), EndsWith("\n")) << run.err;
      EXPECT_FALSE(std::filesystem::exists(m_client.Folder().PathOf("zentor.db-wal")));
    }
  }
  EXPECT_THAT(Do({"account", "list"}).Rows(), SizeIs(3));
}

// In the middle of a run, with its progress on the line, each of them cancels the exchange: the line is
// ended, and what had arrived is kept for the next run.
TEST_F(WhatTheUserSees, ASignalDuringARunsProgressEndsItsLineAndTheRun) {
  SetUpAccounts();
  for (const int signal : {SIGINT, SIGQUIT, SIGHUP, SIGTERM}) {
    SCOPED_TRACE(signal);
    const size_t asked = RequestsWith("<STMTRQ>").size();
    m_bank.Order("fault stall-after STMTRQ");
    TerminalSession session(m_client.CommandLine({"online"}));
    ASSERT_TRUE(session.AwaitShown("PIN for alice at Test Bank: "));
    session.Type(kPin);
    // Once the bank stalls, with the run waiting for its answer.
    ASSERT_TRUE(session.AwaitShown("Receiving the answer"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (RequestsWith("<STMTRQ>").size() == asked && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(RequestsWith("<STMTRQ>").size(), asked + 1);
    session.Signal(signal);
    const ProcessResult run = session.Wait();
    EXPECT_EQ(run.exit_code, 128 + signal) << run;
    EXPECT_THAT(run.err, AllOf(HasSubstr("Cancelled"), EndsWith("\n"))) << run;
    EXPECT_TRUE(session.Echoes());
    EXPECT_THAT(Do({"online"}).err, HasSubstr("was interrupted"));
  }
}

// Ctrl-D, or a terminal whose input has ended, answers no, with words that say what was not done.
TEST_F(WhatTheUserSees, AnInputThatEndsAtAPromptOrAQuestionIsNoWithWordsThatSaySo) {
  SetUpAccounts();
  const std::string statement =
      m_client.Folder().Write("statement.ofx", StatementFile{.statements = {{}}}.Text());
  const std::string pin_prompt = "PIN for alice at Test Bank: ";
  const struct {
    std::vector<std::string> command;
    // What the terminal shows, and what is typed then; Ctrl-D follows the last.
    std::vector<std::pair<std::string, std::string>> steps;
    int exit_code;
    std::string said;
  } kEnds[] = {
      {{"online"}, {{pin_prompt, ""}}, 1, "No PIN was given for alice at Test Bank, so nothing was sent."},
      {{"online", "--change-pin"},
       {{pin_prompt, std::string(kPin)}, {"New PIN for alice at Test Bank: ", ""}},
       1,
       "No new PIN was given for alice at Test Bank, so nothing was sent."},
      {{"online", "--change-pin"},
       {{pin_prompt, std::string(kPin)},
        {"New PIN for alice at Test Bank: ", "lion4567\n"},
        {"New PIN again for alice at Test Bank: ", ""}},
       1,
       "The new PIN was not given a second time for alice at Test Bank, so nothing was sent."},
      {{"import", statement},
       {{"Set it up? [Y/n] ", ""}},
       0,
       "No answer came to whether to set up the checking account 1001, so nothing was changed."},
      {{"account", "remove", kChecking}, {{"[y/N] ", ""}}, 0, "was not removed."},
  };
  for (const auto& end : kEnds) {
    SCOPED_TRACE(testing::Message() << end.command.front() << " at \"" << end.steps.back().first << "\"");
    TerminalSession session(m_client.CommandLine(end.command));
    for (const auto& [shown, typed] : end.steps) {
      ASSERT_TRUE(session.AwaitShown(shown));
      session.Type(typed);
    }
    session.Type("\x04");
    const ProcessResult run = session.Wait();
    EXPECT_EQ(run.exit_code, end.exit_code) << run;
    EXPECT_THAT(run.out + run.err, AllOf(HasSubstr(end.said), Not(HasSubstr("differ"))));
    EXPECT_TRUE(session.Echoes());
  }
  EXPECT_THAT(Do({"account", "list"}).Rows(), SizeIs(3));
  EXPECT_THAT(Do({"online"}).err, Not(HasSubstr("interrupted")));
}

// A closed pipe is reported where something writes to it; the signal itself ends nothing.
TEST_F(WhatTheUserSees, ASigpipeAtThePinPromptEndsNothing) {
  SetUpAccounts();
  TerminalSession session(m_client.CommandLine({"online"}));
  ASSERT_TRUE(session.AwaitShown("PIN for alice at Test Bank: "));
  session.Signal(SIGPIPE);
  session.Type(kPin);
  const ProcessResult run = session.Wait();
  EXPECT_EQ(run.exit_code, 0) << run;
  EXPECT_TRUE(session.Echoes());
}

}  // namespace
}  // namespace zentor
