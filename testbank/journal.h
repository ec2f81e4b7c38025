#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace zentor::testbank {

// The bank's folder: what it writes down for whoever runs it, and the orders that they leave there.
class Journal {
 public:
  // A bank that goes on from its ledger keeps what the folder holds.
  enum class Start { kNew, kGoingOn };

  Journal(std::string folder, Start start);

  // While the bank's ledger is read back, the bank does again what it did, and nothing is written down twice.
  void SetReadingBack(bool reading_back) { m_reading_back = reading_back; }

  void WriteFile(std::string_view name, std::string_view content) const;
  // One file in requests/, numbered in order.
  void NoteRequest(std::string_view masked_request);
  // What payments.tsv and transfers.tsv say of an instruction, as it stands now: each line is replaced by
  // the next note about the same id of the same account at the same bank, which the site's banks each name by
  // their URL, since each numbers its instructions apart. Nothing is written until WriteLists. A payment's
  // line ends with the customer's account at the payee where the bank knows it.
  void NotePayment(std::string_view bank, std::string_view id, std::string_view account,
                   std::string_view payee, std::string_view amount, std::string_view due,
                   std::string_view state, std::string_view payee_account = {});
  void NoteTransfer(std::string_view bank, std::string_view id, std::string_view from, std::string_view to,
                    std::string_view amount, std::string_view state);
  // What statements.tsv says of one entry of an account's statement at the hub, which numbers each
  // account's entries from 1 and never changes one: the account, its number there, the day (YYYYMMDD), the
  // amount, signed as it moved the account's balance, and the name.
  void NoteEntry(std::string_view bank, std::string_view account, size_t sequence, std::string_view day,
                 std::string_view amount, std::string_view name);
  // What mail.tsv says of a message that the bank took from a customer, or sent one, when it did: its number
  // at that bank, the account that it is about (empty for general mail), who it is from and its subject. A
  // message that the bank takes twice has two lines.
  void NoteMail(std::string_view bank, std::string_view id, std::string_view account, std::string_view from,
                std::string_view subject);
  // Writes the lists whole, each in one step, so that whenever the bank dies they hold what its ledger held
  // at some moment: the bank calls it only after its ledger has taken what changed them. Beside the site's
  // payments.tsv, transfers.tsv and mail.tsv, each server's own are in a folder named after the last part of
  // its path (ofx/, ofx2/, hub/), since two servers may give one id to instructions of one account.
  void WriteLists() const;

  // What one bank of the site notes.
  class Book {
   public:
    Book(Journal& journal, std::string bank) : m_journal(&journal), m_bank(std::move(bank)) {}
    void NotePayment(std::string_view id, std::string_view account, std::string_view payee,
                     std::string_view amount, std::string_view due, std::string_view state,
                     std::string_view payee_account) const {
      m_journal->NotePayment(m_bank, id, account, payee, amount, due, state, payee_account);
    }
    void NoteTransfer(std::string_view id, std::string_view from, std::string_view to,
                      std::string_view amount, std::string_view state) const {
      m_journal->NoteTransfer(m_bank, id, from, to, amount, state);
    }
    void NoteMail(std::string_view id, std::string_view account, std::string_view from,
                  std::string_view subject) const {
      m_journal->NoteMail(m_bank, id, account, from, subject);
    }

   private:
    Journal* m_journal;
    std::string m_bank;
  };

  // The whole lines that have been added to the orders since the last call.
  std::vector<std::string> NewOrders();
  // Passes over an order line that the bank had read before.
  void PassOrder(std::string_view line) { m_orders_read += line.size() + 1; }

 private:
  // The lines of one list, in the order in which their instructions were first noted.
  class List {
   public:
    void Note(std::string_view bank, std::string_view account, std::string_view id, std::string line);
    // Of the banks at one server's folder, or of all where none is named.
    std::string Text(std::string_view server = {}) const;
    std::set<std::string> Servers() const;

   private:
    std::map<std::tuple<std::string, std::string, std::string>, size_t> m_index;  // By bank, account and id.
    std::vector<std::pair<std::string, std::string>> m_lines;                     // The bank, and the line.
  };

  std::string m_folder;
  List m_payments;
  List m_transfers;
  List m_statements;
  List m_mail;
  mutable bool m_lists_changed = false;
  int m_requests = 0;
  size_t m_orders_read = 0;
  bool m_reading_back = false;
};

}  // namespace zentor::testbank
