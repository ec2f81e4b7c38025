/*
 * Runs the test bank and the client as child processes on temporary folders. The bank counts as
 * started once it has printed its first line, its URL, from which the server name is cut. Tests
 * talk to the running bank through its folder: orders are appended to a file there, and requests
 * and ledgers are read from files there, so both can still be read after Stop. The client keeps no
 * process between calls: a run builds the command line, waits for the end and hands back the
 * result.
 */
#include "tests/support/programs.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <utility>

#include <fmt/format.h>

#include "platform/os/fatal.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

std::vector<std::string> Joined(std::vector<std::string> first, const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

}  // namespace

TestBankProcess::TestBankProcess(const std::vector<std::string>& options) {
  Start(options);
}

void TestBankProcess::Stop() {
  // Lets Stop be called twice, and Restart after Stop, when there is no process left to signal.
  if (!m_process) return;
  m_process->Signal(SIGTERM);
  (void)m_process->Wait();
  m_process.reset();
}

void TestBankProcess::Restart(const std::vector<std::string>& options) {
  Stop();
  Start(options);
}

void TestBankProcess::Start(const std::vector<std::string>& options) {
  m_process.emplace(Joined({TestBankProgram(), "--dir", m_folder.Path()}, options));
  m_url = m_process->FirstLine();
  // No first line means that the program has ended, so Wait does not hang here and gives the error
  // output that says why.
  if (m_url.empty()) Fatal("the test bank did not start: " + m_process->Wait().err);
}

std::string TestBankProcess::Server() const {
  return std::string(Split(m_url, '/').at(2));
}

void TestBankProcess::Order(std::string_view order) const {
  // The stream is a temporary, so the order is flushed and the file closed when this statement
  // ends.
  std::ofstream(m_folder.PathOf("orders"), std::ios::app) << order << '\n';
}

std::vector<std::string> TestBankProcess::Requests() const {
  // A directory is listed in no particular order. The set sorts by path, so "oldest first" rests
  // on file names that sort in order of arrival.
  std::set<std::string> paths;
  for (const auto& entry : std::filesystem::directory_iterator(m_folder.PathOf("requests"))) {
    paths.insert(entry.path());
  }
  std::vector<std::string> requests;
  requests.reserve(paths.size());
  for (const std::string& path : paths) requests.push_back(m_folder.Read(path));
  return requests;
}

std::vector<std::string> TestBankProcess::Lines(std::string_view file) const {
  const std::string text = m_folder.Read(file);
  const std::vector<std::string_view> lines = Split(text, '\n');
  // Text that ends with a line end leaves an empty last piece: "a\nb\n" splits into "a", "b" and
  // "". That piece is dropped, so the files must end each line, the last too. The views are copied
  // into strings before `text` goes.
  return {lines.begin(), lines.end() - 1};
}

std::vector<std::string> TestBankProcess::Lines(std::string_view server, std::string_view file) const {
  return server.empty() ? Lines(file) : Lines(fmt::format("{}/{}", server, file));
}

std::vector<std::string> LedgerColumns(const std::vector<std::string>& lines,
                                       std::initializer_list<size_t> columns, std::string_view from) {
  std::vector<std::string> kept;
  for (const std::string& line : lines) {
    const std::vector<std::string_view> fields = Split(line, '\t');
    // `at` throws on a line with too few columns, so a changed list format fails the test loudly.
    if (!from.empty() && fields.at(1) != from) continue;
    std::string joined;
    for (const size_t column : columns) {
      if (!joined.empty()) joined += ' ';
      joined += fields.at(column);
    }
    kept.push_back(std::move(joined));
  }
  return kept;
}

ProcessResult ZentorClient::Run(const std::vector<std::string>& arguments, std::string_view input,
                                const std::vector<std::string>& environment) const {
  return Process(CommandLine(arguments), input, environment).Wait();
}

ProcessResult ZentorClient::RunOnTerminal(const std::vector<std::string>& arguments, std::string_view input,
                                          OnTerminal streams) const {
  // Qualified, because the member of the same name hides the free function here.
  return zentor::RunOnTerminal(CommandLine(arguments), input, streams);
}

std::vector<std::string> ZentorClient::CommandLine(const std::vector<std::string>& arguments) const {
  std::vector<std::string> command{ZentorProgram(), "--data", m_folder.Path()};
  if (!m_ca_file.empty()) command.insert(command.end(), {"--ca-file", m_ca_file});
  return Joined(command, arguments);
}

}  // namespace zentor
