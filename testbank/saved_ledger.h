#pragma once

#include <ctime>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace zentor::testbank {

// DIR/ledger: everything that the bank was told and asked, in order, each with the time at which it came.
// Started again on its folder, the bank reads it back into a new bank and so goes on from where it was. The
// bank's state is what these entries make of a new bank: whatever changes only by orders and requests, and
// reads the time from the bank's clock, is kept without more ado.
//
// An entry is a kind and a time, then fields given by their length, and ends with a line break:
// `request 1767000000 4:/ofx 153:OFXHEADER:100...`. An entry cut short, by a bank that was killed while it
// wrote, is left out: the bank had not answered it.
class SavedLedger {
 public:
  struct Entry {
    std::string kind;
    std::time_t time = 0;
    std::vector<std::string> fields;
  };

  static constexpr std::string_view kName = "ledger";

  SavedLedger() = default;
  SavedLedger(const SavedLedger&) = delete;
  SavedLedger& operator=(const SavedLedger&) = delete;
  ~SavedLedger();

  // Reads the ledger that a bank left in `folder`, if there is one, and holds it for this bank alone. False,
  // with the reason, for one that another bank holds, that is not a ledger, or that cannot be read or
  // written.
  [[nodiscard]] bool Open(const std::string& folder, std::string& complaint);

  // What the folder held when it was opened, oldest first; empty for a new bank.
  const std::vector<Entry>& Entries() const { return m_entries; }
  // Adds it to the file at once.
  void Note(const Entry& entry);

 private:
  std::vector<Entry> m_entries;
  std::ofstream m_file;
  int m_lock = -1;
};

}  // namespace zentor::testbank
