#pragma once

#include <string>
#include <string_view>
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
  // One line of payments.tsv, or of transfers.tsv.
  void NotePayment(std::string_view id, std::string_view account, std::string_view payee,
                   std::string_view amount, std::string_view due) const;
  void NoteTransfer(std::string_view id, std::string_view from, std::string_view to,
                    std::string_view amount) const;

  // The whole lines that have been added to the orders since the last call.
  std::vector<std::string> NewOrders();
  // Passes over an order line that the bank had read before.
  void PassOrder(std::string_view line) { m_orders_read += line.size() + 1; }

 private:
  void Append(std::string_view name, std::string_view line) const;

  std::string m_folder;
  int m_requests = 0;
  size_t m_orders_read = 0;
  bool m_reading_back = false;
};

}  // namespace zentor::testbank
