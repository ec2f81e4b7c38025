#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testbank/ofx/customer.h"
#include "testbank/order.h"
#include "testbank/reply.h"

namespace zentor::testbank {

// A small OFX bank with state. It checks the user and the PIN, refuses a request that the standard's grammar
// does not allow, and answers a file or a transaction that it has seen before as it did then, without acting
// again.
class OfxBank {
 public:
  // `accounts_of` gives the accounts of each customer, by number, where they are not the usual ones.
  OfxBank(std::string url, const std::string& user, const std::string& pin, Journal& journal,
          std::function<std::optional<Ledger::Numbers>(int customer)> accounts_of = {});
  OfxBank(const OfxBank&) = delete;
  OfxBank& operator=(const OfxBank&) = delete;

  const Profile& GetProfile() const { return m_state.profile; }

  Reply Answer(std::string_view request);
  [[nodiscard]] bool Obey(const Order& order);
  // A customer of that id is not added again.
  void AddCustomer(const std::string& user, const std::string& pin);

 private:
  Customer* SignOn(const OEDataObj& request, bool is_recovery);
  void Alter(std::string& answer);
  void Rewrite(std::string& answer);
  Reply Echo(std::string_view request) const;

  BankState m_state;
  bool m_lower_transaction_ids = false;
  std::string m_extra_set;
  struct Rewriting {
    std::string old_text;
    std::string new_text;
    std::string only_in;  // A text that the answer must hold as well.
  };
  std::vector<Rewriting> m_rewrites;
  std::string m_session_cookie;
  std::string m_session_cookie_user;  // Empty for any.
  std::string m_echo_trigger;
  std::string m_first_user;
  std::map<std::string, Customer, std::less<>> m_customers;
  std::map<std::string, Reply, std::less<>> m_answers;  // By user and NEWFILEUID.
};

}  // namespace zentor::testbank
