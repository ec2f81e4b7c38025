#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/ol_file.h"
#include "tests/support/programs.h"
#include "tests/support/request_text.h"

namespace zentor {

// Copies the data folder as a whole, as a user backs it up, or puts such a copy back in its place.
inline void CopyFolder(const TemporaryFolder& from, const TemporaryFolder& to) {
  for (const auto& entry : std::filesystem::directory_iterator(to.Path())) std::filesystem::remove_all(entry);
  std::filesystem::copy(from.Path(), to.Path(), std::filesystem::copy_options::recursive);
}

// How often the part stands in the text, overlaps counted.
inline size_t Count(std::string_view text, std::string_view part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A customer of the hub's bank (7001), and the references of their accounts in a folder that has alice's
// first and then bob's. The hub knows its customers by the digits of their ids, and bob's PIN is alice's, so
// that a run may ask for theirs in either order.
struct HubCustomer {
  const char* name;
  const char* user;
  const char* checking;
  const char* savings;
  const char* number;  // Of the checking account, at the bank.
};
inline constexpr HubCustomer kHubAlice{"alice", "alice", "1", "2", "70010001"};
inline constexpr HubCustomer kHubBob{"bob", "222222222", "3", "4", "70020001"};
inline constexpr std::string_view kHubPins = "tiger123\ntiger123\n";

inline void PrintTo(const HubCustomer& customer, std::ostream* out) {
  *out << customer.name;
}

// A user of the real `zentor`, and the real test bank.

class OnlineTest : public testing::Test {
 protected:
  static constexpr std::string_view kPin = "tiger123\n";
  static constexpr const char* kBankName = "Test Bank";
  // The references that SetUpAccounts gives.
  static constexpr const char* kChecking = "1";
  static constexpr const char* kSavings = "2";

  OnlineTest() { m_client.Trust(m_bank); }

  // Runs a command that has to succeed.
  ProcessResult Do(const std::vector<std::string>& arguments, std::string_view input = kPin) const {
    ProcessResult result = m_client.Run(arguments, input);
    EXPECT_EQ(result.exit_code, 0) << "zentor " << arguments.front() << ": " << result;
    return result;
  }

  // Runs a command that has to fail, and gives what it said.
  std::string Fail(const std::vector<std::string>& arguments, std::string_view input = kPin) const {
    const ProcessResult result = m_client.Run(arguments, input);
    EXPECT_EQ(result.exit_code, 1) << "zentor " << arguments.front() << ": " << result;
    return result.err;
  }

  // Adds the bank, and alice's three accounts there.
  void SetUpAccounts() const {
    Do({"bank", "add", kBankName, "--url", m_bank.Url()});
    Do({"account", "add", "--bank", kBankName, "--user", "alice"});
  }

  void AddPayee(const std::string& name = "Gas Co", const std::string& number = "111") const {
    Do(PayeeAdd(name, number));
  }

  // Queues new work and kills its run at the first step, then at the second, and so on until a run finishes.
  // After each kill `settle` must settle it, by default with one more run that succeeds; `check` is told how
  // much has been queued so far. `pins` are those of the run.
  void KillAtEveryStep(const std::function<void()>& queue, const std::function<void(size_t)>& check,
                       std::function<void()> settle = {}, std::string_view pins = kPin) const {
    // A run has far more: fewer would mean that the tracing no longer sees them.
    constexpr int kFewestSteps = 15;
    if (!settle) settle = [this] { Do({"online"}); };
    settle();  // So that every run that follows has the same steps.
    int step = 0;
    for (bool killed = true; killed && !HasFailure();) {
      SCOPED_TRACE(testing::Message() << "killed at step " << ++step);
      queue();
      Process run(m_client.CommandLine({"online"}), pins, {}, Process::Tracing::kOn);
      killed = run.KillAtStep(step);
      const ProcessResult result = run.Wait();
      if (killed) {
        settle();
      } else {
        EXPECT_EQ(result.exit_code, 0) << result;
      }
      check(static_cast<size_t>(step));
    }
    EXPECT_GE(step, kFewestSteps);
    RecordProperty("steps", step);
  }

  void BackUp(const TemporaryFolder& backup) const { CopyFolder(m_client.Folder(), backup); }
  void Restore(const TemporaryFolder& backup) const { CopyFolder(backup, m_client.Folder()); }
  // One column of a list's rows, from 0.
  std::vector<std::string> Column(const std::vector<std::string>& command, size_t index) const {
    std::vector<std::string> column;
    for (const std::vector<std::string>& row : Do(command).Rows()) column.push_back(row.at(index));
    return column;
  }
  // Of the account's transactions, in the order of `transaction list`.
  std::vector<std::string> Amounts(const std::string& account) const {
    return Column({"transaction", "list", "--account", account}, 2);
  }

  // In the data folder's files as they are, and as the logs scramble them.
  void ExpectInNoFile(std::string_view secret) const {
    for (const auto& entry : std::filesystem::directory_iterator(m_client.Folder().Path())) {
      std::string content = m_client.Folder().Read(entry.path().filename().string());
      EXPECT_EQ(content.find(secret), std::string::npos) << entry.path();
      ScrambleBytes({reinterpret_cast<uint8_t*>(content.data()), content.size()});
      EXPECT_EQ(content.find(secret), std::string::npos) << "scrambled in " << entry.path();
    }
  }

  // The requests so far that hold the tag, oldest first.
  std::vector<std::string> RequestsWith(std::string_view tag) const {
    std::vector<std::string> requests = m_bank.Requests();
    std::erase_if(requests, [tag](const std::string& text) { return text.find(tag) == std::string::npos; });
    return requests;
  }

  TestBankProcess m_bank;
  ZentorClient m_client;
};

}  // namespace zentor
