// What reaches the user's terminal and the logs from a bank: nothing that hides a PIN's length, reorders the
// text or adds lines of the bank's choosing.
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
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
