/*
 * Collects payments, transfers, statement entries and mail as tab-separated lines in memory, and
 * mirrors them in files under one folder. The Note methods for these four put a line into its list
 * and mark the lists as changed; the files follow only when WriteLists is called. Requests skip
 * the lists and go straight to a numbered file each. In the other direction, NewOrders picks up
 * lines that have been added to a file in the same folder. While m_reading_back is set, nothing is
 * written, though the lists and the request count still move on.
 */
#include "testbank/journal.h"

#include <filesystem>
#include <fstream>
#include <utility>

#include <fmt/format.h>

#include "platform/os/fatal.h"
#include "platform/os/files.h"
#include "platform/os/text.h"

namespace zentor::testbank {
namespace {

// The flush comes before the test of the stream, so a failure to write out buffered content is
// caught here and not lost when the stream closes.
void Write(const std::string& path, std::string_view content, std::ios::openmode mode) {
  if (!(std::ofstream(path, mode | std::ios::binary) << content << std::flush)) {
    Fatal(path + " cannot be written");
  }
}

// Where a server's own lists are: the hub and a hub's bank that speaks OFX share its address.
std::string_view ServerFolder(std::string_view bank) {
  // Without a slash, rfind gives npos, and adding 1 wraps it to 0, so the whole name is the
  // folder. "a/b" gives "b".
  return bank.substr(bank.rfind('/') + 1);
}

}  // namespace

Journal::Journal(std::string folder, Start start) : m_folder(std::move(folder)) {
  std::error_code ignored;  // The first write reports it.
  std::filesystem::create_directories(m_folder + "/requests", ignored);
  if (start == Start::kGoingOn) return;
  WriteFile("payments.tsv", "");
  WriteFile("transfers.tsv", "");
  WriteFile("statements.tsv", "");
  WriteFile("mail.tsv", "");
}

void Journal::WriteFile(std::string_view name, std::string_view content) const {
  if (m_reading_back) return;
  Write(fmt::format("{}/{}", m_folder, name), content, std::ios::trunc);
}

void Journal::NoteRequest(std::string_view masked_request) {
  // The count rises even when WriteFile returns early, so requests read back keep their numbers
  // and the next new one follows on. The first is requests/00001.txt.
  WriteFile(fmt::format("requests/{:05}.txt", ++m_requests), masked_request);
}

void Journal::NotePayment(std::string_view bank, std::string_view id, std::string_view account,
                          std::string_view payee, std::string_view amount, std::string_view due,
                          std::string_view state, std::string_view payee_account) {
  std::string line = fmt::format("{}\t{}\t{}\t{}\t{}\t{}", id, account, Printable(payee), amount, due, state);
  if (!payee_account.empty()) line += fmt::format("\t{}", Printable(payee_account));
  // Noting the same payment again, such as with another state, replaces its line.
  m_payments.Note(bank, account, id, std::move(line));
  m_lists_changed = true;
}

void Journal::NoteTransfer(std::string_view bank, std::string_view id, std::string_view from,
                           std::string_view to, std::string_view amount, std::string_view state) {
  m_transfers.Note(bank, from, id, fmt::format("{}\t{}\t{}\t{}\t{}", id, from, to, amount, state));
  m_lists_changed = true;
}

void Journal::NoteEntry(std::string_view bank, std::string_view account, size_t sequence,
                        std::string_view day, std::string_view amount, std::string_view name) {
  m_statements.Note(bank, account, std::to_string(sequence),
                    fmt::format("{}\t{}\t{}\t{}\t{}", account, sequence, day, amount, Printable(name)));
  m_lists_changed = true;
}

void Journal::NoteMail(std::string_view bank, std::string_view id, std::string_view account,
                       std::string_view from, std::string_view subject) {
  m_mail.Note(bank, account, id,
              fmt::format("{}\t{}\t{}\t{}", id, account, Printable(from), Printable(subject)));
  m_lists_changed = true;
}

void Journal::WriteLists() const {
  // m_reading_back is tested first, so the change mark survives the reading back and the first
  // call afterwards writes the lists.
  if (m_reading_back || !std::exchange(m_lists_changed, false)) return;
  const auto write = [](const std::string& path, const std::string& text) {
    if (!ReplaceFile(path, text)) Fatal(path + " cannot be written");
  };
  for (const auto& [name, list] :
       {std::pair("payments.tsv", &m_payments), std::pair("transfers.tsv", &m_transfers),
        std::pair("statements.tsv", &m_statements), std::pair("mail.tsv", &m_mail)}) {
    write(fmt::format("{}/{}", m_folder, name), list->Text());
  }
  // Statements have no copy by server. A server gets a file only for the lists in which it has a
  // line.
  for (const auto& [name, list] :
       {std::pair("payments.tsv", &m_payments), std::pair("transfers.tsv", &m_transfers),
        std::pair("mail.tsv", &m_mail)}) {
    for (const std::string& server : list->Servers()) {
      const std::string folder = fmt::format("{}/{}", m_folder, server);
      std::error_code ignored;  // The write reports it.
      std::filesystem::create_directories(folder, ignored);
      write(fmt::format("{}/{}", folder, name), list->Text(server));
    }
  }
}

std::vector<std::string> Journal::NewOrders() {
  const std::string text = ReadWholeFile(m_folder + "/orders").value_or("");
  const std::vector<std::string_view> lines = Split(Slice(text, m_orders_read), '\n');
  // What follows the last line end may be a line still being written, so it is left for the next
  // call. With "a\nbc", "a" is returned and the offset becomes 4 - 2 = 2; once "bc\n" is complete,
  // it is read from there.
  m_orders_read = text.size() - lines.back().size();
  return {lines.begin(), lines.end() - 1};
}

void Journal::List::Note(std::string_view bank, std::string_view account, std::string_view id,
                         std::string line) {
  // The index holds positions in m_lines, which stay valid because lines are only appended or
  // overwritten in place. A replaced line thus keeps its first position.
  const auto [entry, is_new] =
      m_index.try_emplace({std::string(bank), std::string(account), std::string(id)}, m_lines.size());
  if (is_new) {
    m_lines.emplace_back(bank, std::move(line));
  } else {
    m_lines[entry->second].second = std::move(line);
  }
}

std::string Journal::List::Text(std::string_view server) const {
  std::string text;
  for (const auto& [bank, line] : m_lines) {
    // An empty server selects the lines of every bank. Banks whose names end in the same part
    // share one text.
    if (server.empty() || ServerFolder(bank) == server) text += line + "\n";
  }
  return text;
}

std::set<std::string> Journal::List::Servers() const {
  std::set<std::string> servers;
  for (const auto& [bank, line] : m_lines) servers.emplace(ServerFolder(bank));
  return servers;
}

}  // namespace zentor::testbank
