// The two real programs, each on a temporary folder, as end-to-end tests and benchmarks drive them.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/temporary_folder.h"

namespace zentor {

// A running `zentor-testbank`.
class TestBankProcess {
 public:
  // `options` are added to its command line; see its --help.
  explicit TestBankProcess(const std::vector<std::string>& options = {});

  // Stops it, as a user does; Restart starts it again on its folder, where it goes on from its ledger.
  void Stop();
  void Restart(const std::vector<std::string>& options = {});

  const std::string& Url() const { return m_url; }
  // "localhost:port", for the settings.
  std::string Server() const;
  std::string CaFile() const { return m_folder.PathOf("ca.pem"); }
  const TemporaryFolder& Folder() const { return m_folder; }

  // Gives the running bank one of its orders, such as "fault drop-after PMTRQ"; see its --help.
  void Order(std::string_view order) const;
  // Every request so far, oldest first, with its PINs masked.
  std::vector<std::string> Requests() const;
  // One line for each payment and for each transfer that the bank has carried out, as it stands now: id,
  // account (from), payee (to), amount, then for a payment its due date, and the state; a payment to a payee
  // whose account with them the bank knows ends with that account. Given the last part of a server's path
  // ("ofx", "ofx2", "hub"), those of that server alone, which numbers its instructions on its own.
  std::vector<std::string> Payments(std::string_view server = {}) const {
    return Lines(server, "payments.tsv");
  }
  std::vector<std::string> Transfers(std::string_view server = {}) const {
    return Lines(server, "transfers.tsv");
  }
  // One line for each message that the OFX bank took or sent, when it did: number, account (empty for
  // general mail), from and subject; given a server as above, those of that server alone.
  std::vector<std::string> Mail(std::string_view server = {}) const { return Lines(server, "mail.tsv"); }
  // One line for each entry of each account's statement at the hub: account, sequence number, day
  // (YYYYMMDD), amount as it moved the balance, and name.
  std::vector<std::string> HubStatements() const { return Lines("statements.tsv"); }

 private:
  std::vector<std::string> Lines(std::string_view file) const;
  std::vector<std::string> Lines(std::string_view server, std::string_view file) const;
  void Start(const std::vector<std::string>& options);

  TemporaryFolder m_folder;
  std::optional<Process> m_process;
  std::string m_url;
};

// Those columns of each line of one of the bank's lists (TestBankProcess::Payments, Transfers), joined by
// blanks, in the list's order; given `from`, of the lines from that account (the second column) alone.
std::vector<std::string> LedgerColumns(const std::vector<std::string>& lines,
                                       std::initializer_list<size_t> columns, std::string_view from = {});

// Runs `zentor` on one data folder.
class ZentorClient {
 public:
  void Trust(const TestBankProcess& bank) { m_ca_file = bank.CaFile(); }

  // `input` holds the PINs, one to a line.
  ProcessResult Run(const std::vector<std::string>& arguments, std::string_view input = {},
                    const std::vector<std::string>& environment = {}) const;
  // As a user at a terminal would run it, typing `input`.
  ProcessResult RunOnTerminal(const std::vector<std::string>& arguments, std::string_view input,
                              OnTerminal streams = OnTerminal::kErrors) const;
  // The whole command line, for a Process of the caller's own.
  std::vector<std::string> CommandLine(const std::vector<std::string>& arguments) const;

  const TemporaryFolder& Folder() const { return m_folder; }

 private:
  TemporaryFolder m_folder;
  std::string m_ca_file;
};

// The command line of `zentor payee add` for a payee in Salem, OR, with the customer's account number there.
inline std::vector<std::string> PayeeAdd(const std::string& name, const std::string& number,
                                         const std::string& address = "1 Main Street",
                                         const std::string& phone = "5035550100") {
  return {"payee", "add",     name, "--number",      number,  "--address", address, "--city",
          "Salem", "--state", "OR", "--postal-code", "97301", "--phone",   phone};
}

}  // namespace zentor
