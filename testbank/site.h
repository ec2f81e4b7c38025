#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testbank/downloads.h"
#include "testbank/hub/hub.h"
#include "testbank/journal.h"
#include "testbank/ofx/branding_server.h"
#include "testbank/ofx/ofx_bank.h"
#include "testbank/reply.h"
#include "testbank/saved_ledger.h"

namespace zentor::testbank {

// Everything that the test bank serves, by path, with the faults that it was ordered to have.
class Site {
 public:
  // `origin` is "https://host:port". Everything that the site is told or asked goes into `ledger`.
  Site(std::string origin, const Hub::Options& options, Journal& journal, SavedLedger& ledger);

  std::string OfxUrl() const;

  // Does again, in silence, all that the ledger held when it was opened, so that the bank goes on from there.
  // False, with the reason, for a ledger that holds what this bank cannot do.
  [[nodiscard]] bool GoOn(std::string& complaint);
  // Carries out the orders given on the command line, and writes them into the ledger only when every one
  // can be carried out: a bank that refuses to start leaves its ledger as it was. Gives a sentence that
  // names the first that cannot, and the word of it that it cannot read, if that is why.
  [[nodiscard]] std::optional<std::string> Obey(const std::vector<std::string>& orders);
  // May be called from several threads.
  Reply Answer(std::string_view path, std::string_view body);

 private:
  struct FaultKind;
  struct Fault {
    const FaultKind* kind;
    std::string trigger;  // What the request must hold.
    int times_left;
  };

  bool Carry(const Order& order);
  void CarryFromFile(std::string_view order);
  Reply Act(std::string_view path, std::string_view body);
  bool AddFault(const Order& order);
  const FaultKind* TakeFault(std::string_view request);
  Reply Route(std::string_view path, std::string_view body);

  std::mutex m_mutex;
  std::string m_origin;
  Journal& m_journal;
  SavedLedger& m_ledger;
  Downloads m_downloads{m_origin};
  OfxBank m_ofx;
  // Another server of the same bank, with its customer and accounts, for a bank to move to. Its profile stays
  // as it was first made, so it is older than the first server's once that has changed.
  OfxBank m_other_ofx;
  OfxBank m_hub_profile;  // The banks behind the hub give their profile in OFX, like any other.
  BrandingServer m_branding;
  Hub m_hub;
  std::vector<Fault> m_faults;
};

}  // namespace zentor::testbank
