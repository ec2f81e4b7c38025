#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "testbank/downloads.h"
#include "testbank/hub/hub.h"
#include "testbank/journal.h"
#include "testbank/ofx/branding_server.h"
#include "testbank/ofx/ofx_bank.h"
#include "testbank/reply.h"

namespace zentor::testbank {

// Everything that the test bank serves, by path, with the faults that it was ordered to have.
class Site {
 public:
  // `origin` is "https://host:port".
  Site(std::string origin, const Hub::Options& options, Journal& journal);

  std::string OfxUrl() const;

  // False for an order that nobody knows.
  [[nodiscard]] bool Obey(const Order& order);
  // May be called from several threads.
  Reply Answer(std::string_view path, std::string_view body);

 private:
  struct FaultKind;
  struct Fault {
    const FaultKind* kind;
    std::string trigger;  // What the request must hold.
    int times_left;
  };

  bool AddFault(const Order& order);
  const FaultKind* TakeFault(std::string_view body);
  Reply Route(std::string_view path, std::string_view body);

  std::mutex m_mutex;
  std::string m_origin;
  Journal& m_journal;
  Downloads m_downloads{m_origin};
  OfxBank m_ofx;
  OfxBank m_hub_profile;  // The banks behind the hub give their profile in OFX, like any other.
  BrandingServer m_branding;
  Hub m_hub;
  std::vector<Fault> m_faults;
};

}  // namespace zentor::testbank
