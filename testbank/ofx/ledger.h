#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ofx/objects/oe_data_obj.h"
#include "testbank/journal.h"
#include "testbank/ofx/ofx_messages.h"

namespace zentor::testbank {

// One customer's checking, savings and card accounts. Each operation fills the response to its request.
class Ledger {
 public:
  static constexpr std::string_view kRoutingNumber = "123456780";

  // A customer's routing number and checking and savings accounts, where they are not the usual ones.
  struct Numbers {
    std::string routing;
    std::string checking;
    std::string savings;
  };

  // Customer 1 has the accounts 1000001, 1000002 and 4000000001000003, with a history up to `today`, unless
  // `numbers` names others.
  Ledger(int customer, const OEDateTime& today, const Journal::Book& journal,
         const std::optional<Numbers>& numbers = {});

  const std::string& CheckingNumber() const { return m_accounts.front().number; }
  // Appends the <BANKACCTFROM> or <CCACCTFROM> of the account of that number. False when there is none.
  bool AddAccount(OEDataObj& parent, std::string_view number) const;
  // Savings accounts that follow the others in every list, numbered on from 10000000.
  void Open(int count);
  // False when the customer has no such account.
  bool Post(std::string_view number, const OEDateTime& date, int64_t cents, std::string_view name);

  OfxCode AccountInfo(const OEDataObj& request, OEDataObj& response);
  OfxCode Statement(const OEDataObj& request, OEDataObj& response);
  OfxCode Closing(const OEDataObj& request, OEDataObj& response);
  OfxCode Transfer(const OEDataObj& request, OEDataObj& response);

 private:
  struct Entry {
    OEDateTime posted;
    int64_t cents;
    std::string name;
  };
  struct Account {
    bool IsCard() const { return type.empty(); }
    int64_t BalanceAt(const OEDateTime& date) const;
    void AddTo(OEDataObj& parent, std::string_view routing) const;

    std::string type;  // As ACCTTYPE; empty for a card.
    std::string number;
    std::vector<Entry> entries;
  };

  // The account that `parent` names under one of the two tags.
  Account* Find(const OEDataObj& parent, OETagID bank_tag = OETagID::kBankAcctFrom,
                OETagID card_tag = OETagID::kCcAcctFrom);

  const OEDateTime& m_today;
  Journal::Book m_journal;
  std::string m_routing;
  std::vector<Account> m_accounts;
  int m_transfers = 0;
};

}  // namespace zentor::testbank
