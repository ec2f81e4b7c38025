#pragma once

#include <string_view>
#include <vector>

#include "engine/directory/provider_change/sp_change_details.h"
#include "engine/directory/provider_change/sp_services.h"
#include "engine/host/app_prof_brand.h"

namespace zentor {

// What a change of provider means for one user: the services that move or go and that the user has accounts
// in.
class AppProfBrand::ServiceChanges {
 public:
  ServiceChanges(AppProfBrand& policy, BID bid, std::string_view user_id)
      : m_policy(policy), m_bid(bid), m_user_id(user_id), m_details(bid) {}

  void Add(const SPServiceMessageSet& offer, SPServiceStatus status);
  // Adds every service that the bank's record moves or drops. False when the bank has no record.
  [[nodiscard]] bool AddRecordedChanges();
  bool IsEmpty() const { return m_changes.empty(); }

  // Each goes through every service, and gives the first answer that is not kOk.
  [[nodiscard]] EBStatus Check();
  [[nodiscard]] EBStatus CarryOut();

  const SPChangeDetails& Details() const { return m_details; }

 private:
  struct Change {
    SPServiceMessageSet offer;
    bool removed;
    std::vector<AcctRef> accounts;
  };

  AppProfBrand& m_policy;
  BID m_bid;
  OEString m_user_id;
  SPChangeDetails m_details;
  std::vector<Change> m_changes;
};

}  // namespace zentor
