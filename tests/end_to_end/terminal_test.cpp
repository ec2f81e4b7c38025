// What reaches the user's terminal and the logs from a bank: nothing that hides a PIN's length, reorders the
// text or adds lines of the bank's choosing.
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "platform/os/text.h"
#include "tests/support/online_test.h"

namespace zentor {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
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

TEST_F(WhatTheUserSees, TheProgressWhileSendingCountsTheRequestsBytes) {
  SetUpAccounts();
  const ProcessResult run = m_client.RunOnTerminal({"online"}, kPin);
  EXPECT_EQ(run.exit_code, 0) << run;
  const std::string sending = "Sending the request (";
  ASSERT_THAT(run.err, HasSubstr(sending));
  const std::string counts = run.err.substr(run.err.rfind(sending) + sending.size());
  // "N of N bytes" once it has all gone, which is the request's own length rather than the answer's.
  const int64_t sent = LeadingNumber(counts);
  EXPECT_THAT(counts, StartsWith(std::to_string(sent) + " of " + std::to_string(sent) + " bytes"));
  EXPECT_THAT(run.err, HasSubstr("Receiving the answer ("));
}

TEST_F(WhatTheUserSees, InputEndedAtAPinPromptLeavesTheNextMessageOnALineOfItsOwn) {
  SetUpAccounts();
  const ProcessResult run = m_client.RunOnTerminal({"online"}, "\x04");
  EXPECT_NE(run.exit_code, 0) << run;
  EXPECT_THAT(run.err, HasSubstr("PIN for alice at Test Bank: \nzentor: ")) << run.err;
}

// However a command at the PIN prompt is ended, the user's terminal is as it was: the echo on, the prompt's
// line ended, and no journal left to make the next command read the whole store.
TEST_F(WhatTheUserSees, ASignalAtThePinPromptLeavesTheTerminalAndTheStoreAsTheyWere) {
  SetUpAccounts();
  const struct {
    const char* name;
    int signal;
    bool typed;  // As Ctrl-C, to which the terminal answers with the signal.
  } kCases[] = {{"Ctrl-C", SIGINT, true}, {"kill", SIGTERM, false}, {"hang-up", SIGHUP, false}};
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.name);
    TerminalSession session(m_client.CommandLine({"online"}));
    const std::string prompt = "PIN for alice at Test Bank: ";
    ASSERT_TRUE(session.AwaitShown(prompt));
    ASSERT_FALSE(session.Echoes());
    if (test.typed) {
      session.Type("\x03");
    } else {
      session.Signal(test.signal);
    }
    const ProcessResult run = session.Wait();
    EXPECT_EQ(run.exit_code, 128 + test.signal) << run;
    EXPECT_TRUE(session.Echoes());
    EXPECT_THAT(run.err.substr(run.err.find(prompt)), EndsWith("\n")) << run.err;
    EXPECT_FALSE(std::filesystem::exists(m_client.Folder().PathOf("zentor.db-wal")));
  }
}

}  // namespace
}  // namespace zentor
